// The viewer's layout: how the page on screen becomes screen rows.
#include "lister/view/viewer.h"

#include <algorithm>
#include <utility>

#include "lister/input/binary.h"
#include "lister/search/search.h"
#include "lister/view/messages.h"
#include "lister/view/pagetext.h"
#include "lister/view/sgrtext.h"
#include "lister/view/statusline.h"
#include "lister/view/texts.h"
#include "lister/view/viewer_parts.h"

namespace {

// Turns the page text into rows of byte ranges, then turns the rows on screen into glyphs, match
// marks and colour styles. PageRows keeps the ranges in the viewer's cache, and the scrolling
// limits, offset lookups and drawing all read them from there. VisibleRows takes the rows from
// Top, marks matches by byte, and lets RowGlyphs widen those marks to columns. Wrapping and
// drawing measure characters, tabs and colour escapes separately, so a change to one must be
// matched in the other.
TLayout LayoutOf(const TViewer& v) { return {v.RawColours, v.Chop}; }

}  // namespace

// The reference points into the viewer's cache, so a later call that lays the page out again
// replaces the rows behind it. The text itself is not compared: a changed PageText is noticed only
// through PageVersion.
const std::vector<TRowSpan>& PageRows(const TViewer& v) {
  TRowCache& cache = v.RowCache;
  const TLayout layout = LayoutOf(v);
  if (!cache.Valid || cache.PageVersion != v.PageVersion || cache.Columns != v.Columns ||
      cache.Encoding != v.Encoding || cache.Layout.RawColours != layout.RawColours ||
      cache.Layout.Chop != layout.Chop) {
    cache.Rows = LayOutRows(v.PageText, v.Columns, v.Encoding, layout);
    cache.Valid = true;
    cache.PageVersion = v.PageVersion;
    cache.Columns = v.Columns;
    cache.Encoding = v.Encoding;
    cache.Layout = layout;
  }
  return cache.Rows;
}

std::int32_t LowestTop(const TViewer& v) {
  const auto rows = static_cast<std::int32_t>(PageRows(v).size());
  // With 100 rows and 24 on screen the result is 76; a page shorter than the screen gives 0.
  return std::max<std::int32_t>(0, rows - TextRows(v));
}

std::int32_t RowOfOffset(const TViewer& v, std::size_t offset) {
  const std::vector<TRowSpan>& rows = PageRows(v);
  // Finds the first row starting after offset and steps back one. With rows starting at 0, 80 and
  // 160, offset 80 gives row 1. An offset in a line break belongs to the row before it, and a page
  // without rows gives -1.
  const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                      [](std::size_t o, const TRowSpan& r) { return o < r.Offset; });
  return static_cast<std::int32_t>(after - rows.begin()) - 1;
}

std::int32_t TextRows(const TViewer& v) { return std::max<std::int32_t>(1, v.Rows - 1); }

// The first character of a row always fits, so every row moves on.
std::vector<TRowSpan> LayOutRows(std::string_view text, std::int32_t width, TEncoding encoding, TLayout layout) {
  const std::size_t w = static_cast<std::size_t>(std::max<std::int32_t>(1, width));
  std::vector<TRowSpan> rows;
  for (std::string_view line : SplitLines(text)) {
    // The lines are views into text, so subtracting the pointers gives the line's byte offset in
    // the page.
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    const std::size_t end = start + line.size();
    if (layout.Chop) {
      rows.push_back({start, line.size(), start, end});
      continue;
    }
    std::size_t offset = start;
    // The body runs before the test so that an empty line still gets a row, of length 0.
    do {
      const std::size_t rowStart = offset;
      std::size_t column = 0;
      while (offset < end && column < w) {
        // An escape takes bytes of the row but no columns, so it never uses up width.
        const std::size_t escape = layout.RawColours ? SgrLength(line, offset - start) : 0;
        if (escape > 0) {
          offset += escape;
          continue;
        }
        const TShownCharacter c = ShownCharacterAt(text, offset, encoding);
        const std::size_t columns = c.Stray ? kStrayColumns : c.Columns;
        // At width 10, a two-column character at column 9 would reach 11 and starts the next row.
        // The test for column > 0 lets a character wider than the screen have a row to itself;
        // without it the loop would not advance.
        if (column > 0 && column + columns > w) break;  // a stray byte's four columns, a wide character's two, stay together
        column = text[offset] == '\t' ? std::min(w, (column / kTabWidth + 1) * kTabWidth) : column + columns;
        offset += c.Length;
      }
      rows.push_back({rowStart, offset - rowStart, start, end});
    } while (offset < end);
  }
  return rows;
}

