#include "console/termkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textbasics/codepage.h"

namespace {

using V = std::vector<int>;

constexpr int kP = kPlaceholderByte;

// CodesOf applies the key rules to events and returns the key codes.
V CodesOf(const std::vector<TKeyEvent>& events) {
  TKeyState state;
  V codes;
  for (const TKeyEvent& e : events) {
    ApplyKeyEvent(state, e);
    while (HasPendingCode(state)) codes.push_back(TakePendingCode(state));
  }
  return codes;
}

// Decode feeds bytes, all at time 0, then ticks at tickMs (by default when
// every wait is over); returns the codes.
V Decode(const std::string& bytes, std::int64_t tickMs = kAltHoldMs) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  for (unsigned char b : bytes) FeedTermByte(parser, b, 0, events);
  FeedTermTick(parser, tickMs, events);
  return CodesOf(events);
}

TEST(TermKeys, TableOfSequences) {
  struct Case {
    std::string Bytes;
    V Codes;
  };
  const Case cases[] = {
      {"a", {97}},
      {"Az~", {65, 122, 126}},
      {"\r", {13}},
      {"\n", {10}},
      {"\t", {9}},
      {"\x7f", {8}},
      {"\b", {8}},
      {"\x01\x13\x19\x1a", {1, 19, 25, 26}},
      {"\x1c\x1d\x1e\x1f", {28, 29, 30, 31}},
      {std::string(1, '\0'), {0, 3}},
      // Cursor and editing keys: xterm, VT220 and rxvt forms.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
      {"\x1bOA\x1bOD", {0, 72, 0, 75}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0, 71, 0, 79, 0, 71, 0, 79}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}},
      // Keypad 5 without Num Lock: xterm, its cursor mode, the Linux console.
      {"\x1b[E\x1bOE\x1b[G", {0, 76, 0, 76, 0, 76}},
      // Function keys: xterm SS3, VT220 tilde and Linux console forms.
      {"\x1bOP\x1bOS", {0, 59, 0, 62}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {0, 59, 0, 63, 0, 64, 0, 68}},
      {"\x1b[23~\x1b[24~", {0, 133, 0, 134}},
      {"\x1b[[A\x1b[[E", {0, 59, 0, 63}},
      // Modifiers.
      {"\x1b[Z", {0, 15}},
      {"\x1b[1;5D", {0, 115}},
      {"\x1b[1;2P", {0, 84}},
      {"\x1b[5;5~", {0, 132}},
      // F1 to F10 with Shift, Ctrl and Alt: each modifier has codes of its own.
      {"\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~\x1b[20;2~\x1b[21;2~",
       {0, 84, 0, 85, 0, 86, 0, 87, 0, 88, 0, 89, 0, 90, 0, 91, 0, 92, 0, 93}},
      {"\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S\x1b[15;5~\x1b[17;5~\x1b[18;5~\x1b[19;5~\x1b[20;5~\x1b[21;5~",
       {0, 94, 0, 95, 0, 96, 0, 97, 0, 98, 0, 99, 0, 100, 0, 101, 0, 102, 0, 103}},
      {"\x1b[1;3P\x1b[1;3Q\x1b[1;3R\x1b[1;3S\x1b[15;3~\x1b[17;3~\x1b[18;3~\x1b[19;3~\x1b[20;3~\x1b[21;3~",
       {0, 104, 0, 105, 0, 106, 0, 107, 0, 108, 0, 109, 0, 110, 0, 111, 0, 112, 0, 113}},
      {"\x1bx", {0, 45}},
      {"\x1b\r", {0, 28}},
      // Alt with a key at a keypad digit position types into the Alt number,
      // which comes when Alt is released (by the decoder: no terminal says).
      {"\x1b[1;3H", {7}}, {"\x1b[1;3A", {8}}, {"\x1b[5;3~", {9}},
      {"\x1b[1;3D", {4}}, {"\x1b[1;3E", {5}}, {"\x1b[1;3C", {6}},
      {"\x1b[1;3F", {1}}, {"\x1b[1;3B", {2}}, {"\x1b[6;3~", {3}},
      {"\x1b\x1b[A", {8}}, {"\x1b\x1bOH", {7}}, {"\x1b[1;7B", {2}}, {"\x1b[1;9D", {4}},
      {"\x1b[1;3C\x1b[1;3E", {65}},
      {"\x1b" "6\x1b" "5", {65}},
      {"\x1b" "3\x1b" "0\x1b" "0", {44}},
      {"\x1b" "2\x1b" "5\x1b" "6\x1b" "6\x1b" "5", {65}},  // modulo 256
      {"\x1b" "0", {}},
      {"\x1b[2;3~", {}},
      {"\x1b" "6\x1b" "5x\x1b" "1", {65, 120, 1}},
      {"\x1b" "6\x1bx\x1b" "6" "7", {6, 0, 45, 6, 55}},
      {"\x1b" "6\x1b[A\x1b" "6\x1b", {6, 0, 72, 6, 27}},
      {"\x1b[3;3~", {0, 83}},
      // Unknown sequences are swallowed whole; what follows is kept.
      {"\x1b[?1;2cX", {88}},
      {"\x1b[299~ab", {97, 98}},
      {"\x1b[" + std::string(40, '1') + "Ab", {98}},
      {"\x1bOzq", {113}},
      {"\x1b[2~ab", {0, 82, 97, 98}},
      // A control byte breaks off a sequence and counts itself.
      {"\x1b[1\r", {13}},
      // UTF-8: code page 852 letters become their byte; a character the code
      // page lacks, and each byte of malformed UTF-8, is the placeholder key.
      {"\xC3\xB6\xC5\x91\xC5\xB1\xC3\xA1", {148, 139, 251, 160}},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80x", {kP, kP, 120}},
      {"\xFF" "a\xC3" "b", {kP, 97, kP, 98}},
      // An overlong form is no letter: C1 A1 would be "a" in two bytes.
      {"\xC1\xA1\xC0\x80x", {kP, kP, kP, kP, 120}},
      {"\x1b\xC3\xB6", {148}},
      // Malformed UTF-8 keeps what follows: overlong forms, surrogates,
      // numbers past Unicode, characters cut short.
      {"\xE0\x81\x81" "a\xC0\xAF" "b\xF0\x80\x81\x81" "c", {kP, kP, kP, 97, kP, kP, 98, kP, kP, kP, kP, 99}},
      {"\xED\xA0\x80\xED\xBF\xBF" "a", {kP, kP, kP, kP, kP, kP, 97}},
      {"\xF4\x90\x80\x80\xF5\x80\x80\x80\xF8\x88\x80\x80\x80" "a", {kP, kP, kP, kP, kP, kP, kP, kP, kP, kP, kP, kP, kP, 97}},
      {"\xE2\x82" "a\xF0\x9F\x98\x1b[A\xC3\r\xC5", {kP, kP, 97, kP, kP, kP, 0, 72, kP, 13}},
      {"\xC2\x9B" "2J\xC2\x85" "a", {kP, 50, 74, kP, 97}},  // C1 controls never reach the screen as such
      {"\xC2\xA0\xE2\x94\x80", {255, 196}},  // well-formed letters still count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.Bytes), c.Codes) << testing::PrintToString(c.Bytes);
  }
}

