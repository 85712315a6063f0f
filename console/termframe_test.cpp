#include "console/termframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/glyphs.h"

namespace {

// DecodeUtf8 returns the code points of s; false when s is not valid UTF-8.
bool DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || i + extra > s.size() - 1) return false;
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

// Cells returns one cell per byte of text, all in attr.
std::vector<TCell> Cells(std::string_view text, std::uint8_t attr) {
  std::vector<TCell> cells;
  for (unsigned char b : text) cells.push_back(TCell{b, attr});
  return cells;
}

// Send returns the bytes FrameCells sends for text at (col, row).
std::string Send(TTermFrame& frame, int col, int row, std::string_view text, std::uint8_t attr) {
  const std::vector<TCell> cells = Cells(text, attr);
  FrameCells(frame, col, row, cells.data(), static_cast<int>(cells.size()));
  std::string out;
  out.swap(frame.Out);
  return out;
}

TEST(Glyphs, EveryByteIsOneVisibleCharacterAndNeverAControl) {
  for (int b = 0; b < 256; ++b) {
    std::vector<char32_t> cps;
    ASSERT_TRUE(DecodeUtf8(ByteGlyph(static_cast<std::uint8_t>(b)), cps)) << b;
    ASSERT_EQ(cps.size(), 1u) << b;
    const char32_t cp = cps[0];
    EXPECT_EQ(cp, ByteCodePoint(static_cast<std::uint8_t>(b)));
    EXPECT_FALSE(cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) << "byte " << b << " shows as control " << static_cast<std::uint32_t>(cp);
    EXPECT_NE(cp, 0xADu) << "byte " << b << " shows as a soft hyphen, which may take no column";
    if (b >= 32 && b < 127) {
      EXPECT_EQ(cp, static_cast<char32_t>(b));
    }
  }
}

TEST(Glyphs, HungarianLettersOfCodePage852) {
  EXPECT_EQ(BytesToUtf8("\x94\xA0\xA2\xA1\x8B\xFB\x81\x82\xA3\x8A\xEB"), "öáóíőűüéúŐŰ");
  EXPECT_EQ(BytesToUtf8("\x1b\x07\x7f"), "←•⌂");
}

TEST(Glyphs, TypedCharactersMapBackToTheirBytes) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127 || b == 240) continue;  // shown as stand-ins, not as themselves
    EXPECT_EQ(Cp852FromCodePoint(ByteCodePoint(static_cast<std::uint8_t>(b))), b);
  }
  EXPECT_EQ(Cp852FromCodePoint(0xAD), 240);
  EXPECT_EQ(Cp852FromCodePoint(0x20AC), 0);  // the euro sign is not in code page 852
  EXPECT_EQ(Cp852FromCodePoint(0x1B), 0);
  EXPECT_EQ(Cp852FromCodePoint(0x263A), 0);  // a stand-in glyph types nothing
}

TEST(TermColours, PcColourBitsBecomeAnsiNumbers) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  for (int c = 0; c < 8; ++c) EXPECT_EQ(PcToAnsiColour(c), ansi[c]) << c;
  EXPECT_EQ(AttributeSgr(0x70), "\x1b[0;30;47m");
  EXPECT_EQ(AttributeSgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(AttributeSgr(0x1F), "\x1b[0;97;44m");
  EXPECT_EQ(AttributeSgr(0x41), "\x1b[0;34;41m");
  EXPECT_EQ(AttributeSgr(0xCE), "\x1b[0;93;41m");  // yellow on red; bit 7 shows nothing
}

TEST(TermFrame, SendsMovesAndColoursOnlyWhereTheyChange) {
  TTermFrame frame;
  ResizeFrame(frame, 10, 3);
  EXPECT_EQ(Send(frame, 2, 1, "ab", 0x70), "\x1b[1;2H\x1b[0;30;47mab");
  EXPECT_EQ(Send(frame, 4, 1, "c", 0x70), "c");       // cursor already there, same colours
  EXPECT_EQ(Send(frame, 2, 1, "abc", 0x70), "");      // nothing changed
  EXPECT_EQ(Send(frame, 2, 1, "aXc", 0x70), "\x1b[1;3HX");
  EXPECT_EQ(Send(frame, 1, 2, "  ", 0x07), "\x1b[2;1H\x1b[0;37;40m  ");  // blanks are painted
  FrameCursor(frame, 3, 2);
  EXPECT_EQ(frame.Out, "");
  FrameCursor(frame, 1, 3);
  EXPECT_EQ(frame.Out, "\x1b[3;1H");
}

