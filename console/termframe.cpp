#include "console/termframe.h"

#include <algorithm>

#include "console/glyphs.h"

namespace {

// AppendNumber appends n in decimal.
void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// MoveTo appends the cursor move to (col, row).
void MoveTo(TTermFrame& frame, int col, int row) {
  frame.Out += "\x1b[";
  AppendNumber(frame.Out, row);
  frame.Out += ';';
  AppendNumber(frame.Out, col);
  frame.Out += 'H';
  frame.CursorCol = col;
  frame.CursorRow = row;
}

// SendCell appends one cell at (col, row), with a move and colours as needed.
void SendCell(TTermFrame& frame, int col, int row, TCell cell) {
  if (frame.CursorCol != col || frame.CursorRow != row) MoveTo(frame, col, row);
  if (frame.Attr != cell.Attr) {
    frame.Out += AttributeSgr(cell.Attr);
    frame.Attr = cell.Attr;
  }
  if (cell.Glyph != 0) AppendUtf8(frame.Out, cell.Glyph);
  else frame.Out += ByteGlyph(cell.Char);
  // After the last column the terminal waits to wrap: its position is unclear.
  frame.CursorCol = col < frame.Columns ? col + 1 : 0;
}

}  // namespace

void ResizeFrame(TTermFrame& frame, int columns, int rows) {
  frame.Columns = columns;
  frame.Rows = rows;
  frame.Shown.assign(static_cast<size_t>(columns) * rows, TCell{});
  frame.Known.assign(static_cast<size_t>(columns) * rows, 0);
  ForgetFrame(frame);
}

void ForgetFrame(TTermFrame& frame) {
  std::fill(frame.Known.begin(), frame.Known.end(), 0);
  frame.CursorCol = 0;
  frame.CursorRow = 0;
  frame.Attr = -1;
}

void EraseFrame(TTermFrame& frame, TCell blank) {
  ForgetFrame(frame);
  frame.Out += "\x1b[0m\x1b[2J";
  std::fill(frame.Shown.begin(), frame.Shown.end(), blank);
  std::fill(frame.Known.begin(), frame.Known.end(), 1);
}

void FrameCells(TTermFrame& frame, int col, int row, const TCell* cells, int count) {
  if (row < 1 || row > frame.Rows) return;
  for (int i = 0; i < count; ++i) {
    const int c = col + i;
    if (c < 1) continue;
    if (c > frame.Columns) break;
    const size_t at = static_cast<size_t>(row - 1) * frame.Columns + (c - 1);
    if (frame.Known[at] && frame.Shown[at] == cells[i]) continue;
    SendCell(frame, c, row, cells[i]);
    frame.Shown[at] = cells[i];
    frame.Known[at] = 1;
  }
}

void FrameCursor(TTermFrame& frame, int col, int row) {
  if (frame.CursorCol != col || frame.CursorRow != row) MoveTo(frame, col, row);
}

int PcToAnsiColour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

std::string AttributeSgr(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const int fgCode = (fg & 8 ? 90 : 30) + PcToAnsiColour(fg & 7);
  std::string sgr = "\x1b[0;";
  AppendNumber(sgr, fgCode);
  sgr += ';';
  AppendNumber(sgr, 40 + PcToAnsiColour(bg));
  sgr += 'm';
  return sgr;
}

std::string StreamText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b == 10) {
      out += '\n';
    } else if (b != 7 && b != 8 && b != 13) {
      out += ByteGlyph(b);
    }
  }
  return out;
}
