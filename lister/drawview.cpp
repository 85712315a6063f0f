// Drawing the viewer through the console's cells.
#include "lister/drawview.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "lister/helptext.h"
#include "lister/messages.h"
#include "lister/texts.h"

namespace {

// FitWidth returns text cut or padded with blanks to width bytes.
std::string FitWidth(std::string text, std::int32_t width) {
  text.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, width)), ' ');
  return text;
}

// DrawRow draws one page row on screen row y: the glyphs (blanks up to the
// width), then each run of marked columns over them in the match colours.
void DrawRow(const TScreenRow& row, std::int32_t y, std::int32_t width) {
  std::u32string glyphs = row.Glyphs;
  glyphs.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, width)), U' ');
  DrawGlyphsAt(1, y, glyphs, kPageAttribute);
  for (std::size_t i = 0; i < row.Marks.size();) {
    if (row.Marks[i] == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < row.Marks.size() && row.Marks[end] != 0) ++end;
    DrawGlyphsAt(static_cast<int>(i) + 1, y, std::u32string_view(row.Glyphs).substr(i, end - i), kMatchAttribute);
    i = end;
  }
}

// DrawStatus draws the status line on the bottom row and places the cursor
// after what is being typed, or hides it at the row's start (where a shell
// prompt goes should the program be stopped by a signal).
void DrawStatus(const TViewer& v) {
  std::int32_t cursor = 0;
  DrawGlyphsAt(1, v.Rows, StatusLine(v, cursor), kStatusAttribute);
  GotoXY(std::clamp(cursor, 1, v.Columns), v.Rows);
  ShowConsoleCursor(cursor > 0);
}

// DrawHelp draws the help screen's lines over the text rows and its own status line.
void DrawHelp(const TViewer& v) {
  const std::span<const std::string_view> lines = HelpLines();
  for (std::int32_t y = 1; y <= TextRows(v); ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    DrawTextAt(1, y, FitWidth(std::string(i < lines.size() ? lines[i] : ""), v.Columns), kPageAttribute);
  }
  DrawTextAt(1, v.Rows, FitWidth(std::string(kTextHelpStatus), v.Columns), kStatusAttribute);
  GotoXY(1, v.Rows);
  ShowConsoleCursor(false);
  FlushConsoleOutput();
}

}  // namespace

// DrawViewer fills every text row (blank below the page's end), then the status line.
void DrawViewer(const TViewer& v) {
  if (v.Help) {
    DrawHelp(v);
    return;
  }
  const std::vector<TScreenRow> rows = VisibleRows(v);
  for (std::int32_t y = 1; y <= TextRows(v); ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    DrawRow(i < rows.size() ? rows[i] : TScreenRow{}, y, v.Columns);
  }
  DrawStatus(v);
  FlushConsoleOutput();
}
