// The lister's colours, its -R and -S and its question before a file that
// may be binary, on the in-memory console: keys go in as console key events,
// the screen's cells come out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_memory.h"
#include "lister/view/drawview.h"
#include "lister/listermain.h"
#include "lister/testing/memoryviewer_testing.h"
#include "lister/testing/testfiles.h"
#include "lister/view/texts.h"
#include "lister/view/viewer.h"

namespace {

constexpr int kColumns = MemoryViewerTest::kColumns;
constexpr int kRows = MemoryViewerTest::kRows;

const TKeyEvent kRight = PairKey(kVkRight, kScanRight);
const TKeyEvent kLeft = PairKey(kVkLeft, kScanLeft);
const TKeyEvent kPageDown = PairKey(kVkNext, kScanPageDown);

TTextColour Indexed(std::uint32_t n) { return {TColourKind::Indexed, n}; }

class ListerOptions : public MemoryViewerTest {
 protected:
  // StylesOf returns the styles of columns first..last of row.
  std::vector<TTextStyle> StylesOf(int row, int first, int last) {
    std::vector<TTextStyle> styles;
    for (int col = first; col <= last; ++col) styles.push_back(MemoryCell(col, row).Style);
    return styles;
  }
  // Expect checks that columns first..last of row are all in style.
  void Expect(int row, int first, int last, const TTextStyle& style) {
    for (int col = first; col <= last; ++col) {
      EXPECT_EQ(MemoryCell(col, row).Style, style) << "row " << row << " column " << col;
    }
  }
};

TEST_F(ListerOptions, PageTextAndTheRowsAfterItAreInTheTerminalsOwnColours) {
  Open({WriteTestFile("colours.page", "find me here\r\nsecond\r\n\f\r\nnext page\r\n")});
  QueueKeyText("/me\r");
  Run();
  for (int row = 1; row < kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const TCell cell = MemoryCell(col, row);
      const bool match = row == 1 && (col == 6 || col == 7);
      if (match) {
        EXPECT_FALSE(cell.Style.Own);
        EXPECT_EQ(cell.Attr, kMatchAttribute);
      } else {
        EXPECT_EQ(cell.Style, kTerminalColours) << "row " << row << " column " << col;
      }
    }
  }
  for (int col = 1; col <= kColumns; ++col) {
    EXPECT_FALSE(MemoryCell(col, kRows).Style.Own);
    EXPECT_EQ(MemoryCell(col, kRows).Attr, kStatusAttribute);
  }
  // The help screen too.
  ApplyKey(v, Char('h'));
  Draw();
  ASSERT_TRUE(v.Help);
  for (int row = 1; row < kRows; ++row) Expect(row, 1, kColumns, kTerminalColours);
  EXPECT_EQ(MemoryCell(1, kRows).Attr, kStatusAttribute);
}

// The file of the -R tests: colours, a colour not reset before the line's
// end, and every other kind of escape mixed into coloured text.
std::string ColouredFile() {
  return WriteTestFile("coloured.txt",
                       "\x1b[31mred\x1b[0m plain\x1b[1;44m bold\n"
                       "next\n"
                       "\x1b[32mA\x1b]0;t\x07" "B\x1bP1$r\x1b\\C\x1b[2JD\x1b[5;5HE\x9b" "31mF\x1b[?25l\n"
                       "\x1b[33m" + std::string(50, 'y') + "\n");
}

TEST_F(ListerOptions, WithRColourEscapesShowAsColoursAndTakeNoColumn) {
  v.RawColours = true;
  Open({ColouredFile()});
  Run();
  const TTextStyle red{true, Indexed(1), {}, 0};
  const TTextStyle boldOnBlue{true, {}, Indexed(4), kLookBold};
  const TTextStyle green{true, Indexed(2), {}, 0};
  const TTextStyle yellow{true, Indexed(3), {}, 0};
  EXPECT_EQ(Row(1).substr(0, 15), "red plain bold ");
  Expect(1, 1, 3, red);
  Expect(1, 4, 9, kTerminalColours);
  Expect(1, 10, 14, boldOnBlue);
  Expect(1, 15, kColumns, kTerminalColours);  // the colour ends with its line
  EXPECT_EQ(Row(2).substr(0, 5), "next ");
  Expect(2, 1, kColumns, kTerminalColours);
  // Every escape but the colour ones stays text, in the colour in force: ESC
  // shows as its glyph, code page 852 byte 0x9B (the file is not UTF-8) as its
  // letter; nothing moved the cursor or cleared the screen.
  const std::string third = "A\x1b]0;t\x07" "B\x1bP1$r\x1b\\C\x1b[2JD\x1b[5;5HE\x9b" "31mF\x1b[?25l";
  EXPECT_EQ(Row(3).substr(0, third.size()), third);
  Expect(3, 1, static_cast<int>(third.size()), green);
  Expect(3, static_cast<int>(third.size()) + 1, kColumns, kTerminalColours);
  // A long line wraps in its colour; the rest of the last row is the terminal's.
  EXPECT_EQ(Row(4), std::string(kColumns, 'y'));
  Expect(4, 1, kColumns, yellow);
  EXPECT_EQ(Row(5).substr(0, 11), std::string(10, 'y') + " ");
  Expect(5, 1, 10, yellow);
  Expect(5, 11, kColumns, kTerminalColours);
}

