// Frames of cells.
#include "console/frame.h"

#include <algorithm>

#include "console/charwidth.h"
#include "console/glyphs.h"
#include "textbasics/codepage.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

void SetFrameSize(TFrame& frame, int columns, int rows, TCell blank) {
  frame.Columns = std::max(columns, 0);
  frame.Rows = std::max(rows, 0);
  frame.Cells.assign(static_cast<std::size_t>(frame.Columns) * frame.Rows, blank);
}

TCell& FrameCell(TFrame& frame, int col, int row) {
  return frame.Cells[static_cast<std::size_t>(row - 1) * frame.Columns + (col - 1)];
}

TCell StyledCell(std::u32string_view cluster, const TTextStyle& style) {
  TCell cell;
  cell.Char = '?';
  cell.Style = style;
  cell.Style.Own = true;
  cell.Glyph = cluster.empty() ? U' ' : cluster[0];
  std::size_t marks = 1;
  // A cluster that starts with a mark shows it on a blank.
  if (CharColumns(cell.Glyph) == 0) {
    cell.Glyph = U' ';
    marks = 0;
  }
  for (int m = 0; m < kCellMarks && marks < cluster.size(); ++m, ++marks) cell.Marks[m] = cluster[marks];
  cell.Width = ClusterColumns(cluster) == 2 ? kWide : kNarrow;
  // A character that a byte shows is kept as that byte, as the screen keeps
  // it, so that a cell drawn either way is the same cell.
  if (const int byte = ByteOfGlyph(cell.Glyph); byte >= 0) {
    cell.Char = static_cast<std::uint8_t>(byte);
    cell.Glyph = 0;
  }
  return cell;
}

std::vector<TCell> TextCells(std::string_view text, const TTextStyle& style) {
  std::u32string cps;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text.substr(i), cp);
    if (length == 0) cp = kReplacementCharacter;
    cps.push_back(cp < 32 || cp == 127 ? ByteCodePoint(static_cast<std::uint8_t>(cp)) : cp);
    i += length == 0 ? 1 : length;
  }
  std::vector<TCell> cells;
  for (std::size_t i = 0; i < cps.size();) {
    std::size_t end = i + 1;
    int ri = 1;
    // A character of no width that joins nothing (a zero-width space) still
    // takes no column: it goes with the character before it.
    while (end < cps.size() && (JoinsCluster(cps[end - 1], cps[end], ri) || CharColumns(cps[end]) == 0)) {
      ++ri;
      ++end;
    }
    const TCell cell = StyledCell(std::u32string_view(cps).substr(i, end - i), style);
    cells.push_back(cell);
    if (cell.Width == kWide) {
      TCell rest = cell;
      rest.Width = kWideRest;
      rest.Glyph = 0;
      rest.Char = ' ';
      std::fill(std::begin(rest.Marks), std::end(rest.Marks), 0);
      cells.push_back(rest);
    }
    i = end;
  }
  return cells;
}

void PutCells(TFrame& frame, int col, int row, const std::vector<TCell>& cells) {
  if (row < 1 || row > frame.Rows) return;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1) continue;
    if (c > frame.Columns) break;
    TCell cell = cells[i];
    const bool cutWide = (cell.Width == kWide && c == frame.Columns) || (cell.Width == kWideRest && c == col);
    if (cutWide) cell = TCell{32, cell.Attr, 0, cell.Style};
    FrameCell(frame, c, row) = cell;
  }
}
