#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// MakeScreen returns a screen of columns x rows filled with fill in attribute 7,
// with the whole screen as window and nothing marked changed.
TScreen MakeScreen(int columns, int rows, char fill = '.') {
  TScreen s;
  ResizeScreen(s, columns, rows, TCell{static_cast<std::uint8_t>(fill), 0x07});
  s.Window = TRect{1, 1, columns, rows};
  std::fill(s.DirtyFrom.begin(), s.DirtyFrom.end(), 0);
  return s;
}

// Rows returns the screen's characters, one line per row.
std::string Rows(TScreen& s) {
  std::string text;
  for (int row = 1; row <= s.Rows; ++row) {
    for (int col = 1; col <= s.Columns; ++col) text += static_cast<char>(CellAt(s, col, row).Char);
    text += '\n';
  }
  return text;
}

TEST(ConsoleWriter, ControlBytesMoveTheCursorInsideTheWindow) {
  TScreen s = MakeScreen(6, 3);
  ASSERT_TRUE(TrySetWindow(s, 2, 1, 5, 3));
  WriteBytes(s, "ab\x07", 0x07);  // 7: nothing
  EXPECT_EQ(s.CursorCol, 4);
  WriteBytes(s, "\b\b\b\b", 0x07);  // 8 stops at the window's left column
  EXPECT_EQ(s.CursorCol, 2);
  WriteBytes(s, "xy\n", 0x07);  // 10 keeps the column
  EXPECT_EQ(s.CursorCol, 4);
  EXPECT_EQ(s.CursorRow, 2);
  WriteBytes(s, "\rz", 0x07);  // 13 goes to the window's left column
  EXPECT_EQ(Rows(s), ".xy...\n.z....\n......\n");
}

TEST(ConsoleWriter, ZeroTabAndFormFeedAreStoredAsCharacters) {
  TScreen s = MakeScreen(5, 1);
  WriteBytes(s, std::string("\0\t\x0c", 3), 0x1E);
  EXPECT_EQ(CellAt(s, 1, 1), (TCell{0, 0x1E}));
  EXPECT_EQ(CellAt(s, 2, 1), (TCell{9, 0x1E}));
  EXPECT_EQ(CellAt(s, 3, 1), (TCell{12, 0x1E}));
  EXPECT_EQ(s.CursorCol, 4);
}

TEST(ConsoleWriter, FullRowWrapsAtOnceSoCrLfLeavesTheNextRowEmpty) {
  TScreen s = MakeScreen(4, 4);
  WriteBytes(s, "abcd", 0x07);
  EXPECT_EQ(s.CursorCol, 1);
  EXPECT_EQ(s.CursorRow, 2);
  WriteBytes(s, "\r\n", 0x07);
  EXPECT_EQ(s.CursorRow, 3);
  WriteBytes(s, "efghi", 0x07);
  EXPECT_EQ(Rows(s), "abcd\n....\nefgh\ni...\n");
}

TEST(ConsoleWriter, ScrollingMovesOnlyTheWindowAndBlanksItsBottomRow) {
  TScreen s = MakeScreen(5, 4, '#');
  ASSERT_TRUE(TrySetWindow(s, 2, 2, 4, 3));
  WriteBytes(s, "abc", 0x70);
  EXPECT_EQ(Rows(s), "#####\n#abc#\n#####\n#####\n");
  // "def" fills the last row: the wrap below the window scrolls at once.
  WriteBytes(s, "defgh", 0x70);
  EXPECT_EQ(Rows(s), "#####\n#def#\n#gh #\n#####\n");
  WriteBytes(s, "\r\n", 0x70);
  EXPECT_EQ(Rows(s), "#####\n#gh #\n#   #\n#####\n");
  EXPECT_EQ(CellAt(s, 3, 3).Attr, 0x70);
  EXPECT_EQ(CellAt(s, 1, 3).Attr, 0x07);
  EXPECT_EQ(s.CursorRow, 3);
  EXPECT_EQ(s.CursorCol, 2);
}

