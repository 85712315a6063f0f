// The paging conversion, file to file: exact .page bytes for chosen sources,
// and the paged text's invariants over seeded random sources.
#include "app/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert_reference.h"
#include "textbasics/testing/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Paged returns lines as the .page file holds them, each followed by CR LF.
std::string Paged(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Numbered returns the lines "l01" to "lNN" for first..last, each followed by end.
std::string Numbered(int first, int last, std::string_view end) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += (i < 10 ? "l0" : "l") + std::to_string(i);
    text += end;
  }
  return text;
}

// NineByteWords returns the 9-byte words first..last ("word00001" ...), each followed by a blank.
std::string NineByteWords(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    const std::string n = std::to_string(i);
    text += "word" + std::string(5 - n.size(), '0') + n + " ";
  }
  return text;
}

// Digits returns n bytes of the repeated digits 0 to 9, so that cut pieces show where they came from.
std::string Digits(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

const std::string FF = "\x0C";
const std::string W200 = Digits(200);

class ConvertTest : public ::testing::Test {
 protected:
  // SetUp makes an empty folder of this test's own.
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("topage_convert_" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(dir_);
  }

  // TearDown removes the folder and what is in it.
  void TearDown() override { fs::remove_all(dir_); }

  // Convert returns the paged text that the conversion makes of source, on state.
  std::string Convert(std::string_view source, TConversion& state) {
    const fs::path in = dir_ / "source";
    const fs::path out = dir_ / "source.page";
    WriteFileBytes(in, source);
    TextFile inFile, outFile;
    EXPECT_TRUE(OpenTextForReading(inFile, in.string()));
    CreateTextForWriting(outFile, out.string());
    ConvertToPages(inFile, outFile, state);
    CloseTextFile(inFile);
    CloseTextFile(outFile);
    return ReadFileBytes(out);
  }

  // Convert returns the paged text of source, on a fresh state.
  std::string Convert(std::string_view source) {
    TConversion state;
    return Convert(source, state);
  }

  fs::path dir_;
};

struct Case {
  const char* name;
  std::string source;
  std::string paged;
};

TEST_F(ConvertTest, WritesExactPageBytes) {
  const std::string seven = NineByteWords(1, 7);  // 70 bytes
  const std::vector<Case> cases = {
      {"empty file", "", ""},
      {"20 lines, no form feed", Numbered(1, 20, "\r\n"), Numbered(1, 20, "\r\n")},
      {"21 lines", Numbered(1, 21, "\r\n"), Numbered(1, 20, "\r\n") + Paged({FF, "l21"})},
      {"40 lines: the last full page gets no form feed", Numbered(1, 40, "\n"),
       Numbered(1, 20, "\r\n") + Paged({FF}) + Numbered(21, 40, "\r\n")},
      {"200 bytes of 9-byte words", NineByteWords(1, 20),
       Paged({NineByteWords(1, 7), NineByteWords(8, 14), NineByteWords(15, 20)})},
      {"a word that fits exactly at 76 keeps its blanks", seven + "sixsix  tail",
       Paged({seven + "sixsix  ", "tail"})},
      {"a word that would reach 77 goes to the next line", seven + "sevense tail",
       Paged({seven, "sevense tail"})},
      {"tabs are one-byte word characters", seven + "\t\t\t\t\t\t tail", Paged({seven + "\t\t\t\t\t\t ", "tail"})},
      {"a separator run may pass the limit", "a" + std::string(100, ' ') + "b",
       Paged({"a" + std::string(100, ' '), "b"})},
      {"marker with blanks", "a\n  #12 \nb", Paged({"a", FF, "b"})},
      {"marker first", "#12\na", Paged({FF, "a"})},
      {"marker followed by a tab is text", "a\n#12\t\nb", Paged({"a", "#12\t", "b"})},
      {"marker with text after it is text", "#12 x", Paged({"#12 x"})},
      {"a form feed is not trimmed", "\x0C#12", Paged({"\x0C#12"})},
      {"two markers in a row", "a\n#12\n#12\nb", Paged({"a", FF, FF, "b"})},
      {"marker after a full page", Numbered(1, 20, "\n") + "#12\nx", Numbered(1, 20, "\r\n") + Paged({FF, "x"})},
      {"marker last", "a\n#12\n", Paged({"a", FF})},
      {"empty lines are dropped", "a\n\n\r\n\nb\n\n", Paged({"a", "b"})},
      {"indentation stays", "    four blanks\n\tand a tab", Paged({"    four blanks", "\tand a tab"})},
      {"a blank before a long word", " " + Digits(80), Paged({" ", Digits(76), "6789"})},
      {"indentation before a word that does not fit", "    " + Digits(75), Paged({"    ", Digits(75)})},
      {"a line with a form feed counts toward the page", Numbered(1, 19, "\n") + "x\x0Cy\nz",
       Numbered(1, 19, "\r\n") + Paged({"x\x0Cy", FF, "z"})},
      {"a line of a form feed alone", "\x0C", Paged({FF})},
      {"a line of blanks is kept whole", "a\n" + std::string(100, ' ') + "\nb",
       Paged({"a", std::string(100, ' '), "b"})},
      {"a word of 77", Digits(77) + " tail", Paged({Digits(76), "6 tail"})},
      {"a word of 152", Digits(152) + " end", Paged({Digits(76), W200.substr(76, 76) + " ", "end"})},
      {"a word of 200", W200 + " tail", Paged({W200.substr(0, 76), W200.substr(76, 76), W200.substr(152) + " tail"})},
      {"a long word after a short one", "ab " + W200.substr(0, 100),
       Paged({"ab ", W200.substr(0, 76), W200.substr(76, 24)})},
      {"the pieces of a long word are paged", Numbered(1, 19, "\n") + W200,
       Numbered(1, 19, "\r\n") + Paged({W200.substr(0, 76), FF, W200.substr(76, 76), W200.substr(152)})},
      {"CR, LF and CR LF each end a line", "a\r\nb\rc\nd\n\re\r", Paged({"a", "b", "c", "d", "e"})},
      {"Ctrl-Z ends the data", "ab\x1A" "cd\r\nef\r\n", Paged({"ab"})},
      {"Ctrl-Z first", "\x1A" "abc\r\n", ""},
      {"Ctrl-Z after a line end", "a\r\n\x1A\r\nb", Paged({"a"})},
      {"bytes pass unchanged", "\x00\xA0\x94\t\xFF z\x01"s, Paged({"\x00\xA0\x94\t\xFF z\x01"s})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.source), c.paged);
    EXPECT_EQ(convert_reference::ReferencePagedText(c.source), c.paged);  // the property test's yardstick
  }
}

