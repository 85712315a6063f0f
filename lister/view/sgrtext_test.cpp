/*
 * Checks the two steps that turn colour escapes into a text style. The first table gives SgrLength
 * a text and a byte position and expects the length of the sequence there, or 0 where the bytes
 * stay text. The second gives ApplySgr whole sequences, ESC to m, with a starting style and
 * compares the style it leaves. The tables share no state, so a case can be added to either alone.
 */
#include "lister/view/sgrtext.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(SgrText, OnlyEscBracketDigitsAndSemicolonsThenMAreColourEscapes) {
  struct Case {
    std::string Text;
    // SgrLength tests this byte for the ESC and does not search onward, so two ESCs before "[31m"
    // give 0 at byte 0 and 5 at byte 1.
    std::size_t At;
    std::size_t Length;
  };
  // ESC, '[' and 'm' take 3 bytes, so the digits fill the rest and the 'm' is the last byte still
  // inside the limit.
  const std::string longest = "\x1b[" + std::string(kMaxSgrBytes - 3, '1') + "m";
  const std::vector<Case> cases = {
      {"\x1b[m", 0, 3},
      {"\x1b[31m", 0, 5},
      {"ab\x1b[1;38;5;208mx", 2, 13},
      {"\x1b[;;m", 0, 5},
      {longest, 0, kMaxSgrBytes},
      {longest.substr(0, 2) + "1" + longest.substr(2), 0, 0},  // one byte too long
      {"\x1b[31", 0, 0},                                      // not ended
      {"\x1b[2J", 0, 0},                                      // erases the screen: text
      {"\x1b[10;10H", 0, 0},                                  // moves the cursor: text
      {"\x1b[?25l", 0, 0},                                    // a private mode: text
      {"\x1b[38:5:1m", 0, 0},                                 // colons: text
      {"\x1b[31 m", 0, 0},
      {"\x1b]0;title\x07", 0, 0},                             // OSC
      {"\x1bP1$r\x1b\\", 0, 0},                               // DCS
      {"\xC2\x9B" "31m", 0, 0},                               // C1 CSI in UTF-8
      {"\x9B" "31m", 0, 0},                                   // a C1 CSI byte
      {"\x1b\x1b[31m", 0, 0},
      {"\x1b\x1b[31m", 1, 5},
      {"x\x1b[31m", 0, 0},
  };
  // PrintToString escapes the control bytes, so a failing case does not send its sequence to the
  // terminal.
  for (const Case& c : cases) EXPECT_EQ(SgrLength(c.Text, c.At), c.Length) << ::testing::PrintToString(c.Text);
}

TEST(SgrText, NumbersSetColoursAndLooksInOrder) {
  // The bright ranges continue the index after the 8 basic colours: 97 gives 97 - 90 + 8 = 15, and
  // 101 gives 101 - 100 + 8 = 9.
  const auto indexed = [](std::uint32_t n) { return TTextColour{TColourKind::Indexed, n}; };
  const TTextStyle red{true, indexed(1), {}, 0};
  struct Case {
    TTextStyle Before;
    std::string Sequence;
    TTextStyle After;
  };
  // An overlong number stops growing once it reaches kTooLarge, here at 9999999, so it cannot wrap
  // round into a known number.
  const std::vector<Case> cases = {
      {kTerminalColours, "\x1b[31m", red},
      {red, "\x1b[m", kTerminalColours},
      {red, "\x1b[0m", kTerminalColours},
      {red, "\x1b[;m", kTerminalColours},
      {red, "\x1b[39m", kTerminalColours},
      {kTerminalColours, "\x1b[1;4;7;44m", {true, {}, indexed(4), kLookBold | kLookUnderline | kLookReverse}},
      {{true, {}, {}, kLookBold | kLookDim | kLookUnderline}, "\x1b[22m", {true, {}, {}, kLookUnderline}},
      {{true, {}, {}, 0x3F}, "\x1b[23;24;25;27m", {true, {}, {}, kLookBold | kLookDim}},
      {kTerminalColours, "\x1b[2;3;5;6m", {true, {}, {}, kLookDim | kLookItalic | kLookBlink}},
      {kTerminalColours, "\x1b[97;101m", {true, indexed(15), indexed(9), 0}},
      {kTerminalColours, "\x1b[38;5;208;48;5;17m", {true, indexed(208), indexed(17), 0}},
      {kTerminalColours, "\x1b[38;2;1;2;3;48;2;255;254;253m", {true, {TColourKind::Rgb, 0x010203}, {TColourKind::Rgb, 0xFFFEFD}, 0}},
      {{true, indexed(1), indexed(2), 0}, "\x1b[49m", red},
      {kTerminalColours, "\x1b[31;0;32m", {true, indexed(2), {}, 0}},
      // Numbers not known are passed over; a colour out of range ends the reading.
      {kTerminalColours, "\x1b[12;53;31m", red},
      {kTerminalColours, "\x1b[38;5;256;31m", kTerminalColours},
      {kTerminalColours, "\x1b[38;2;1;2m", kTerminalColours},
      {kTerminalColours, "\x1b[38;7;31m", kTerminalColours},
      {kTerminalColours, "\x1b[99999999999999999999;31m", red},
      {kTerminalColours, "\x1b[31;99999999999999999999m", red},
  };
  for (const Case& c : cases) {
    // ApplySgr changes the style in place, so each case works on a copy.
    TTextStyle style = c.Before;
    ApplySgr(c.Sequence, style);
    // Dropping the first byte needs a sequence that is not empty, as substr throws past the end.
    EXPECT_EQ(style, c.After) << ::testing::PrintToString(c.Sequence.substr(1));
  }
}

}  // namespace
