// Rendering the viewer into a frame.
#include "lister/view/drawview.h"

#include <algorithm>
#include <string>

#include "console/glyphs.h"
#include "lister/view/helptext.h"
#include "lister/view/messages.h"
#include "lister/view/pagetext.h"
#include "lister/view/texts.h"

namespace {

// GlyphCell returns the cell of one column's glyph in style, or in attribute
// when style is not the text's own. A glyph that a byte shows is kept as
// that byte, so that a cell drawn either way is the same cell.
TCell GlyphCell(char32_t glyph, const TTextStyle& style, std::uint8_t attribute) {
  const int byte = glyph == kWideRestGlyph ? ' ' : ByteOfGlyph(glyph);
  TCell cell = byte >= 0 ? TCell{static_cast<std::uint8_t>(byte), attribute, 0} : TCell{'?', attribute, glyph};
  if (style.Own) {
    cell.Attr = TCell{}.Attr;
    cell.Style = style;
  }
  if (glyph == kWideRestGlyph) cell.Width = kWideRest;
  return cell;
}

// PutGlyphs puts one glyph a column from column 1 of row y, the rest of the
// row blank, all in attribute (or style when it is the text's own).
void PutGlyphs(TFrame& frame, std::int32_t y, const std::u32string& glyphs, const TTextStyle& style,
               std::uint8_t attribute) {
  std::vector<TCell> cells;
  cells.reserve(static_cast<std::size_t>(frame.Columns));
  for (char32_t g : glyphs) cells.push_back(GlyphCell(g, style, attribute));
  cells.resize(std::max<std::size_t>(cells.size(), static_cast<std::size_t>(frame.Columns)), GlyphCell(U' ', style, attribute));
  PutCells(frame, 1, y, cells);
}

// PutRow puts a page row: its glyphs in their styles with their marks, blank
// up to the width, and the marked columns in the match colours. A wide
// character's second column follows its first.
void PutRow(TFrame& frame, const TScreenRow& row, std::int32_t y) {
  std::vector<TCell> cells;
  cells.reserve(row.Glyphs.size());
  for (std::size_t i = 0; i < row.Glyphs.size(); ++i) {
    const bool marked = i < row.Marks.size() && row.Marks[i] != 0;
    const TTextStyle style = marked ? TTextStyle{} : i < row.Styles.size() ? row.Styles[i] : kPageStyle;
    cells.push_back(GlyphCell(row.Glyphs[i], style, kMatchAttribute));
    if (i + 1 < row.Glyphs.size() && row.Glyphs[i + 1] == kWideRestGlyph) cells.back().Width = kWide;
  }
  for (const auto& [column, marks] : row.Joined) {
    if (column >= cells.size()) continue;
    std::copy_n(marks.begin(), std::min<std::size_t>(marks.size(), kCellMarks), cells[column].Marks);
  }
  cells.resize(std::max<std::size_t>(cells.size(), static_cast<std::size_t>(frame.Columns)),
               GlyphCell(U' ', kPageStyle, kMatchAttribute));
  PutCells(frame, 1, y, cells);
}

// PutStatus puts the status line on the bottom row and places the cursor
// after what is being typed, or hides it at the row's start (where a shell
// prompt goes should the program be stopped by a signal).
void PutStatus(const TViewer& v, TFrame& frame) {
  std::int32_t cursor = 0;
  PutGlyphs(frame, v.Rows, StatusLine(v, cursor), TTextStyle{}, kStatusAttribute);
  frame.CursorCol = std::clamp(cursor, 1, v.Columns);
  frame.CursorRow = v.Rows;
  frame.CursorVisible = cursor > 0;
}

// PutHelp puts the help screen's lines over the text rows and its own status line.
void PutHelp(const TViewer& v, TFrame& frame) {
  const std::vector<std::string> lines = HelpLines();
  for (std::int32_t y = 1; y <= TextRows(v); ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    PutGlyphs(frame, y, TextGlyphs(i < lines.size() ? lines[i] : "", TEncoding::Cp852), kPageStyle, 0);
  }
  PutGlyphs(frame, v.Rows, TextGlyphs(kTextHelpStatus, TEncoding::Cp852), TTextStyle{}, kStatusAttribute);
  frame.CursorCol = 1;
  frame.CursorRow = v.Rows;
  frame.CursorVisible = false;
}

// PutBinaryQuestion puts blank text rows and the question on the status
// line, with the cursor after it.
void PutBinaryQuestion(const TViewer& v, TFrame& frame) {
  std::int32_t cursor = 0;
  PutGlyphs(frame, v.Rows, BinaryQuestionLine(v, cursor), TTextStyle{}, kStatusAttribute);
  frame.CursorCol = std::clamp(cursor, 1, v.Columns);
  frame.CursorRow = v.Rows;
  frame.CursorVisible = true;
}

}  // namespace

void DrawViewer(const TViewer& v, TFrame& frame) {
  SetFrameSize(frame, v.Columns, v.Rows, GlyphCell(U' ', kPageStyle, 0));
  if (v.BinaryQuestion) {
    PutBinaryQuestion(v, frame);
    return;
  }
  if (v.Help) {
    PutHelp(v, frame);
    return;
  }
  const std::vector<TScreenRow> rows = VisibleRows(v);
  for (std::int32_t y = 1; y <= TextRows(v); ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    PutRow(frame, i < rows.size() ? rows[i] : TScreenRow{}, y);
  }
  PutStatus(v, frame);
}
