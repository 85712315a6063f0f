// The viewer's commands, its screen rows and its status line.
#include "lister/viewer.h"

#include <algorithm>
#include <utility>

#include "lister/messages.h"
#include "lister/texts.h"

namespace {

// PageRows returns the screen rows of the page on screen.
std::vector<TRowSpan> PageRows(const TViewer& v) { return LayOutRows(v.PageText, v.Columns); }

// LowestTop returns the greatest Top that still fills the screen.
std::int32_t LowestTop(const TViewer& v) {
  const auto rows = static_cast<std::int32_t>(PageRows(v).size());
  return std::max<std::int32_t>(0, rows - TextRows(v));
}

// NoteReadError sets the message when the file could not be read.
void NoteReadError(TViewer& v) {
  if (v.Index.Source.Error != 0) v.Message = std::string(kTextReadError) + std::to_string(v.Index.Source.Error);
}

// ShowPage puts page k of the open file on screen from row top (clamped).
void ShowPage(TViewer& v, std::int32_t k, std::int32_t top) {
  v.Page = k;
  v.PageText = ReadPageText(v.Index, k);
  v.Top = std::clamp(top, 0, LowestTop(v));
  NoteReadError(v);
}

// ShowLastPage finds every page of the open file and shows the last one.
void ShowLastPage(TViewer& v) { ShowPage(v, FindAllPages(v.Index), 0); }

// OpenNeighbour opens the nearest file after (step 1) or before (step -1) the
// open one that opens; returns false when there is none.
bool OpenNeighbour(TViewer& v, std::int32_t step) {
  const auto count = static_cast<std::int32_t>(v.Names.size());
  for (std::int32_t k = v.FileNumber + step; k >= 1 && k <= count; k += step) {
    if (OpenListedFile(v, k, step < 0) == 0) return true;
  }
  return false;
}

// GoToNextPage shows the next page, or the next file's first page; on the
// last page of the last file nothing moves.
void GoToNextPage(TViewer& v) {
  if (FindPage(v.Index, v.Page + 1)) ShowPage(v, v.Page + 1, 0);
  else if (!OpenNeighbour(v, 1)) v.Message = kTextLastPage;
}

// GoToPreviousPage shows the previous page, or the previous file's last page.
void GoToPreviousPage(TViewer& v) {
  if (v.Page > 1) ShowPage(v, v.Page - 1, 0);
  else if (!OpenNeighbour(v, -1)) v.Message = kTextFirstPage;
}

// MoveDown scrolls a tall page down by rows, or goes on to the next page when
// its end is on screen.
void MoveDown(TViewer& v, std::int32_t rows) {
  const std::int32_t lowest = LowestTop(v);
  if (v.Top < lowest) v.Top = std::min(v.Top + rows, lowest);
  else GoToNextPage(v);
}

// MoveUp scrolls a tall page up by rows, or goes back to the previous page
// when its start is on screen.
void MoveUp(TViewer& v, std::int32_t rows) {
  if (v.Top > 0) v.Top = std::max(v.Top - rows, 0);
  else GoToPreviousPage(v);
}

// GoToPage shows page n, or says that there is none.
void GoToPage(TViewer& v, std::int32_t n) {
  if (n >= 1 && FindPage(v.Index, n)) {
    ShowPage(v, n, 0);
    return;
  }
  v.Message = std::string(kTextNoSuchPage) + std::to_string(n) + std::string(kTextPageCount) +
              std::to_string(FindAllPages(v.Index));
}

// RowOfOffset returns the row of the page that holds the byte at offset.
std::int32_t RowOfOffset(const TViewer& v, std::size_t offset) {
  const std::vector<TRowSpan> rows = PageRows(v);
  const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                      [](std::size_t o, const TRowSpan& r) { return o < r.Offset; });
  return static_cast<std::int32_t>(after - rows.begin()) - 1;
}

// SearchFrom shows the first page from page first on that holds v.Found, with
// its first match on screen; says so when no page does.
void SearchFrom(TViewer& v, std::int32_t first) {
  for (std::int32_t k = first; FindPage(v.Index, k); ++k) {
    const std::string text = ReadPageText(v.Index, k);
    const std::size_t at = text.find(v.Found);
    if (at == std::string::npos) continue;
    ShowPage(v, k, 0);
    const std::int32_t row = RowOfOffset(v, at);
    if (row >= TextRows(v)) v.Top = std::min(row, LowestTop(v));
    return;
  }
  v.Message = std::string(kTextNotFound) + v.Found;
  NoteReadError(v);
}

// SearchAgain looks for the last text from the page after the one on screen.
void SearchAgain(TViewer& v) {
  if (v.Found.empty()) v.Message = kTextNothingSearched;
  else SearchFrom(v, v.Page + 1);
}

}  // namespace

// OpenListedFile opens the file's index for the screen's height, then swaps it in.
IoError OpenListedFile(TViewer& v, std::int32_t k, bool atEnd) {
  TPageIndex index;
  const IoError e = OpenPageIndex(index, v.Names[static_cast<std::size_t>(k - 1)], TextRows(v));
  if (e != 0) return e;
  CloseViewer(v);
  v.Index = std::move(index);
  v.FileNumber = k;
  if (atEnd) ShowLastPage(v);
  else ShowPage(v, 1, 0);
  return 0;
}

// CloseViewer closes the open file's index.
void CloseViewer(TViewer& v) { ClosePageIndex(v.Index); }