TEST_F(ConvertTest, StateFromAnEarlierRunLeavesNoTrace) {
  TConversion state;
  AddLine(state.Page, "stale");
  EXPECT_EQ(Convert(W200 + " x\ny", state), Paged({W200.substr(0, 76), W200.substr(76, 76), W200.substr(152) + " x", "y"}));
  EXPECT_EQ(Convert("z", state), Paged({"z"}));
  EXPECT_EQ(PageLineCount(state.Page), 0);
  // An empty source after one with output: no output line, word or gap is left over.
  EXPECT_EQ(Convert("", state), "");
  EXPECT_EQ(state.OutLine, "");
  EXPECT_EQ(state.WordPart, "");
  EXPECT_EQ(state.GapPart, "");
}

TEST_F(ConvertTest, WorkingVariablesEndOnTheLastOutputLine) {
  const struct {
    std::string source, outLine, wordPart, gapPart;
  } cases[] = {
      {"x\n  one two  three   ", "  one two  three   ", "three", "   "},
      {NineByteWords(1, 8), NineByteWords(8, 8), "word00008", " "},
      {"x\n" + W200, W200.substr(152), W200.substr(152), ""},
      {std::string(100, ' '), std::string(100, ' '), "", std::string(100, ' ')},
      // A run longer than is held is kept with its first bytes only.
      {"x\nab" + std::string(3 * kHeldRunBytes, ' '), "ab" + std::string(kHeldRunBytes, ' '), "ab",
       std::string(kHeldRunBytes, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TConversion state;
    Convert(c.source, state);
    EXPECT_EQ(state.SourceLine, "");
    EXPECT_EQ(state.OutLine, c.outLine);
    EXPECT_EQ(state.WordPart, c.wordPart);
    EXPECT_EQ(state.GapPart, c.gapPart);
  }
}

TEST_F(ConvertTest, LongLinesComeThroughWhole) {
  const std::string word = Digits(1'000'003);
  const std::string blanks(1'000'000, ' ');
  const std::string source = "a " + word + blanks + "b\n" + blanks;
  const std::string paged = Convert(source);
  EXPECT_EQ(convert_reference::PagedTextFault(source, paged), "");
  // "a ", 13157 pieces of 76, the last 71 bytes of the word with its blanks, "b", the blank line,
  // and a form-feed line for every 20 lines before the last.
  const std::size_t lines = 1 + 13157 + 1 + 1 + 1;
  EXPECT_EQ(std::count(paged.begin(), paged.end(), '\n'), lines + (lines - 1) / 20);
  EXPECT_NE(paged.find("\r\n" + word.substr(999'932) + blanks + "\r\nb\r\n"), std::string::npos);
}

TEST_F(ConvertTest, FlushPageWritesEveryLineInOrderAndEmptiesThePage) {
  TPageLines page;
  for (const char* line : {"a", "", "b c", "\x0C"}) AddLine(page, line);
  TextFile out;
  CreateTextForWriting(out, (dir_ / "flush").string());
  FlushPage(out, page);
  EXPECT_EQ(PageLineCount(page), 0);
  FlushPage(out, page);  // an empty page writes nothing
  AddLine(page, "next");
  FlushPage(out, page);
  CloseTextFile(out);
  EXPECT_EQ(ReadFileBytes(dir_ / "flush"), Paged({"a", "", "b c", FF, "next"}));
}

TEST_F(ConvertTest, ASlotThatHeldALongLineGivesItsStorageBackOnceWritten) {
  // One long line must not hold its memory for the rest of the run: once
  // written, its page slot is small again, while the run goes on.
  constexpr std::size_t kLong = 50'000;
  TPageLines page;
  AddLine(page, "short");
  AddLine(page, std::string(kLong, 'x'));
  TextFile out;
  CreateTextForWriting(out, (dir_ / "flushed").string());
  FlushPage(out, page);
  CloseTextFile(out);
  EXPECT_EQ(ReadFileBytes(dir_ / "flushed"), Paged({"short", std::string(kLong, 'x')}));
  EXPECT_LT(page.Lines[1].capacity(), kLong);
  // In the conversion, a line that holds a long separator run whole.
  TConversion state;
  state.HeldRunBytes = 2 * kLong;
  const std::string source = "a" + std::string(kLong, ' ') + "b\nc\n";
  EXPECT_EQ(Convert(source, state), convert_reference::ReferencePagedText(source));
  for (const std::string& slot : state.Page.Lines) EXPECT_LT(slot.capacity(), kLong);
}

TEST_F(ConvertTest, ReleaseGivesTheStorageBack) {
  TConversion state;
  Convert(std::string(10'000, ' ') + "\n" + std::string(10'000, 'x'), state);
  ReleaseConversion(state);
  EXPECT_TRUE(state.LineBuffer.empty() && state.SourceLine.empty() && state.OutLine.empty());
  EXPECT_LT(state.LineBuffer.capacity(), 64u);
  EXPECT_LT(state.PendingBytes.capacity(), 64u);
  EXPECT_LT(state.LastOutLine.capacity(), 64u);
  for (const std::string& slot : state.Page.Lines) EXPECT_LT(slot.capacity(), 64u);
  EXPECT_EQ(Convert("again", state), Paged({"again"}));
}

// RandomSource returns a source text of lines built from indentation, words,
// separator runs, markers and line ends of every kind, with long words and runs
// now and then,
// and in one text of ten a byte 26 that ends the data early.
std::string RandomSource(std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const std::string wordBytes = "abcxyz#12\t\x00\xA0\x94"s;
  static const std::vector<std::string> lineEnds = {"\n", "\r", "\r\n", "\n\r", "\r\n"};
  static const std::vector<std::string> markers = {"#12", "  #12 ", "#12\t", " #12x", "\x0C#12"};
  std::string text;
  const int lineCount = pick(70);
  for (int l = 0; l < lineCount; ++l) {
    if (pick(8) == 0) {
      text += markers[static_cast<std::size_t>(pick(static_cast<int>(markers.size())))];
    } else {
      if (pick(6) == 0) text += std::string(static_cast<std::size_t>(1 + pick(8)), ' ');  // indentation
      const int tokens = pick(40);
      for (int t = 0; t < tokens; ++t) {
        const int wordLength = pick(10) == 0 ? 60 + pick(200) : 1 + pick(12);
        for (int i = 0; i < wordLength; ++i) {
          text += wordBytes[static_cast<std::size_t>(pick(static_cast<int>(wordBytes.size())))];
        }
        const int gapLength = pick(12) == 0 ? 1 + pick(120) : 1 + pick(2);
        for (int i = 0; i < gapLength; ++i) text += pick(15) == 0 ? '\x0C' : ' ';
      }
    }
    text += lineEnds[static_cast<std::size_t>(pick(static_cast<int>(lineEnds.size())))];
  }
  if (!text.empty() && pick(10) == 0) text.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()))), "\x1A");
  return text;
}

// Over seeded random sources the paged text keeps its invariants and equals the
// one made word by word.
TEST_F(ConvertTest, RandomSourcesKeepEveryByteInOrderOnPagesOfAtMost20Lines) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    const std::string source = RandomSource(rng);
    const std::string paged = Convert(source);
    ASSERT_EQ(convert_reference::PagedTextFault(source, paged), "") << "seed " << seed;
    ASSERT_EQ(paged, convert_reference::ReferencePagedText(source)) << "seed " << seed;
  }
}