// A character that code page 852 lacks, and each malformed byte, counts as
// untypable.
TEST(TermKeys, CharactersTheCodePageLacksAreCounted) {
  struct Case {
    std::string Bytes;
    int Untypable;
  };
  const Case cases[] = {
      {"\xE2\x82\xAC", 1},                  // the euro sign
      {"\xF0\x9F\x98\x80" "a", 1},          // an emoji, then a letter
      {"\xE2\x82\xAC\x1b\xE2\x82\xAC", 2},  // the second one with Alt
      {"\xC3\xB6\xC5\x91", 0},              // ö and ő are in the code page
      {"\xE0\x82\xAC", 3},                  // an overlong euro sign
      {"\xED\xA0\x80", 3},                  // a surrogate
      {"\xE2\x82" "a", 2},                   // cut short
  };
  for (const Case& c : cases) {
    TTermKeyParser parser;
    std::vector<TKeyEvent> events;
    for (unsigned char b : c.Bytes) FeedTermByte(parser, b, 0, events);
    EXPECT_EQ(parser.Untypable, c.Untypable) << testing::PrintToString(c.Bytes);
  }
}

// TextsOf applies the key rules to events and returns, for each single code,
// the system bytes it carries.
std::vector<std::string> TextsOf(const std::vector<TKeyEvent>& events) {
  TKeyState state;
  std::vector<std::string> texts;
  for (const TKeyEvent& e : events) {
    ApplyKeyEvent(state, e);
    while (HasPendingCode(state)) {
      if (TakePendingCode(state) != 0) texts.push_back(state.TakenText);
    }
  }
  return texts;
}

