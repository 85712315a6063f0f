// Drawing the viewer through the console's cells.
#include "lister/drawview.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "lister/messages.h"

namespace {

// FitWidth returns text cut or padded with blanks to width bytes.
std::string FitWidth(std::string text, std::int32_t width) {
  text.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, width)), ' ');
  return text;
}

// DrawRow draws one page row on screen row y: the text, then each run of
// marked bytes over it in the match colours.
void DrawRow(const TScreenRow& row, std::int32_t y, std::int32_t width) {
  DrawTextAt(1, y, FitWidth(row.Text, width), kPageAttribute);
  for (std::size_t i = 0; i < row.Marks.size();) {
    if (row.Marks[i] == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < row.Marks.size() && row.Marks[end] != 0) ++end;
    DrawTextAt(static_cast<int>(i) + 1, y, std::string_view(row.Text).substr(i, end - i), kMatchAttribute);
    i = end;
  }
}

// DrawStatus draws the status line on the bottom row and places the cursor
// after what is being typed, or hides it at the row's start (where a shell
// prompt goes should the program be stopped by a signal).
void DrawStatus(const TViewer& v) {
  std::int32_t cursor = 0;
  DrawTextAt(1, v.Rows, FitWidth(StatusLine(v, cursor), v.Columns), kStatusAttribute);
  GotoXY(std::clamp(cursor, 1, v.Columns), v.Rows);
  ShowConsoleCursor(cursor > 0);
}

}  // namespace

// DrawViewer fills every text row (blank below the page's end), then the status line.
void DrawViewer(const TViewer& v) {
  const std::vector<TScreenRow> rows = VisibleRows(v);
  for (std::int32_t y = 1; y <= TextRows(v); ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    DrawRow(i < rows.size() ? rows[i] : TScreenRow{}, y, v.Columns);
  }
  DrawStatus(v);
  FlushConsoleOutput();
}