TEST_F(ListerOptions, WithRTheSecondRowOfAWrappedLineOnTopKeepsItsColour) {
  v.RawColours = true;
  std::string text = "\x1b[35m" + std::string(60, 'm') + "\n";
  for (int i = 0; i < 12; ++i) text += "line\n";
  Open({WriteTestFile("tall.txt", text)});  // a first page of nine lines in ten rows
  QueueKeyText("j");
  Run();
  ASSERT_EQ(v.Top, 1);
  EXPECT_EQ(Row(1).substr(0, 21), std::string(20, 'm') + " ");
  Expect(1, 1, 20, {true, Indexed(5), {}, 0});
  Expect(1, 21, kColumns, kTerminalColours);
  Expect(2, 1, kColumns, kTerminalColours);
}

TEST_F(ListerOptions, WithoutRColourEscapesStayText) {
  Open({ColouredFile()});
  Run();
  EXPECT_EQ(Row(1).substr(0, 10), "\x1b[31mred\x1b[");
  for (int row = 1; row < kRows; ++row) Expect(row, 1, kColumns, kTerminalColours);
}

// The file of the -S tests: a line of 100 digits, a short line, a tab.
std::string WideFile() {
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += static_cast<char>('0' + i % 10);
  return WriteTestFile("wide.txt", digits + "\nshort\n" + std::string(30, 'a') + "\tb\n");
}

TEST_F(ListerOptions, WithSLongLinesAreCutAndRightAndLeftScrollByHalfAScreen) {
  v.Chop = true;
  Open({WideFile()});
  Run();
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += static_cast<char>('0' + i % 10);
  struct Step {
    TKeyEvent Key;
    int Shift;
  };
  const std::vector<Step> steps = {
      {kRight, 20}, {kRight, 40}, {kRight, 60}, {kRight, 80}, {kRight, 80},  // the widest row's last half screen
      {kLeft, 60},  {kLeft, 40},  {kLeft, 20},  {kLeft, 0},   {kLeft, 0},
  };
  EXPECT_EQ(Row(1), digits.substr(0, kColumns));
  EXPECT_EQ(Row(2).substr(0, 6), "short ");
  EXPECT_EQ(Row(3), std::string(30, 'a') + "  b" + std::string(7, ' '));  // the tab reaches column 33
  EXPECT_EQ(Row(4).substr(0, 1), " ");  // no row was wrapped
  EXPECT_NE(Row(kRows).find("oszlop 1 "), std::string::npos);
  for (const Step& s : steps) {
    QueueKeyEvent(s.Key);
    Run();
    EXPECT_EQ(v.Shift, s.Shift);
    EXPECT_EQ(v.Page, 1);
    EXPECT_EQ(Row(1), (digits + std::string(kColumns, ' ')).substr(static_cast<std::size_t>(s.Shift), kColumns));
    EXPECT_NE(Row(kRows).find("oszlop " + std::to_string(s.Shift + 1) + " "), std::string::npos) << Row(kRows);
  }
  QueueKeyEvent(kRight);
  Run();
  EXPECT_EQ(Row(2), std::string(kColumns, ' '));  // "short" is left of the screen
  EXPECT_EQ(Row(3).substr(0, 13), std::string(10, 'a') + "  b");
}

TEST_F(ListerOptions, WithSASearchMovesSidewaysToShowTheMatch) {
  v.Chop = true;
  const std::string line = std::string(95, '.') + "needle" + std::string(20, '.') + "\tpin\n";
  Open({WriteTestFile("needle.txt", "start\n" + line)});
  struct Step {
    std::string Keys;
    int Shift;
    int MatchColumn;  // on screen
  };
  const std::vector<Step> steps = {
      {"/needle\r", 80, 16},  // column 96 of the line: the half screen from column 81 on
      {"/start\r", 0, 1},
      {"/pin\r", 120, 9},     // after the tab at column 122, which reaches column 128
  };
  for (const Step& s : steps) {
    QueueKeyText(s.Keys);
    Run();
    EXPECT_EQ(v.Shift, s.Shift) << s.Keys;
    EXPECT_EQ(MemoryCell(s.MatchColumn, s.Shift == 0 ? 1 : 2).Attr, kMatchAttribute) << s.Keys;
  }
}

TEST_F(ListerOptions, WithoutSRightAndLeftStillTurnPagesAndLongLinesWrap) {
  std::string pages = std::string(50, 'w') + "\r\n\f\r\nsecond\r\n";
  Open({WriteTestFile("pages.page", pages)});
  Run();
  EXPECT_EQ(Row(1), std::string(kColumns, 'w'));
  EXPECT_EQ(Row(2).substr(0, 11), std::string(10, 'w') + " ");
  EXPECT_EQ(Row(kRows).find("oszlop"), std::string::npos);
  QueueKeyEvent(kRight);
  Run();
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(v.Shift, 0);
  QueueKeyEvent(kLeft);
  Run();
  EXPECT_EQ(v.Page, 1);
}