// A key typed as a character that code page 852 lacks, or as a malformed byte,
// keeps the bytes typed, so that a name holds them; a letter of the code page
// needs none (its byte's own UTF-8 form is the same).
TEST(TermKeys, PlaceholderKeysCarryTheBytesTyped) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  for (unsigned char b : std::string("\xC3\xB1\xE2\x82\xAC\xE1t\xC3\xB6\xF0\x9F\x98\x80")) FeedTermByte(parser, b, 0, events);
  EXPECT_EQ(CodesOf(events), V({kP, kP, kP, 't', 148, kP}));
  EXPECT_EQ(TextsOf(events), std::vector<std::string>({"\xC3\xB1", "\xE2\x82\xAC", "\xE1", "", "", "\xF0\x9F\x98\x80"}));
}

TEST(TermKeys, LoneEscWaitsFiftyMilliseconds) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  FeedTermByte(parser, 27, 1000, events);
  EXPECT_EQ(TermParserWaitMs(parser, 1000), 50);
  FeedTermTick(parser, 1049, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(TermParserWaitMs(parser, 1049), 1);
  FeedTermTick(parser, 1050, events);
  EXPECT_EQ(CodesOf(events), V({27}));
  EXPECT_EQ(TermParserWaitMs(parser, 1050), -1);
}

TEST(TermKeys, AltIsReleasedOneSecondAfterTheLastAltDigit) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  for (unsigned char b : std::string("\x1b" "6")) FeedTermByte(parser, b, 0, events);
  EXPECT_EQ(TermParserWaitMs(parser, 0), kAltHoldMs);
  for (unsigned char b : std::string("\x1b" "5")) FeedTermByte(parser, b, 900, events);
  FeedTermTick(parser, 1899, events);
  EXPECT_EQ(CodesOf(events), V({}));
  EXPECT_EQ(TermParserWaitMs(parser, 1899), 1);
  FeedTermTick(parser, 1900, events);
  EXPECT_EQ(CodesOf(events), V({65}));
  EXPECT_EQ(TermParserWaitMs(parser, 1900), -1);
  // A lone ESC waits its own 50 ms within the Alt's time.
  events.clear();
  FeedTermByte(parser, 27, 2000, events);
  FeedTermByte(parser, '9', 2000, events);
  FeedTermByte(parser, 27, 2010, events);
  EXPECT_EQ(TermParserWaitMs(parser, 2010), kLoneEscMs);
  FeedTermTick(parser, 2060, events);
  EXPECT_EQ(CodesOf(events), V({9, 27}));
}

TEST(TermKeys, EscFollowedWithinTheWaitIsASequence) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  FeedTermByte(parser, 27, 0, events);
  FeedTermTick(parser, 49, events);
  FeedTermByte(parser, '[', 49, events);
  FeedTermByte(parser, 'B', 49, events);
  EXPECT_EQ(CodesOf(events), V({0, 80}));
}

TEST(TermKeys, BareCsiIntroducerTimesOutAsAltBracket) {
  EXPECT_EQ(Decode("\x1b[", 49), V({}));
  EXPECT_EQ(Decode("\x1b[", 50), V({0, 26}));
  EXPECT_EQ(Decode("\x1bO", 50), V({0, 24}));
}

TEST(TermKeys, SequencesSplitAcrossReadsDecodeTheSame) {
  const std::string bytes = "\x1b[1;5A\xC5\x91\x1b[24~";
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    FeedTermByte(parser, static_cast<unsigned char>(bytes[i]), static_cast<std::int64_t>(i), events);
    FeedTermTick(parser, static_cast<std::int64_t>(i), events);
  }
  EXPECT_EQ(CodesOf(events), V({0, 141, 139, 0, 134}));
}

TEST(TermKeys, CursorPositionReportsAreNoKeys) {
  TTermKeyParser parser;
  std::vector<TKeyEvent> events;
  int col = 0;
  int row = 0;
  parser.ExpectReport = true;
  for (unsigned char b : std::string("x\x1b[1;5Ry")) FeedTermByte(parser, b, 0, events);
  EXPECT_EQ(CodesOf(events), V({120, 121}));
  ASSERT_TRUE(TakeCursorReport(parser, col, row));
  EXPECT_EQ(col, 5);
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(TakeCursorReport(parser, col, row));
  // Unasked, row 1 is F3 with Ctrl; another row is a late report.
  EXPECT_EQ(Decode("\x1b[1;5R\x1b[12;40R"), V({0, 96}));
}

TEST(StreamKeys, EachByteIsAKeyAndLineEndsAreEnter) {
  TStreamKeyDecoder decoder;
  std::vector<TKeyEvent> events;
  for (unsigned char b : std::string("a\r\nb\n\rc\x1b\x94\t")) FeedStreamByte(decoder, b, events);
  EXPECT_EQ(CodesOf(events), V({97, 13, 98, 13, 13, 99, 27, 148, 9}));
}