namespace {

// MarkMatches sets the marks of the row's bytes that lie in a match of found
// within the row's line (matches may overlap).
void MarkMatches(std::string_view text, const TRowSpan& span, std::string_view found, std::string& marks) {
  const std::size_t m = found.size();
  // A match may begin up to m - 1 bytes before the row: for m = 3 and a row at 10, the search
  // starts at 8. Adding m to LineStart, rather than subtracting it from Offset, keeps the unsigned
  // test from wrapping. The pattern must not be empty.
  const std::size_t from = span.Offset >= span.LineStart + m ? span.Offset - m + 1 : span.LineStart;
  const std::size_t to = std::min(span.LineEnd, span.Offset + span.Length + m - 1);
  const std::string_view part = text.substr(from, to - from);
  // Going on from at + 1 finds overlapping matches, so "aa" marks all three bytes of "aaa".
  for (std::size_t at = part.find(found); at != std::string_view::npos; at = part.find(found, at + 1)) {
    const std::size_t begin = std::max(from + at, span.Offset);
    const std::size_t end = std::min(from + at + m, span.Offset + span.Length);
    for (std::size_t i = begin; i < end; ++i) marks[i - span.Offset] = 1;
  }
}

}  // namespace

// The glyph count so far serves as the current column. A null style shows escapes as ordinary
// characters; otherwise they are left out and *style is updated, ending as the style the line's
// next row begins with.
TScreenRow RowGlyphs(std::string_view text, const TRowSpan& span, const std::string& byteMarks, TEncoding encoding,
                     std::size_t width, TTextStyle* style) {
  TScreenRow row;
  const std::string_view line = text.substr(0, span.LineEnd);
  for (std::size_t i = span.Offset; i < span.Offset + span.Length;) {
    const std::size_t escape = style != nullptr ? SgrLength(line, i) : 0;
    if (escape > 0) {
      ApplySgr(line.substr(i, escape), *style);
      i += escape;
      continue;
    }
    const TShownCharacter c = ShownCharacterAt(text, i, encoding);
    const std::size_t n = std::min(c.Length, span.Offset + span.Length - i);
    // One marked byte marks the whole character, even when the match covers only part of its
    // bytes.
    const char mark = std::string_view(byteMarks).substr(i - span.Offset, n).find('\1') != std::string_view::npos ? 1 : 0;
    const std::size_t stop = std::min(width, (row.Glyphs.size() / kTabWidth + 1) * kTabWidth);
    std::size_t columns = 0;
    if (text[i] == '\t') {
      // At least one blank is added even when stop is not past the current column, which also
      // keeps the subtraction from going below zero.
      columns = std::max(stop, row.Glyphs.size() + 1) - row.Glyphs.size();
      row.Glyphs.append(columns, U' ');
    } else {
      // The joined marks are filed under the column their base character is about to take, so this
      // must come before AppendShown lengthens Glyphs.
      if (c.Length > c.BaseLength) row.Joined.emplace_back(row.Glyphs.size(), ShownMarks(text, i, c));
      columns = AppendShown(row.Glyphs, c, static_cast<unsigned char>(text[i]));
    }
    // Marks, and Styles when in use, get one element per column added, staying as long as Glyphs;
    // CutColumns relies on this.
    row.Marks.append(columns, mark);
    if (style != nullptr) row.Styles.insert(row.Styles.end(), columns, *style);
    i += n;
  }
  return row;
}