TEST_F(ListerOptions, WithSPagesStillTurnAndAnotherFileStartsAtColumnOne) {
  v.Chop = true;
  const std::string wide = WideFile();
  Open({wide, WriteTestFile("other.txt", "other\n")});
  QueueKeyEvent(kRight);
  QueueKeyEvent(kPageDown);
  Run();
  EXPECT_EQ(v.FileNumber, 2);
  EXPECT_EQ(v.Shift, 0);
  EXPECT_EQ(Row(1).substr(0, 6), "other ");
}

// The start of a gzip file.
const std::string kGzipStart("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x57\x01\x00", 18);

TEST_F(ListerOptions, AFileThatMayBeBinaryIsAskedAboutBeforeItShows) {
  constexpr int kWide = 80;
  Open({WriteTestFile("data.gz", kGzipStart)}, kWide);
  Draw();
  EXPECT_TRUE(v.BinaryQuestion);
  const std::string status = Row(kRows);
  EXPECT_EQ(status.substr(0, 1), "\"");
  EXPECT_NE(status.find("data.gz\" bin\xA0ris f\xA0jl lehet. Mutassam? (n, q: nem)"), std::string::npos)
      << status;
  for (int row = 1; row < kRows; ++row) EXPECT_EQ(Row(row), std::string(kWide, ' ')) << row;
  EXPECT_TRUE(MemoryCursorVisible());
  // Any key but n and q shows it.
  ApplyKey(v, Char('x'));
  Draw();
  EXPECT_FALSE(v.BinaryQuestion);
  EXPECT_FALSE(v.Quit);
  EXPECT_EQ(MemoryCell(1, 1).Char, 0x1f);
  EXPECT_EQ(MemoryCell(4, 1).Char, 0);
  EXPECT_EQ(Row(kRows).substr(0, 8), "1/1. lap");
}

TEST_F(ListerOptions, NOrQRefusesTheFile) {
  struct Case {
    std::string Key;
    std::vector<std::string> Files;  // the first is opened
    std::string Keys;                // typed before the answer
    bool Quit;
    int FileShown;
  };
  const std::string bin = WriteTestFile("refused.bin", kGzipStart);
  const std::string one = WriteTestFile("one.txt", "one\n");
  const std::string two = WriteTestFile("two.txt", "two\n");  // never shown
  const std::vector<Case> cases = {
      {"n", {bin}, "", true, 1},
      {"q", {bin}, "", true, 1},
      {"N", {bin, one}, "", false, 2},       // on to the next file
      {"Q", {one, bin, two}, ":n", false, 1},  // back to the one shown before
      {"n", {one, bin}, ":n", false, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i > 0) {
      CloseViewer(v);
      term.End();
    }
    v = TViewer{};
    Open(c.Files);
    for (const char k : c.Keys + c.Key) ApplyKey(v, Char(k));
    Draw();
    EXPECT_EQ(v.Quit, c.Quit) << i;
    EXPECT_FALSE(v.BinaryQuestion) << i;
    if (!c.Quit) {
      EXPECT_EQ(v.FileNumber, c.FileShown) << i;
      EXPECT_EQ(Row(1).substr(0, 4), "one ") << i;
    }
  }
}

TEST_F(ListerOptions, PagedAndCodePage852TextsAreNeverAskedAbout) {
  const std::vector<std::string> texts = {
      "one\r\ntwo\r\n\f\r\nthree\r\n",
      "\x82rv\xA1z\xA0t t\x81k\x94rf\xA3r\xA2g\x82p\r\n\f\r\n\xB5\xD6\xE0\r\n",
      "\x1b[1mbold\x1b[0m\ttab\x1a",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      CloseViewer(v);
      term.End();
    }
    v = TViewer{};
    Open({WriteTestFile("text" + std::to_string(i) + ".page", texts[i])});
    EXPECT_FALSE(v.BinaryQuestion) << i;
  }
}

TEST_F(ListerOptions, AFileAgreedToIsNotAskedAboutAgain) {
  const std::string bin = WriteTestFile("again.bin", kGzipStart);
  Open({bin, WriteTestFile("after.txt", "after\n")});
  for (const char k : std::string("y:n")) ApplyKey(v, Char(k));
  ASSERT_EQ(v.FileNumber, 2);
  ApplyKey(v, Char(':'));
  ApplyKey(v, Char('p'));
  EXPECT_EQ(v.FileNumber, 1);
  EXPECT_FALSE(v.BinaryQuestion);
  // Another file that may be binary is asked about all the same.
  v.Names.push_back(WriteTestFile("other.bin", kGzipStart));
  ApplyKey(v, Char(':'));
  ApplyKey(v, Char('n'));
  ApplyKey(v, Char(':'));
  ApplyKey(v, Char('n'));
  EXPECT_EQ(v.FileNumber, 3);
  EXPECT_TRUE(v.BinaryQuestion);
}

}  // namespace