TEST(TermFrame, ForgottenScreenIsPaintedAgain) {
  TTermFrame frame;
  ResizeFrame(frame, 5, 1);
  Send(frame, 1, 1, "abc", 0x07);
  ForgetFrame(frame);
  EXPECT_EQ(Send(frame, 1, 1, "abc", 0x07), "\x1b[1;1H\x1b[0;37;40mabc");
}

TEST(TermFrame, AnErasedScreenTakesBlanksOfTheStartColoursAsShown) {
  TTermFrame frame;
  ResizeFrame(frame, 5, 2);
  Send(frame, 1, 1, "abc", 0x70);
  EraseFrame(frame, TCell{32, 0x07});
  // Blanks of the default colours stay unsent, so no black block covers a
  // light terminal; any other cell goes out, colours and place given afresh.
  EXPECT_EQ(Send(frame, 1, 1, "  ", 0x07), "\x1b[0m\x1b[2J");
  EXPECT_EQ(Send(frame, 1, 2, " a ", 0x07), "\x1b[2;2H\x1b[0;37;40ma");
  EXPECT_EQ(Send(frame, 1, 1, "  ", 0x70), "\x1b[1;1H\x1b[0;30;47m  ");
}

TEST(TermFrame, AnErasedScreenTakesBlanksOfTheTerminalsOwnColoursAsShown) {
  TTermFrame frame;
  ResizeFrame(frame, 5, 2);
  EraseFrame(frame, TCell{32, 0x07});
  frame.Out.clear();
  const auto styled = [](std::string_view text, TTextStyle style) {
    std::vector<TCell> cells;
    for (unsigned char b : text) cells.push_back(TCell{b, 0x07, 0, style});
    return cells;
  };
  const auto send = [&frame](const std::vector<TCell>& cells, int row) {
    frame.Out.clear();
    FrameCells(frame, 1, row, cells.data(), static_cast<int>(cells.size()));
    return frame.Out;
  };
  const TTextStyle red{true, {TColourKind::Indexed, 1}, {}, 0};
  const TTextStyle underlined{true, {}, {}, kLookUnderline};
  // A page's blank rows go out as nothing at all; its text, and blanks of
  // any other look, do.
  EXPECT_EQ(send(styled("     ", kTerminalColours), 1), "");
  EXPECT_EQ(send(styled(" a ", kTerminalColours), 2), "\x1b[2;2H\x1b[0ma");
  EXPECT_EQ(send(styled("  ", red), 1), "\x1b[1;1H\x1b[0;31m  ");
  EXPECT_EQ(send(styled("  ", underlined), 2), "\x1b[2;1H\x1b[0;4m  ");
  // Once something else is shown there, a blank is sent to cover it.
  EXPECT_EQ(send(styled("     ", kTerminalColours), 1), "\x1b[1;1H\x1b[0m  ");
  // A screen forgotten is painted again, blanks and all.
  ForgetFrame(frame);
  EXPECT_EQ(send(styled("   ", kTerminalColours), 2), "\x1b[2;1H\x1b[0m   ");
}

