// The screen model: a grid of cells with a text window, a cursor and a record
// of which cells changed since they were last shown. The console writer, the
// clearing and the scrolling work here, with no terminal behind them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/backend.h"

// TScreen is the console's screen buffer and its text window and cursor.
struct TScreen {
  int Columns = 0;
  int Rows = 0;
  std::vector<TCell> Cells;     // row by row, Columns * Rows
  std::vector<int> DirtyFrom;   // per row: first changed column, 0 for none
  std::vector<int> DirtyTo;     // per row: last changed column
  TRect Window;
  int CursorCol = 1;
  int CursorRow = 1;
};

// ResizeScreen gives the screen a new size, keeping the cells that still fit
// (new cells are blanks in fill); the window and cursor are kept inside it.
// A screen that changes size is marked changed as a whole.
void ResizeScreen(TScreen& screen, int columns, int rows, TCell fill);

// CellAt returns the cell at (col, row), which must lie on the screen.
TCell& CellAt(TScreen& screen, int col, int row);

// PutCell stores cell at (col, row) and marks it changed; positions off the
// screen are passed over.
void PutCell(TScreen& screen, int col, int row, TCell cell);

// MarkAllChanged marks every cell as changed.
void MarkAllChanged(TScreen& screen);

// TrySetWindow makes the rectangle the window and moves the cursor to its top
// left cell; returns false, changing nothing, when it is empty, starts at 0 or
// reaches past the screen.
bool TrySetWindow(TScreen& screen, int left, int top, int right, int bottom);

// ClearWindow fills the window with blanks in attr and moves the cursor to its
// top left cell.
void ClearWindow(TScreen& screen, std::uint8_t attr);

// ScrollWindowUp moves the window's rows up by one; its bottom row becomes
// blanks in attr. Cells outside the window do not move.
void ScrollWindowUp(TScreen& screen, std::uint8_t attr);

// WriteBytes runs the console writer over bytes: 7 nothing, 8 left within the
// window, 10 down, 13 to the window's left column, any other byte into the cell
// at the cursor in attr; wrapping and scrolling inside the window.
void WriteBytes(TScreen& screen, std::string_view bytes, std::uint8_t attr);

// WriteEcho is WriteBytes for the line editor's echo, which may span rows:
// an 8 in the window's left column moves to the window's right column on the
// row above (within the window), so that the cursor follows the edit
// position back across a wrap.
void WriteEcho(TScreen& screen, std::string_view bytes, std::uint8_t attr);

// GlyphCell returns the cell that shows character cp in attr: the byte whose
// glyph cp is, or cp itself.
TCell GlyphCell(char32_t cp, std::uint8_t attr);

// DrawGlyphRun puts one character of glyphs into each cell from (col, row) in
// attr, cut at the right edge of the screen; cursor and window stay.
void DrawGlyphRun(TScreen& screen, int col, int row, std::u32string_view glyphs, std::uint8_t attr);

// DrawStyledGlyphRun is DrawGlyphRun for cells in a text's own style.
void DrawStyledGlyphRun(TScreen& screen, int col, int row, std::u32string_view glyphs, const TTextStyle& style);

// DrawRun puts text into the cells from (col, row) in attr, cut at the right
// edge of the screen; cursor and window stay.
void DrawRun(TScreen& screen, int col, int row, std::string_view text, std::uint8_t attr);