// TextRows returns the screen's height less the status line, at least 1.
std::int32_t TextRows(const TViewer& v) { return std::max<std::int32_t>(1, v.Rows - 1); }

// LayOutRows walks the lines and cuts each into rows of width bytes.
std::vector<TRowSpan> LayOutRows(std::string_view text, std::int32_t width) {
  const std::size_t w = static_cast<std::size_t>(std::max<std::int32_t>(1, width));
  std::vector<TRowSpan> rows;
  std::size_t offset = 0;
  for (std::string_view line : SplitLines(text)) {
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    const std::size_t end = start + line.size();
    offset = start;
    do {
      const std::size_t n = std::min(w, end - offset);
      rows.push_back({offset, n, start, end});
      offset += n;
    } while (offset < end);
  }
  return rows;
}

namespace {

// MarkMatches sets the marks of the row's bytes that lie in a match of found
// within the row's line (matches may overlap).
void MarkMatches(std::string_view text, const TRowSpan& span, std::string_view found, std::string& marks) {
  const std::size_t m = found.size();
  const std::size_t from = span.Offset >= span.LineStart + m ? span.Offset - m + 1 : span.LineStart;
  const std::size_t to = std::min(span.LineEnd, span.Offset + span.Length + m - 1);
  const std::string_view part = text.substr(from, to - from);
  for (std::size_t at = part.find(found); at != std::string_view::npos; at = part.find(found, at + 1)) {
    const std::size_t begin = std::max(from + at, span.Offset);
    const std::size_t end = std::min(from + at + m, span.Offset + span.Length);
    for (std::size_t i = begin; i < end; ++i) marks[i - span.Offset] = 1;
  }
}

}  // namespace

// VisibleRows takes the page's rows from Top, as many as the screen holds.
std::vector<TScreenRow> VisibleRows(const TViewer& v) {
  const std::vector<TRowSpan> spans = PageRows(v);
  std::vector<TScreenRow> rows;
  const auto first = static_cast<std::size_t>(v.Top);
  const std::size_t last = std::min(spans.size(), first + static_cast<std::size_t>(TextRows(v)));
  for (std::size_t i = first; i < last; ++i) {
    const TRowSpan& span = spans[i];
    TScreenRow row{v.PageText.substr(span.Offset, span.Length), std::string(span.Length, '\0')};
    if (!v.Found.empty()) MarkMatches(v.PageText, span, v.Found, row.Marks);
    rows.push_back(std::move(row));
  }
  return rows;
}

// ApplyCommand moves through the pages and files, or searches, or leaves.
void ApplyCommand(TViewer& v, const TCommand& command) {
  switch (command.Kind) {
    case TCommandKind::None: break;
    case TCommandKind::NextPage: MoveDown(v, TextRows(v)); break;
    case TCommandKind::PreviousPage: MoveUp(v, TextRows(v)); break;
    case TCommandKind::RowDown: MoveDown(v, 1); break;
    case TCommandKind::RowUp: MoveUp(v, 1); break;
    case TCommandKind::FirstPage: ShowPage(v, 1, 0); break;
    case TCommandKind::LastPage: ShowLastPage(v); break;
    case TCommandKind::GoToPage: GoToPage(v, command.Number); break;
    case TCommandKind::Search: v.Found = command.Text; SearchFrom(v, v.Page); break;
    case TCommandKind::SearchAgain: SearchAgain(v); break;
    case TCommandKind::Quit: v.Quit = true; break;
  }
}

// ApplyKey clears the message, then decodes and carries out the key.
void ApplyKey(TViewer& v, TKey key) {
  v.Message.clear();
  ApplyCommand(v, KeyCommand(v.Entry, key));
}

// ResizeViewer re-cuts a file paged by the screen's height and keeps the place.
void ResizeViewer(TViewer& v, std::int32_t columns, std::int32_t rows) {
  if (columns == v.Columns && rows == v.Rows) return;
  v.Columns = std::max<std::int32_t>(1, columns);
  v.Rows = std::max<std::int32_t>(1, rows);
  if (v.FileNumber == 0) return;
  const std::uint64_t start = PageStart(v.Index, v.Page);
  if (SetLinesPerPage(v.Index, TextRows(v))) ShowPage(v, PageHolding(v.Index, start), 0);
  else v.Top = std::clamp(v.Top, 0, LowestTop(v));
}

// StatusLine puts together the entry, or the place, the name and the keys.
std::string StatusLine(const TViewer& v, std::int32_t& cursorColumn) {
  if (v.Entry.Kind != TEntryKind::None) {
    std::string line(v.Entry.Kind == TEntryKind::PageNumber ? kTextGoToPage : kTextSearch);
    line += v.Entry.Text;
    cursorColumn = static_cast<std::int32_t>(line.size()) + 1;
    return line;
  }
  cursorColumn = 0;
  std::string line = std::to_string(v.Page) + "/";
  line += v.Index.Complete ? std::to_string(KnownPageCount(v.Index)) : "?";
  line += std::string(kTextPage) + "  ";
  // Which file of several comes before the name, which may be long.
  if (v.Names.size() > 1) {
    line += "(" + std::to_string(v.FileNumber) + "/" + std::to_string(v.Names.size()) + std::string(kTextFile) + ")  ";
  }
  if (v.FileNumber >= 1) line += NameForScreen(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]);
  line += "  ";
  line += v.Message.empty() ? std::string(kTextKeys) : v.Message;
  return line;
}