namespace {

// StyleAt returns the style in force at byte offset of its line: the line's
// colour escapes before it applied in order.
TTextStyle StyleAt(std::string_view text, std::size_t lineStart, std::size_t offset) {
  // Each line starts from the terminal's own colours; nothing is carried over from the line
  // before.
  TTextStyle style = kTerminalColours;
  const std::string_view line = text.substr(0, offset);
  for (std::size_t i = lineStart; i < offset;) {
    const std::size_t escape = SgrLength(line, i);
    if (escape > 0) ApplySgr(line.substr(i, escape), style);
    i += escape > 0 ? escape : 1;
  }
  return style;
}

TScreenRow CutColumns(const TScreenRow& row, std::size_t first, std::size_t count) {
  TScreenRow cut;
  if (first >= row.Glyphs.size()) return cut;
  const std::size_t n = std::min(count, row.Glyphs.size() - first);
  cut.Glyphs = row.Glyphs.substr(first, n);
  cut.Marks = row.Marks.substr(first, n);
  // Styles is empty when the row was drawn without colours, and then stays empty in the cut.
  if (!row.Styles.empty()) cut.Styles.assign(row.Styles.begin() + first, row.Styles.begin() + first + n);
  for (const auto& [column, marks] : row.Joined) {
    // Columns are counted anew from the cut: with first at 40, marks on column 45 move to column
    // 5.
    if (column >= first && column < first + n) cut.Joined.emplace_back(column - first, marks);
  }
  return cut;
}

}  // namespace

// VisibleRows takes the page's rows from Top, as many as the screen holds. A
// line's style is carried from row to row; only the first row on screen of
// a line looks back to the line's start for it. A cut line is laid out
// whole, its tabs unbounded, then cut to the screen's columns from Shift.
std::vector<TScreenRow> VisibleRows(const TViewer& v) {
  const std::vector<TRowSpan>& spans = PageRows(v);
  std::vector<TScreenRow> rows;
  const TPattern pattern = SearchPattern(v);
  // Matches are searched in this text but placed by the row's offsets in PageText, so both must
  // have the same byte positions.
  const std::string matchText = pattern.Bytes.empty() ? std::string() : PatternText(v.PageText, pattern);
  const auto first = static_cast<std::size_t>(v.Top);
  const std::size_t last = std::min(spans.size(), first + static_cast<std::size_t>(TextRows(v)));
  const auto columns = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  TTextStyle style = kTerminalColours;
  for (std::size_t i = first; i < last; ++i) {
    const TRowSpan& span = spans[i];
    std::string byteMarks(span.Length, '\0');
    if (!pattern.Bytes.empty() && !v.HideMarks) MarkMatches(matchText, span, pattern.Bytes, byteMarks);
    // Later rows of a line need no rescan, since RowGlyphs left style as it stood at the end of
    // the row before.
    if (v.RawColours && (i == first || span.LineStart != spans[i - 1].LineStart)) {
      style = StyleAt(v.PageText, span.LineStart, span.Offset);
    }
    TTextStyle* carried = v.RawColours ? &style : nullptr;
    if (!v.Chop) {
      rows.push_back(RowGlyphs(v.PageText, span, byteMarks, v.Encoding, columns, carried));
      continue;
    }
    const TScreenRow whole = RowGlyphs(v.PageText, span, byteMarks, v.Encoding, SIZE_MAX, carried);
    rows.push_back(CutColumns(whole, static_cast<std::size_t>(v.Shift), columns));
  }
  return rows;
}

// Draws every row of the page without a width limit, uncached, so the cost grows with the page.
// With cut lines this measures whole lines. The style serves only to keep escapes out of the
// count, so restarting it for each row does not affect the width.
std::size_t WidestRow(const TViewer& v) {
  std::size_t widest = 0;
  for (const TRowSpan& span : PageRows(v)) {
    TTextStyle style = kTerminalColours;
    const std::string byteMarks(span.Length, '\0');
    const TScreenRow row = RowGlyphs(v.PageText, span, byteMarks, v.Encoding, SIZE_MAX, v.RawColours ? &style : nullptr);
    widest = std::max(widest, row.Glyphs.size());
  }
  return widest;
}