// SourcesInPieces returns sources whose lines cross piece, buffer and page
// boundaries: markers behind long blank runs, separator runs across pieces and
// at the input buffer's end, long runs closing lines at page ends, long words.
std::vector<std::string> SourcesInPieces() {
  const std::string b300(300, ' ');
  std::vector<std::string> sources = {
      "      #12      \nnext", "   #1", "   #12x", "#12" + b300 + "\nz", "a" + b300 + "b", Digits(500) + "  " + Digits(80),
      NineByteWords(1, 40), b300, "x\r\n\r\n" + Digits(77) + " " + Digits(76), Digits(100) + "\n",
      NineByteWords(1, 8) + "\r\n", "#1" + b300 + "2", b300 + "#", " #12" + b300 + "x",
      b300 + "#12", b300 + "#12" + b300 + "\nz", b300 + "#1\n", b300 + "#12" + b300 + "x", b300 + "x" + b300 + "y",
      "a \x0C" + b300 + "\x0C  \r\nb", "a" + b300 + "\x0C" + b300 + "\rb", "a" + b300 + "b" + b300 + "c",
      "x\na" + b300 + "b\ny\nc" + b300,
      Numbered(1, 19, "\n") + b300 + "\n#12\nz",           // a run is the 20th line, a marker follows
      Numbered(1, 19, "\n") + "w" + b300 + "v" + b300,       // runs close the 20th and the 21st line
      Numbered(1, 20, "\n") + b300,                          // a run after a full page, no line end
      Numbered(1, 20, "\n") + "#12\n" + b300 + "#12" + b300,  // a marker behind runs after a full page
  };
  for (std::size_t n = 250; n <= 262; ++n) {  // a CR LF on either side of the input buffer's end
    sources.push_back(std::string(n, ' ') + "\r\nx");
    sources.push_back("a" + std::string(n, ' ') + "\r\n#12\r\n");
  }
  return sources;
}