TEST(TermFrame, AFewUnchangedCellsAreSentAgainWhereAMoveWouldCostMore) {
  TTermFrame frame;
  ResizeFrame(frame, 20, 1);
  const auto send = [&frame](std::string_view text, std::uint8_t attr, int col = 1) {
    const std::vector<TCell> cells = Cells(text, attr);
    frame.Out.clear();
    FrameCells(frame, col, 1, cells.data(), static_cast<int>(cells.size()));
    return frame.Out;
  };
  EXPECT_EQ(send("ab cd    ef     gh", 0x07), "\x1b[1;1H\x1b[0;37;40mab cd    ef     gh");
  // Gaps of up to four unchanged cells are sent again, longer ones moved past.
  EXPECT_EQ(send("Xb cX    XX     Xh", 0x07), "\x1b[1;1HXb cX    XX\x1b[1;17HX");
  // Only in the colours in force: a cell of other colours is moved past.
  EXPECT_EQ(send("Y", 0x70, 3), "\x1b[1;3H\x1b[0;30;47mY");
  std::vector<TCell> mixed = Cells("ZbYZ", 0x07);
  mixed[2].Attr = 0x70;
  frame.Out.clear();
  FrameCells(frame, 1, 1, mixed.data(), static_cast<int>(mixed.size()));
  EXPECT_EQ(frame.Out, "\x1b[1;1H\x1b[0;37;40mZ\x1b[1;4HZ");
  // What lies before the cells given is never sent again.
  EXPECT_EQ(send("Q", 0x07, 5), "Q");  // the cursor stood there
  EXPECT_EQ(send("Q", 0x07, 7), "\x1b[1;7HQ");
}

TEST(TermFrame, AfterTheLastColumnTheCursorIsPlacedAgain) {
  TTermFrame frame;
  ResizeFrame(frame, 3, 2);
  EXPECT_EQ(Send(frame, 2, 1, "xy", 0x07), "\x1b[1;2H\x1b[0;37;40mxy");
  EXPECT_EQ(Send(frame, 1, 2, "z", 0x07), "\x1b[2;1Hz");
  FrameCursor(frame, 2, 2);
  EXPECT_EQ(frame.Out, "");
  EXPECT_EQ(Send(frame, 3, 2, "q", 0x07), "\x1b[2;3Hq");
  FrameCursor(frame, 3, 2);
  EXPECT_EQ(frame.Out, "\x1b[2;3H");
}

TEST(TermFrame, CellsOffTheTerminalAreNotSent) {
  TTermFrame frame;
  ResizeFrame(frame, 3, 1);
  EXPECT_EQ(Send(frame, 2, 1, "abcd", 0x07), "\x1b[1;2H\x1b[0;37;40mab");
  EXPECT_EQ(Send(frame, 1, 2, "abcd", 0x07), "");
}

TEST(TermFrame, NoByteOfTheScreenReachesTheTerminalAsAControl) {
  TTermFrame frame;
  ResizeFrame(frame, 256, 1);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string out = Send(frame, 1, 1, all, 0x07);
  // The only control bytes are the ESCs of the two sequences the frame made.
  const std::string head = "\x1b[1;1H\x1b[0;37;40m";
  ASSERT_EQ(out.compare(0, head.size(), head), 0);
  const std::string body = out.substr(head.size());
  for (unsigned char c : body) EXPECT_FALSE(c < 0x20 || c == 0x7F) << int(c);
  std::vector<char32_t> cps;
  ASSERT_TRUE(DecodeUtf8(body, cps));
  EXPECT_EQ(cps.size(), 256u);
  for (char32_t cp : cps) EXPECT_FALSE(cp >= 0x80 && cp < 0xA0) << static_cast<std::uint32_t>(cp);
}

TEST(StreamOutput, PlainTextWithLineEnds) {
  EXPECT_EQ(StreamText("  ab\r\n"), "  ab\n");
  EXPECT_EQ(StreamText("a\x07\x08" "b"), "ab");
  EXPECT_EQ(StreamText("\x1b]2;x\x07"), "←]2;x");
  EXPECT_EQ(StreamText("Sz\x94veg"), "Szöveg");
}

}  // namespace

