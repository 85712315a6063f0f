// A frame: the whole screen as cells of user-perceived characters, with the
// cursor, built by a program from its state and presented by the terminal
// core at once.
#pragma once

#include <string_view>
#include <vector>

#include "console/cell.h"

// TFrame is one screenful: Columns x Rows cells, row by row, and the cursor.
struct TFrame {
  int Columns = 0;
  int Rows = 0;
  std::vector<TCell> Cells;
  int CursorCol = 1;
  int CursorRow = 1;
  bool CursorVisible = false;
};

// SetFrameSize makes frame columns x rows cells of blank.
void SetFrameSize(TFrame& frame, int columns, int rows, TCell blank);

// FrameCell returns the cell at (col, row), 1-based; it must be on the frame.
TCell& FrameCell(TFrame& frame, int col, int row);

// TextCells returns the cells that show text (UTF-8) in style: each
// user-perceived character in one cell, or two for a wide one (the second
// kWideRest); a control character as its glyph.
std::vector<TCell> TextCells(std::string_view text, const TTextStyle& style);

// PutCells copies cells into row from column col on, cut at the right edge;
// a wide character that would not fit whole is left out, and the rest of the
// row is blank.
void PutCells(TFrame& frame, int col, int row, const std::vector<TCell>& cells);

// StyledCell returns the cell of one cluster (its first character and its
// marks) in style, with its width.
TCell StyledCell(std::u32string_view cluster, const TTextStyle& style);