// A source line read in small pieces, with small separator runs held, gives
// the same paged text as one read whole.
TEST_F(ConvertTest, LinesReadInPiecesGiveTheSamePages) {
  const std::vector<std::string> sources = SourcesInPieces();
  for (const std::size_t held : {std::size_t{1}, std::size_t{7}, std::size_t{300}, kHeldRunBytes}) {
    for (const std::size_t piece : {1u, 2u, 3u, 76u, 77u, 78u, 100u}) {
      for (const std::string& source : sources) {
        TConversion state, whole;
        state.PieceSize = piece;
        state.HeldRunBytes = whole.HeldRunBytes = held;
        const std::string where = "held " + std::to_string(held) + " piece " + std::to_string(piece) + " " + source;
        EXPECT_EQ(Convert(source, state), convert_reference::ReferencePagedText(source)) << where;
        // The working variables end on the same last output line, however it was read.
        Convert(source, whole);
        EXPECT_EQ(state.OutLine, whole.OutLine) << where;
        EXPECT_EQ(state.WordPart, whole.WordPart) << where;
        EXPECT_EQ(state.GapPart, whole.GapPart) << where;
      }
      for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const std::string source = RandomSource(rng);
        TConversion state;
        state.PieceSize = piece;
        state.HeldRunBytes = held;
        ASSERT_EQ(Convert(source, state), convert_reference::ReferencePagedText(source))
            << "held " << held << " piece " << piece << " seed " << seed;
      }
    }
  }
}

