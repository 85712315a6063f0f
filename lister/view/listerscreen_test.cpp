// The lister's key loop and drawing on the in-memory console: keys go in as
// console key events, the screen's cells come out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_memory.h"
#include "lister/view/drawview.h"
#include "lister/listermain.h"
#include "lister/testing/memoryviewer_testing.h"
#include "lister/testing/testfiles.h"
#include "lister/view/viewer.h"

namespace {

const TKeyEvent kPageDown = PairKey(kVkNext, kScanPageDown);
const TKeyEvent kPageUp = PairKey(kVkPrior, kScanPageUp);
const TKeyEvent kEnd = PairKey(kVkEnd, kScanEnd);
const TKeyEvent kHome = PairKey(kVkHome, kScanHome);
const TKeyEvent kF10 = [] {
  TKeyEvent e;
  e.VirtualKey = kVkF1 + 9;
  e.ScanCode = kScanF10;
  return e;
}();

using ListerScreen = MemoryViewerTest;

// ThreePages returns a .page file of three pages of two lines each.
std::string ThreePages() {
  return WriteTestFile("screen.page", "one a\r\none b\r\n\f\r\ntwo a\r\ntwo b\r\n\f\r\nthree a\r\n");
}

TEST_F(ListerScreen, KeysMoveThroughThePagesOnScreen) {
  Open({ThreePages()});
  struct Step {
    std::vector<TKeyEvent> Events;
    std::string Text;  // typed after the events
    std::string FirstRow;
    std::string StatusStart;
  };
  const std::vector<Step> steps = {
      {{}, "", "one a", "1/3. lap"},
      {{kPageDown}, "", "two a", "2/3. lap"},
      {{kPageUp}, "", "one a", "1/3. lap"},
      {{}, " ", "two a", "2/3. lap"},
      {{}, "\r", "three a", "3/3. lap"},
      {{kPageDown}, "", "three a", "3/3. lap  "},  // the last page stays
      {{kHome}, "", "one a", "1/3. lap"},
      {{kEnd}, "", "three a", "3/3. lap"},
      {{}, "2\r", "two a", "2/3. lap"},
      {{}, "\b", "one a", "1/3. lap"},
      {{}, "/three\r", "three a", "3/3. lap"},
  };
  for (const Step& s : steps) {
    for (const TKeyEvent& e : s.Events) QueueKeyEvent(e);
    QueueKeyText(s.Text);
    Run();
    EXPECT_EQ(Row(1).substr(0, s.FirstRow.size()), s.FirstRow) << s.Text;
    EXPECT_EQ(Row(10).substr(0, s.StatusStart.size()), s.StatusStart) << s.Text;
  }
  EXPECT_EQ(Row(2), std::string(40, ' '));  // the rest of the screen is blank
}

TEST_F(ListerScreen, LeavesOnQAndF10ButNotOnEsc) {
  Open({ThreePages()});
  // Each leaving key ends the loop before the blank after it is read; the
  // next run reads that blank and shows page 2.
  QueueKeyText("q ");
  Run();
  EXPECT_EQ(v.Page, 1);
  Run();
  EXPECT_EQ(v.Page, 2);
  QueueKeyEvent(kHome);
  Run();
  QueueKeyEvent(kF10);
  QueueKeyText(" ");
  Run();
  EXPECT_EQ(v.Page, 1);
  Run();
  EXPECT_EQ(v.Page, 2);
  // Esc begins a two-key command: Esc and a blank is the next page; Esc and
  // a key of no such command (q, Esc) is nothing; the last blank turns a
  // page again, in the same run.
  QueueKeyEvent(kHome);
  QueueKeyText("\x1b \x1bq\x1b\x1b ");
  Run();
  EXPECT_EQ(v.Page, 3);
}

TEST_F(ListerScreen, StatusLineColoursMatchesAndTheCursor) {
  Open({WriteTestFile("colours.page", "find me here\r\n\x1b]2;x\x07 stays\r\n")});
  QueueKeyText("/me\r");
  Run();
  EXPECT_EQ(MemoryCell(1, 10).Attr, kStatusAttribute);
  EXPECT_EQ(MemoryCell(40, 10).Attr, kStatusAttribute);
  EXPECT_EQ(MemoryCell(1, 1).Style, kPageStyle);
  EXPECT_EQ(MemoryCell(6, 1).Attr, kMatchAttribute);
  EXPECT_EQ(MemoryCell(7, 1).Attr, kMatchAttribute);
  EXPECT_EQ(MemoryCell(8, 1).Style, kPageStyle);
  EXPECT_FALSE(MemoryCursorVisible());
  // Control bytes of the file are cells like any other: the escape stays a byte on screen.
  EXPECT_EQ(MemoryCell(1, 2).Char, 27);
  EXPECT_EQ(MemoryCell(6, 2).Char, 7);
  EXPECT_EQ(Row(2).substr(6, 6), " stays");
  // Typing a page number: the cursor follows it on the status line.
  ApplyKey(v, Char('1'));
  ApplyKey(v, Char('2'));
  Draw();
  EXPECT_TRUE(Row(10).starts_with("Lap sz\xA0ma: 12"));
  EXPECT_TRUE(MemoryCursorVisible());
  EXPECT_EQ(MemoryCursorRow(), 10);
  EXPECT_EQ(MemoryCursorCol(), 14);
}

TEST_F(ListerScreen, ResizedScreenIsDrawnForItsNewSize) {
  std::string plain;
  for (int i = 0; i < 60; ++i) plain += "line " + std::to_string(i) + "\n";
  Open({WriteTestFile("resize.txt", plain)});  // nine lines a page
  QueueKeyEvent(kPageDown);
  Run();
  EXPECT_EQ(Row(1).substr(0, 6), "line 9");
  ResizeMemoryScreen(30, 6);  // five lines a page: line 9 is on page 2 (5 to 9)
  Run();
  EXPECT_EQ(v.Columns, 30);
  EXPECT_EQ(Row(1).substr(0, 6), "line 5");
  EXPECT_EQ(Row(5).substr(0, 6), "line 9");
  EXPECT_EQ(Row(6).substr(0, 8), "2/12. la");
  EXPECT_EQ(Row(6).size(), 30u);
}

TEST_F(ListerScreen, PageCountIsFoundWhileNoKeyComes) {
  std::string plain;
  for (int i = 0; i < 50000; ++i) plain += "line " + std::to_string(i) + "\n";  // more than the encoding's probe
  Open({WriteTestFile("count.txt", plain)});
  EXPECT_FALSE(v.Index.Complete);
  TKeyEvent nothing;
  nothing.VirtualKey = kVkShift;  // yields no code: only time passes
  QueueKeyEvent(nothing, 100);
  Run();
  EXPECT_TRUE(v.Index.Complete);
  EXPECT_EQ(Row(10).substr(0, 11), "1/5556. lap");
}

TEST_F(ListerScreen, SeveralFilesShowWhichFileIsOnScreen) {
  const std::string second = WriteTestFile("second.page", "second\r\n");
  Open({ThreePages(), second}, 80);
  QueueKeyEvent(kEnd);
  QueueKeyEvent(kPageDown);
  Run();
  EXPECT_EQ(Row(1).substr(0, 6), "second");
  EXPECT_NE(Row(10).find("(2/2. f\xA0jl)"), std::string::npos);
}

}  // namespace
