/*
 * Keeps a grid of cells and applies text to it in two ways: a byte writer that moves the cursor
 * inside the window, and draw functions that place cells directly and leave the cursor alone.
 * Characters from both reach the grid through PutCell, which also widens the row's changed span;
 * clearing and scrolling write whole stretches and mark them themselves. Positions are 1-based,
 * the vectors behind them 0-based. ResizeScreen must give the screen a size before the window can
 * be set or written to.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/glyphs.h"
#include "textbasics/linebreak.h"

namespace {

// The bytes the console writer acts on instead of showing them (kLF and kCR too).
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;

// MarkChanged records that cells from..to of row changed.
void MarkChanged(TScreen& screen, int row, int from, int to) {
  int& first = screen.DirtyFrom[row - 1];
  int& last = screen.DirtyTo[row - 1];
  // Columns start at 1, so 0 can stand for an unchanged row. The old last is then overwritten, not
  // merged, as it may be left from an earlier span.
  if (first == 0) {
    first = from;
    last = to;
    return;
  }
  first = std::min(first, from);
  last = std::max(last, to);
}

// ClampWindow keeps the window and the cursor inside the screen.
void ClampWindow(TScreen& screen) {
  TRect& w = screen.Window;
  // Right and Bottom go first: they are the upper limits for Left and Top, and std::clamp needs a
  // range that is not reversed.
  w.Right = std::clamp(w.Right, 1, screen.Columns);
  w.Bottom = std::clamp(w.Bottom, 1, screen.Rows);
  w.Left = std::clamp(w.Left, 1, w.Right);
  w.Top = std::clamp(w.Top, 1, w.Bottom);
  screen.CursorCol = std::clamp(screen.CursorCol, 1, screen.Columns);
  screen.CursorRow = std::clamp(screen.CursorRow, 1, screen.Rows);
}

// WrapAndScroll moves a cursor right of the window to the start of the next
// row, then scrolls while the cursor is below the window.
void WrapAndScroll(TScreen& screen, std::uint8_t attr) {
  if (screen.CursorCol > screen.Window.Right) {
    screen.CursorCol = screen.Window.Left;
    ++screen.CursorRow;
  }
  // One pass is enough after a line feed, but a cursor set further below takes one scroll per row.
  while (screen.CursorRow > screen.Window.Bottom) {
    ScrollWindowUp(screen, attr);
    --screen.CursorRow;
  }
}

// WriteOneByte applies one byte of the console writer.
void WriteOneByte(TScreen& screen, std::uint8_t b, std::uint8_t attr) {
  switch (b) {
    case kBell:
      break;
    case kBackspace:
      if (screen.CursorCol > screen.Window.Left) --screen.CursorCol;
      break;
    case kLF:
      ++screen.CursorRow;
      break;
    case kCR:
      screen.CursorCol = screen.Window.Left;
      break;
    default:
      PutCell(screen, screen.CursorCol, screen.CursorRow, TCell{b, attr});
      ++screen.CursorCol;
      break;
  }
  // Wrapping follows each byte rather than waiting for the next: "abcd" in a window 4 wide leaves
  // the cursor at column 1 of the next row.
  WrapAndScroll(screen, attr);
}

}  // namespace

void ResizeScreen(TScreen& screen, int columns, int rows, TCell fill) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // At an unchanged size fill is not used and nothing is marked.
  if (columns == screen.Columns && rows == screen.Rows) return;
  // A cell's index depends on the row length, so the cells are copied to a new grid: going from 6
  // columns to 3, the second row's start moves from index 6 to 3.
  std::vector<TCell> cells(static_cast<size_t>(columns) * rows, fill);
  for (int r = 0; r < std::min(rows, screen.Rows); ++r) {
    for (int c = 0; c < std::min(columns, screen.Columns); ++c) {
      cells[static_cast<size_t>(r) * columns + c] = screen.Cells[static_cast<size_t>(r) * screen.Columns + c];
    }
  }
  screen.Cells = std::move(cells);
  screen.Columns = columns;
  screen.Rows = rows;
  // The spans must have the new row count before MarkAllChanged indexes them.
  screen.DirtyFrom.assign(rows, 0);
  screen.DirtyTo.assign(rows, 0);
  MarkAllChanged(screen);
  ClampWindow(screen);
}

TCell& CellAt(TScreen& screen, int col, int row) {
  // On 5 columns, (3, 2) is index 1 * 5 + 2 = 7. Nothing is checked here.
  return screen.Cells[static_cast<size_t>(row - 1) * screen.Columns + (col - 1)];
}

void PutCell(TScreen& screen, int col, int row, TCell cell) {
  if (col < 1 || col > screen.Columns || row < 1 || row > screen.Rows) return;
  CellAt(screen, col, row) = cell;
  MarkChanged(screen, row, col, col);
}

void MarkAllChanged(TScreen& screen) {
  for (int row = 1; row <= screen.Rows; ++row) MarkChanged(screen, row, 1, screen.Columns);
}

bool TrySetWindow(TScreen& screen, int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || left > right || top > bottom) return false;
  if (right > screen.Columns || bottom > screen.Rows) return false;
  screen.Window = TRect{left, top, right, bottom};
  screen.CursorCol = left;
  screen.CursorRow = top;
  return true;
}

void ClearWindow(TScreen& screen, std::uint8_t attr) {
  const TRect& w = screen.Window;
  for (int row = w.Top; row <= w.Bottom; ++row) {
    std::fill_n(&CellAt(screen, w.Left, row), w.Right - w.Left + 1, TCell{32, attr});
    MarkChanged(screen, row, w.Left, w.Right);
  }
  screen.CursorCol = w.Left;
  screen.CursorRow = w.Top;
}

void ScrollWindowUp(TScreen& screen, std::uint8_t attr) {
  const TRect& w = screen.Window;
  const int width = w.Right - w.Left + 1;
  // Going from the top down, each row is copied before it is overwritten. A window of one row
  // skips the loop and is only blanked.
  for (int row = w.Top; row < w.Bottom; ++row) {
    std::copy_n(&CellAt(screen, w.Left, row + 1), width, &CellAt(screen, w.Left, row));
    MarkChanged(screen, row, w.Left, w.Right);
  }
  std::fill_n(&CellAt(screen, w.Left, w.Bottom), width, TCell{32, attr});
  MarkChanged(screen, w.Bottom, w.Left, w.Right);
}

void WriteBytes(TScreen& screen, std::string_view bytes, std::uint8_t attr) {
  for (unsigned char b : bytes) WriteOneByte(screen, b, attr);
}

void WriteEcho(TScreen& screen, std::string_view bytes, std::uint8_t attr) {
  for (unsigned char b : bytes) {
    // After "abcd" in a window 4 wide, an 8 goes from column 1 back to column 4 of the row above,
    // onto the d. In the window's top left cell it falls through to WriteOneByte, which leaves the
    // cursor there.
    if (b == kBackspace && screen.CursorCol == screen.Window.Left && screen.CursorRow > screen.Window.Top) {
      screen.CursorCol = screen.Window.Right;
      --screen.CursorRow;
      continue;
    }
    WriteOneByte(screen, b, attr);
  }
}

// GlyphCell stores a character a byte shows as that byte, so that a cell
// drawn from its byte or from its glyph is the same cell.
TCell GlyphCell(char32_t cp, std::uint8_t attr) {
  const int b = ByteOfGlyph(cp);
  if (b >= 0) return TCell{static_cast<std::uint8_t>(b), attr, 0};
  // The nonzero Glyph is what gets shown; '?' only fills the byte's place.
  return TCell{'?', attr, cp};
}

void DrawGlyphRun(TScreen& screen, int col, int row, std::u32string_view glyphs, std::uint8_t attr) {
  if (row < 1 || row > screen.Rows) return;
  for (char32_t cp : glyphs) {
    if (col > screen.Columns) break;
    // Left of column 1 PutCell drops the cell but col still advances, so a run from column 0 loses
    // its first character.
    PutCell(screen, col, row, GlyphCell(cp, attr));
    ++col;
  }
}

void DrawStyledGlyphRun(TScreen& screen, int col, int row, std::u32string_view glyphs, const TTextStyle& style) {
  if (row < 1 || row > screen.Rows) return;
  for (char32_t cp : glyphs) {
    if (col > screen.Columns) break;
    // The look comes from style, so the attribute is just a new cell's default.
    TCell cell = GlyphCell(cp, TCell{}.Attr);
    cell.Style = style;
    PutCell(screen, col, row, cell);
    ++col;
  }
}

void DrawRun(TScreen& screen, int col, int row, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > screen.Rows) return;
  for (unsigned char b : text) {
    if (col > screen.Columns) break;
    // Control bytes are stored as cells here: a 10 moves nothing.
    PutCell(screen, col, row, TCell{b, attr});
    ++col;
  }
}