TEST(StreamKeys, InAUtf8LocaleACharacterIsOneKey) {
  TStreamKeyDecoder decoder;
  decoder.Utf8 = true;
  std::vector<TKeyEvent> events;
  // pró, a euro sign (not in the code page), a cut character before 'x', an
  // overlong 'A', a stray continuation, then ő and Enter.
  const std::string input = "pr\xC3\xB3\xE2\x82\xAC\xC3x\xE0\x81\x81\x80\xC5\x91\r\n";
  for (unsigned char b : input) FeedStreamByte(decoder, b, events);
  EXPECT_EQ(CodesOf(events), V({'p', 'r', 162, kP, kP, 'x', kP, kP, kP, kP, 139, 13}));
  EXPECT_EQ(TextsOf(events), std::vector<std::string>({"", "", "", "\xE2\x82\xAC", "\xC3", "", "\xE0", "\x81",
                                                       "\x81", "\x80", "", ""}));
  EXPECT_EQ(decoder.Untypable, 6);  // the euro sign and the five malformed bytes
}

TEST(StreamKeys, ACharacterCutShortByTheEndOfTheInputIsKept) {
  TStreamKeyDecoder decoder;
  decoder.Utf8 = true;
  std::vector<TKeyEvent> events;
  for (unsigned char b : std::string("ab\xE2\x82")) FeedStreamByte(decoder, b, events);
  FinishStream(decoder, events);
  EXPECT_EQ(CodesOf(events), V({'a', 'b', kP, kP}));
  EXPECT_EQ(TextsOf(events), std::vector<std::string>({"", "", "\xE2", "\x82"}));
}

TEST(StreamKeys, BytesOfNoUtf8CharacterAreReadInTheGivenCodePage) {
  // Bytes 128-255 as code page 437 has them in part: 0xA0 is á, 0x80 Ç
  // (code page 852 has both), 0xE0 α (it has not); 0x81 stands for nothing.
  TStreamKeyDecoder decoder;
  decoder.Utf8 = true;
  decoder.ReadsOtherBytes = true;
  decoder.OtherBytes[0xA0 - 0x80] = U'\u00E1';
  decoder.OtherBytes[0x80 - 0x80] = U'\u00C7';
  decoder.OtherBytes[0xE0 - 0x80] = U'\u03B1';
  std::vector<TKeyEvent> events;
  // á alone, ó in UTF-8, Ç, α, an unknown byte, the start of a character cut
  // by 'x', and á again as the input ends.
  const std::string input = "\xA0\xC3\xB3\x80\xE0\x81\xE0\x81x\xA0";
  for (unsigned char b : input) FeedStreamByte(decoder, b, events);
  FinishStream(decoder, events);
  EXPECT_EQ(CodesOf(events), V({160, 162, 128, kP, kP, kP, kP, 'x', 160}));
  EXPECT_EQ(TextsOf(events), std::vector<std::string>({"", "", "", "\xCE\xB1", "\x81", "\xCE\xB1", "\x81", "", ""}));
}

}  // namespace