TEST(ConsoleWriter, MarksExactlyTheCellsItTouched) {
  TScreen s = MakeScreen(10, 3);
  s.CursorCol = 4;
  s.CursorRow = 2;
  WriteBytes(s, "xyz", 0x07);
  EXPECT_EQ(s.DirtyFrom, (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(s.DirtyTo[1], 6);
}

TEST(TextWindow, RefusedRectanglesChangeNothing) {
  struct Case {
    int Left, Top, Right, Bottom;
  };
  const Case refused[] = {
      {5, 1, 4, 3},   // left > right
      {1, 3, 4, 2},   // top > bottom
      {1, 1, 11, 5},  // right past the screen
      {1, 1, 10, 6},  // bottom past the screen
      {0, 1, 4, 4},   // column 0 is not on the screen
      {1, 0, 4, 4},   // row 0 is not on the screen
  };
  for (const Case& c : refused) {
    TScreen s = MakeScreen(10, 5);
    ASSERT_TRUE(TrySetWindow(s, 2, 2, 3, 3));
    s.CursorCol = 3;
    EXPECT_FALSE(TrySetWindow(s, c.Left, c.Top, c.Right, c.Bottom)) << c.Left << "," << c.Top;
    EXPECT_EQ(s.Window.Left, 2);
    EXPECT_EQ(s.Window.Bottom, 3);
    EXPECT_EQ(s.CursorCol, 3);
  }
  TScreen s = MakeScreen(10, 5);
  EXPECT_TRUE(TrySetWindow(s, 3, 2, 10, 5));
  EXPECT_EQ(s.CursorCol, 3);
  EXPECT_EQ(s.CursorRow, 2);
}

TEST(TextWindow, ClearingTouchesOnlyTheWindow) {
  TScreen s = MakeScreen(5, 3, '#');
  ASSERT_TRUE(TrySetWindow(s, 2, 2, 4, 3));
  s.CursorCol = 4;
  ClearWindow(s, 0x70);
  EXPECT_EQ(Rows(s), "#####\n#   #\n#   #\n");
  EXPECT_EQ(CellAt(s, 2, 2).Attr, 0x70);
  EXPECT_EQ(CellAt(s, 5, 2).Attr, 0x07);
  EXPECT_EQ(s.CursorCol, 2);
  EXPECT_EQ(s.CursorRow, 2);
}

TEST(ScreenSize, ResizeKeepsCellsAndPullsWindowAndCursorInside) {
  TScreen s = MakeScreen(6, 4);
  WriteBytes(s, "abcdef", 0x07);
  s.CursorCol = 6;
  s.CursorRow = 4;
  ResizeScreen(s, 3, 2, TCell{32, 0x07});
  EXPECT_EQ(Rows(s), "abc\n...\n");
  EXPECT_EQ(s.Window.Right, 3);
  EXPECT_EQ(s.Window.Bottom, 2);
  EXPECT_EQ(s.CursorCol, 3);
  EXPECT_EQ(s.CursorRow, 2);
  // Writing after the shrink stays on the screen: x wraps at once and scrolls.
  WriteBytes(s, "xyzuvw", 0x07);
  EXPECT_EQ(Rows(s), "yzu\nvw \n");
}

TEST(DrawRun, CutsAtTheRightEdgeAndLeavesTheCursor) {
  TScreen s = MakeScreen(5, 2);
  DrawRun(s, 3, 2, "abcdef", 0x1F);
  DrawRun(s, 1, 3, "off the screen", 0x1F);
  EXPECT_EQ(Rows(s), ".....\n..abc\n");
  EXPECT_EQ(CellAt(s, 5, 2).Attr, 0x1F);
  EXPECT_EQ(s.CursorCol, 1);
  EXPECT_EQ(s.CursorRow, 1);
}

}  // namespace

namespace {

TEST(DrawGlyphRun, CharactersAByteShowsBecomeThatByteOthersKeepTheirGlyph) {
  TScreen s;
  ResizeScreen(s, 6, 2, TCell{});
  DrawGlyphRun(s, 2, 1, U"\u00E1\u263A\u20ACxyz", 0x1E);
  EXPECT_EQ(CellAt(s, 2, 1), (TCell{0xA0, 0x1E, 0}));   // á: code page 852 byte 160
  EXPECT_EQ(CellAt(s, 3, 1), (TCell{1, 0x1E, 0}));      // the glyph of byte 1
  EXPECT_EQ(CellAt(s, 4, 1), (TCell{'?', 0x1E, U'\u20AC'}));
  EXPECT_EQ(CellAt(s, 6, 1), (TCell{'y', 0x1E, 0}));    // cut at the right edge
  EXPECT_EQ(s.CursorCol, 1);
}

}  // namespace