namespace {

TEST(TermFrame, CharactersNoByteShowsAreSentAsTheirUtf8) {
  TTermFrame frame;
  ResizeFrame(frame, 10, 2);
  const std::vector<TCell> cells = {TCell{'?', 0x07, U'\u20AC'}, TCell{'a', 0x07, 0}, TCell{'?', 0x07, U'\u0416'}};
  FrameCells(frame, 1, 1, cells.data(), 3);
  EXPECT_EQ(frame.Out, "\x1b[1;1H" + AttributeSgr(0x07) + "\xE2\x82\xAC" "a\xD0\x96");
  // The same cells again send nothing; a glyph that changed is sent.
  frame.Out.clear();
  FrameCells(frame, 1, 1, cells.data(), 3);
  EXPECT_EQ(frame.Out, "");
  const TCell other{'?', 0x07, U'\u0417'};
  FrameCells(frame, 3, 1, &other, 1);
  EXPECT_EQ(frame.Out, "\x1b[1;3H\xD0\x97");
}

TEST(TermColours, TextStylesBecomeSgrThatResetsFirst) {
  const auto indexed = [](std::uint32_t n) { return TTextColour{TColourKind::Indexed, n}; };
  struct Case {
    TTextStyle Style;
    std::string Sgr;
  };
  const std::vector<Case> cases = {
      {kTerminalColours, "\x1b[0m"},
      {{true, indexed(1), {}, 0}, "\x1b[0;31m"},
      {{true, indexed(9), indexed(4), 0}, "\x1b[0;91;44m"},
      {{true, {}, indexed(15), 0}, "\x1b[0;107m"},
      {{true, indexed(208), indexed(17), 0}, "\x1b[0;38;5;208;48;5;17m"},
      {{true, {TColourKind::Rgb, 0x102030}, {TColourKind::Rgb, 0xFF0001}, 0}, "\x1b[0;38;2;16;32;48;48;2;255;0;1m"},
      {{true, {}, {}, kLookBold | kLookUnderline | kLookReverse}, "\x1b[0;1;4;7m"},
      {{true, {}, {}, kLookDim | kLookItalic | kLookBlink}, "\x1b[0;2;3;5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(StyleSgr(c.Style), c.Sgr) << c.Sgr.substr(1);
}

TEST(TermColours, TextStylesOnA16ColourConsoleTakeTheNearestAttribute) {
  const auto indexed = [](std::uint32_t n) { return TTextColour{TColourKind::Indexed, n}; };
  struct Case {
    TTextStyle Style;
    std::uint8_t Attr;
  };
  const std::vector<Case> cases = {
      {kTerminalColours, 0x1E},                           // the console's own colours
      {{true, indexed(1), {}, 0}, 0x14},                  // ANSI red is PC colour 4
      {{true, indexed(12), indexed(2), 0}, 0x29},         // bright blue on green
      {{true, {}, indexed(14), 0}, 0x3E},                 // a bright background loses its brightness
      {{true, indexed(200), {TColourKind::Rgb, 1}, 0}, 0x1E},  // no 16-colour form: the console's own
      {{true, indexed(1), indexed(2), kLookReverse}, 0x42},
      {{true, indexed(2), {}, kLookBold}, 0x1A},          // bold green is bright green
      {{true, indexed(10), {}, kLookBold}, 0x1A},         // bright already
      {{true, indexed(1), indexed(2), kLookBold | kLookReverse}, 0x4A},
  };
  for (const Case& c : cases) EXPECT_EQ(StyleAttribute(c.Style, 0x1E), c.Attr) << int(c.Attr);
}

TEST(TermFrame, StyledCellsSendTheirStyleOnlyWhereItChanges) {
  TTermFrame frame;
  ResizeFrame(frame, 10, 2);
  TCell plain{'a', 0x07};
  TCell own{'b', 0x07};
  own.Style = kTerminalColours;
  TCell red = own;
  red.Style.Foreground = {TColourKind::Indexed, 1};
  const std::vector<TCell> cells = {plain, own, own, red, red, plain};
  FrameCells(frame, 1, 1, cells.data(), static_cast<int>(cells.size()));
  EXPECT_EQ(frame.Out, "\x1b[1;1H" + AttributeSgr(0x07) + "a\x1b[0mbb\x1b[0;31mbb" + AttributeSgr(0x07) + "a");
  // Another style over a cell is sent, the same one is not.
  frame.Out.clear();
  FrameCells(frame, 1, 1, cells.data() + 3, 2);
  FrameCells(frame, 4, 1, cells.data() + 3, 1);
  EXPECT_EQ(frame.Out, "\x1b[1;1H\x1b[0;31mbb");
}

}  // namespace