// Runs of blanks megabytes long, around markers and words, come through as
// the plain conversion makes them, while the conversion's own buffers stay
// within a few pieces: no run is held whole.
TEST_F(ConvertTest, MegabyteRunsOfBlanksAreNotHeld) {
  const std::string run(3'000'000, ' ');
  const std::vector<std::string> sources = {
      run, "#12" + run + "\nx", run + "#12\r\n", run + "#12" + run, "#12" + run + "x", run + "word",
      "a" + run + "b" + run, " #1" + run, Numbered(1, 19, "\n") + "w" + run + "\n#12\n" + run + "\x0C" + run,
  };
  constexpr std::size_t kBound = 64 * 1024;  // some pieces and held runs, far below one run
  for (const std::string& source : sources) {
    TConversion state;
    const std::string paged = Convert(source, state);
    const std::string expected = convert_reference::ReferencePagedText(source);
    EXPECT_TRUE(paged == expected) << "source of " << source.size() << " bytes starting " << source.substr(0, 80)
                                   << ": " << paged.size() << " bytes, not " << expected.size();
    EXPECT_LT(state.LineBuffer.capacity(), kBound);
    EXPECT_LT(state.PendingBytes.capacity(), kBound);
    EXPECT_LT(state.LastOutLine.capacity(), kBound);
  }
}

// The property test is only as good as its check: each of these paged texts is
// wrong for its source in one way, and the check must say so.
TEST(PagedTextCheck, FindsEveryKindOfFault) {
  const std::string lines21 = Numbered(1, 21, "\n");
  const std::vector<Case> wrong = {
      {"a byte lost", "abc de", Paged({"abc d"})},
      {"bytes reordered", "abc de", Paged({"abc ed"})},
      {"a byte added", "abc", Paged({"abcd"})},
      {"a line lost", "a\nb", Paged({"a"})},
      {"two source lines joined", "a\nb", Paged({"ab"})},
      {"a marker without a page break", "a\n#12\nb", Paged({"a", "b"})},
      {"a marker copied as text", "a\n#12\nb", Paged({"a", "#12", FF, "b"})},
      {"21 lines on a page", lines21, Numbered(1, 21, "\r\n")},
      {"a line past the limit", Digits(77), Paged({Digits(77)})},
      {"an empty line written", "a\n\nb", Paged({"a", "", "b"})},
      {"no CR LF at the end", "a", "a"},
      {"a bare LF", "a\nb", "a\nb\r\n"},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(convert_reference::PagedTextFault(c.source, c.paged), "");
  }
  EXPECT_EQ(convert_reference::PagedTextFault(lines21, Numbered(1, 20, "\r\n") + Paged({FF, "l21"})), "");
}

}  // namespace
