// Drawing the viewer through the console's cells.
#include "lister/drawview.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "lister/helptext.h"
#include "lister/messages.h"
#include "lister/pagetext.h"
#include "lister/texts.h"

namespace {

std::string FitWidth(std::string text, std::int32_t width) {
  text.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, width)), ' ');
  return text;
}

// DrawStyledRuns draws glyphs from column 1 of row y, each run of columns of
// one style in it.
void DrawStyledRuns(const std::u32string& glyphs, const std::vector<TTextStyle>& styles, std::int32_t y) {
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t end = i + 1;
    while (end < glyphs.size() && styles[end] == styles[i]) ++end;
    DrawStyledGlyphsAt(static_cast<int>(i) + 1, y, std::u32string_view(glyphs).substr(i, end - i), styles[i]);
    i = end;
  }
}

// DrawRow draws the glyphs, blank up to the width, then the marked columns in the match colours.
void DrawRow(const TScreenRow& row, std::int32_t y, std::int32_t width) {
  std::u32string glyphs = row.Glyphs;
  glyphs.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, width)), U' ');
  std::vector<TTextStyle> styles = row.Styles;
  styles.resize(glyphs.size(), kPageStyle);
  DrawStyledRuns(glyphs, styles, y);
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
    const std::string line = FitWidth(std::string(i < lines.size() ? lines[i] : ""), v.Columns);
    DrawStyledGlyphsAt(1, y, TextGlyphs(line, TEncoding::Cp852), kPageStyle);
  }
  DrawTextAt(1, v.Rows, FitWidth(std::string(kTextHelpStatus), v.Columns), kStatusAttribute);
  GotoXY(1, v.Rows);
  ShowConsoleCursor(false);
  PresentConsoleFrame();
}

// DrawBinaryQuestion draws blank text rows and the question on the status
// line, with the cursor after it.
void DrawBinaryQuestion(const TViewer& v) {
  for (std::int32_t y = 1; y <= TextRows(v); ++y) DrawRow(TScreenRow{}, y, v.Columns);
  std::int32_t cursor = 0;
  DrawGlyphsAt(1, v.Rows, BinaryQuestionLine(v, cursor), kStatusAttribute);
  GotoXY(cursor, v.Rows);
  ShowConsoleCursor(true);
  PresentConsoleFrame();
}

}  // namespace

void DrawViewer(const TViewer& v) {
  if (v.BinaryQuestion) {
    DrawBinaryQuestion(v);
    return;
  }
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
  PresentConsoleFrame();
}