namespace {

// Describe decodes the chunks, each fed at its own time (10 ms apart), then
// ticks at tickMs; returns the keys and other events in order: a key code as
// its number, a mouse event as "M<button>[r]@col,row[+mods]", a paste as
// "P[text]".
std::string Describe(const std::vector<std::string>& chunks, std::int64_t tickMs) {
  TTermKeyParser parser;
  TKeyState state;
  std::vector<TKeyEvent> events;
  std::int64_t now = 0;
  for (const std::string& chunk : chunks) {
    for (unsigned char b : chunk) FeedTermByte(parser, b, now, events);
    now += 10;
  }
  FeedTermTick(parser, tickMs, events);
  std::string out;
  for (const TKeyEvent& e : events) {
    if (!e.IsKey) {
      TInputEvent other;
      if (!TakeOtherEvent(parser, other)) return out + "<mark without event>";
      if (other.Kind == TInputKind::Mouse) {
        out += "M" + std::to_string(other.Button) + (other.Released ? "r" : "") + "@" + std::to_string(other.Col) +
               "," + std::to_string(other.Row) + (other.Mods ? "+" + std::to_string(other.Mods) : "") + " ";
      } else {
        out += "P[" + other.Text + "] ";
      }
      continue;
    }
    ApplyKeyEvent(state, e);
    while (HasPendingCode(state)) out += std::to_string(TakePendingCode(state)) + " ";
  }
  if (!parser.Others.empty()) out += "<event without mark>";
  return out;
}

TEST(TermKeys, MouseAndPasteTable) {
  struct Case {
    std::vector<std::string> Chunks;
    std::int64_t TickMs;
    std::string Expected;
  };
  const std::int64_t idle = 10 + kPasteIdleMs;  // the wait of a paste whose last byte came at 10 ms
  const Case cases[] = {
      // SGR mouse: press and release of each button, wheel, modifiers, and
      // the keys around them kept in order.
      {{"a\x1b[<0;12;5Mb\x1b[<0;12;5m"}, 0, "97 M1@12,5 98 M1r@12,5 "},
      {{"\x1b[<1;1;1M\x1b[<2;300;200M"}, 0, "M2@1,1 M3@300,200 "},
      {{"\x1b[<64;3;4M\x1b[<65;3;4M\x1b[<66;3;4M"}, 0, "M4@3,4 M5@3,4 M6@3,4 "},
      {{"\x1b[<4;1;1M\x1b[<24;1;1M\x1b[<80;2;2M"}, 0, "M1@1,1+1 M1@1,1+6 M4@2,2+2 "},
      // A split report still decodes; motion and "no button" give nothing;
      // a malformed report is swallowed and the key after it kept.
      {{"\x1b[<0;1", "0;7M"}, 0, "M1@10,7 "},
      {{"\x1b[<32;5;5M\x1b[<35;5;5Mx"}, 0, "120 "},
      {{"\x1b[<0;5Mx\x1b[<1;2;3;4Mx"}, 0, "120 120 "},
      // Bracketed paste: whole, split in every place (even inside its start
      // and end), empty, with UTF-8, keys after it still keys.
      {{"\x1b[200~hello world\x1b[201~q"}, 0, "P[hello world] 113 "},
      {{"\x1b[2", "00~he", "llo\x1b[2", "01", "~q"}, 0, "P[hello] 113 "},
      {{"\x1b[200~\x1b[201~"}, 0, "P[] "},
      {{"\x1b[200~\xc5\x91\xe4\xb8\xad\x1b[201~"}, 0, "P[\xc5\x91\xe4\xb8\xad] "},
      // ESC, control bytes and a near end sequence inside a paste are its
      // text: no key comes of them.
      {{"\x1b[200~a\x1b\x03\x1a\r\x1b[20x\x1b[201\x1b[A\x1b[201~"}, 0, "P[a\x1b\x03\x1a\r\x1b[20x\x1b[201\x1b[A] "},
      // An unended paste: nothing until its wait is over, then its text (a
      // partial end sequence included); the keys after are keys again.
      {{"\x1b[200~abc"}, kPasteIdleMs - 1, ""},
      {{"\x1b[200~abc", "\x1b[20"}, idle, "P[abc\x1b[20] "},
      // A stray paste end is swallowed.
      {{"\x1b[201~z"}, 0, "122 "},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& chunk : c.Chunks) shown += chunk + "|";
    EXPECT_EQ(Describe(c.Chunks, c.TickMs), c.Expected) << shown;
  }
}

// A paste of megabytes keeps at most kMaxPasteBytes, cut where a character
// begins, and the parser holds no more than that while it reads.
TEST(TermKeys, LongPasteIsBounded) {
  for (const std::size_t lead : {std::size_t{0}, std::size_t{1}}) {
    TTermKeyParser parser;
    std::vector<TKeyEvent> events;
    const std::string start = "\x1b[200~" + std::string(lead, 'x');
    for (unsigned char b : start) FeedTermByte(parser, b, 0, events);
    const std::string character = "\xe4\xb8\xad";  // 3 bytes: the limit falls inside one
    std::size_t most = 0;
    for (int i = 0; i < 1'000'000; ++i) {
      for (unsigned char b : character) FeedTermByte(parser, b, 0, events);
      most = std::max(most, parser.PasteText.capacity());
    }
    for (unsigned char b : std::string("\x1b[201~")) FeedTermByte(parser, b, 0, events);
    ASSERT_EQ(events.size(), 1U);
    TInputEvent paste;
    ASSERT_TRUE(TakeOtherEvent(parser, paste));
    EXPECT_LE(most, 2 * kMaxPasteBytes);
    EXPECT_LE(paste.Text.size(), kMaxPasteBytes);
    EXPECT_GT(paste.Text.size(), kMaxPasteBytes - character.size() - lead - 1);
    EXPECT_EQ((paste.Text.size() - lead) % character.size(), 0U) << lead;
    EXPECT_EQ(paste.Text.substr(paste.Text.size() - 3), character);
  }
}

}  // namespace
