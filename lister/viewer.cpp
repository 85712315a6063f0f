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
void ShowPage(TViewer& v, TPageNumber k, std::int32_t top) {
  v.Page = k;
  v.PageText = ReadPageText(v.Index, k);
  v.Top = std::clamp(top, 0, LowestTop(v));
  NoteReadError(v);
}

// StartJob makes job the one under way (in place of any other).
void StartJob(TViewer& v, TJob job) { v.Job = job; }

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
  else if (IsWaiting(v.Index)) v.Message = kTextNotYet;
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

// StepGoToPage finds pages towards the one asked for, then shows it, or says
// that there is none (the last page is shown instead when asked).
TJobState StepGoToPage(TViewer& v, std::uint64_t budget) {
  const TPageNumber n = v.Job.Page;
  FindPages(v.Index, budget, std::max<TPageNumber>(n, 1));
  if (v.Index.Found < n && !v.Index.Complete) return IsWaiting(v.Index) ? TJobState::Waiting : TJobState::Busy;
  const bool orLast = v.Job.OrLast;
  v.Job = {};
  if (n >= 1 && v.Index.Found >= n) {
    ShowPage(v, n, 0);
  } else if (orLast) {
    ShowPage(v, v.Index.Found, 0);
  } else {
    v.Message = std::string(kTextNoSuchPage) + std::to_string(n) + std::string(kTextPageCount) +
                std::to_string(v.Index.Found);
  }
  return TJobState::Done;
}

// StepLastPage finds pages towards the end, then shows the last one.
TJobState StepLastPage(TViewer& v, std::uint64_t budget) {
  if (!FindPages(v.Index, budget)) return IsWaiting(v.Index) ? TJobState::Waiting : TJobState::Busy;
  v.Job = {};
  ShowPage(v, v.Index.Found, 0);
  return TJobState::Done;
}

// RowOfOffset returns the row of the page that holds the byte at offset.
std::int32_t RowOfOffset(const TViewer& v, std::size_t offset) {
  const std::vector<TRowSpan> rows = PageRows(v);
  const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                      [](std::size_t o, const TRowSpan& r) { return o < r.Offset; });
  return static_cast<std::int32_t>(after - rows.begin()) - 1;
}

// StartSearch starts the search for v.Found from the start of page first (a
// page past the last known one: from the end of what is known).
void StartSearch(TViewer& v, TPageNumber first) {
  TJob job{TJobKind::Search, 0, false, 0, false};
  if (FindPage(v.Index, first)) job.At = PageStart(v.Index, first);
  else job.At = v.Index.Complete ? v.Index.End : v.Index.LastStart;
  StartJob(v, job);
}

// NotFound ends the search and says so.
TJobState NotFound(TViewer& v) {
  v.Job = {};
  v.Message = std::string(kTextNotFound) + v.Found;
  NoteReadError(v);
  return TJobState::Done;
}

// PlaceMatch finds the pages up to the match at v.Job.At, then shows the
// match's page with the match on screen; a match that runs past its page's
// text (into the form-feed line or the next page) is none, and the scan goes on.
TJobState PlaceMatch(TViewer& v, std::uint64_t budget) {
  const std::uint64_t at = v.Job.At;
  if (v.Index.LastStart <= at && !v.Index.Complete) {
    FindPages(v.Index, budget);
    if (v.Index.LastStart <= at && !v.Index.Complete) return IsWaiting(v.Index) ? TJobState::Waiting : TJobState::Busy;
  }
  const TPageNumber k = PageHolding(v.Index, at);
  const std::uint64_t inPage = at - PageStart(v.Index, k);
  const std::string text = ReadPageText(v.Index, k);
  if (inPage + v.Found.size() > text.size() || text.compare(inPage, v.Found.size(), v.Found) != 0) {
    v.Job.At = at + 1;
    v.Job.Placing = false;
    return TJobState::Busy;
  }
  v.Job = {};
  ShowPage(v, k, 0);
  const std::int32_t row = RowOfOffset(v, static_cast<std::size_t>(inPage));
  if (row >= TextRows(v)) v.Top = std::min(row, LowestTop(v));
  return TJobState::Done;
}

// StepSearch scans the input's bytes for v.Found from v.Job.At on; a match
// found is then placed on its page.
TJobState StepSearch(TViewer& v, std::uint64_t budget) {
  if (v.Job.Placing) return PlaceMatch(v, budget);
  switch (FindBytes(v.Index, v.Found, v.Job.At, budget)) {
    case TScanEnd::Found: v.Job.Placing = true; return TJobState::Busy;
    case TScanEnd::Spent: return TJobState::Busy;
    case TScanEnd::Waiting: return TJobState::Waiting;
    case TScanEnd::DataEnd: break;
  }
  return NotFound(v);
}

// SearchAgain looks for the last text from the page after the one on screen.
void SearchAgain(TViewer& v) {
  if (v.Found.empty()) v.Message = kTextNothingSearched;
  else StartSearch(v, v.Page + 1);
}

// Reload reads the open file again from its start and goes back to the page
// on screen (the last one when the file has fewer now); a stream is read on.
void Reload(TViewer& v) {
  const std::string& name = v.Names[static_cast<std::size_t>(v.FileNumber - 1)];
  if (v.Index.Source.Input.Kind == TSourceKind::Stream || name == kStandardInputName) {
    ReopenEnd(v.Index);
    ShowPage(v, std::min(v.Page, KnownPageCount(v.Index)), v.Top);
    return;
  }
  TPageIndex fresh;
  const IoError e = OpenPageIndex(fresh, name, TextRows(v));
  if (e != 0) {
    v.Message = std::string(kTextReadError) + std::to_string(e);
    return;
  }
  const TPageNumber page = v.Page;
  ClosePageIndex(v.Index);
  v.Index = std::move(fresh);
  ShowPage(v, 1, 0);
  StartJob(v, {TJobKind::GoToPage, page, true});
}

// StepFollow takes up the input's end again, finds the pages that have come
// and keeps the last one on screen; a file that has become shorter than its
// end seen last is read again from its start. It ends only when stopped.
TJobState StepFollow(TViewer& v, std::uint64_t budget) {
  if (v.Index.Complete) ReopenEnd(v.Index);
  FindPages(v.Index, budget);
  if (!v.Index.Complete && !IsWaiting(v.Index)) return TJobState::Busy;
  if (v.Index.Complete && v.Index.End < v.Job.At) {
    Reload(v);
    v.Job = {TJobKind::Follow, 0, false, 0, false};
    return TJobState::Busy;
  }
  if (v.Index.Complete) v.Job.At = v.Index.End;
  const std::string text = ReadPageText(v.Index, v.Index.Found);
  if (v.Page != v.Index.Found || text != v.PageText) ShowPage(v, v.Index.Found, INT32_MAX);
  return TJobState::Waiting;
}

}  // namespace

// OpenListedFile opens the file's index for the screen's height (on the kept
// stream, when there is one), then swaps it in.
IoError OpenListedFile(TViewer& v, std::int32_t k, bool atEnd) {
  const auto at = static_cast<std::size_t>(k - 1);
  if (v.Streams.size() < v.Names.size()) v.Streams.resize(v.Names.size());
  TPageIndex index;
  if (IsOpen(v.Streams[at])) {
    OpenPageIndexOn(index, std::move(v.Streams[at]), TextRows(v));
  } else {
    const IoError e = OpenPageIndex(index, v.Names[at], TextRows(v));
    if (e != 0) {
      v.Failures.push_back({v.Names[at], e});
      return e;
    }
  }
  CloseViewer(v);
  v.Index = std::move(index);
  v.FileNumber = k;
  v.Job = {};
  ShowPage(v, 1, 0);
  if (atEnd) StartJob(v, {TJobKind::LastPage, 0, false});
  return 0;
}

// CloseViewer hands an input that cannot be opened again by its name (a
// stream, standard input) back to v.Streams, or closes the file.
void CloseViewer(TViewer& v) {
  const bool kept = v.FileNumber >= 1 && (v.Index.Source.Input.Kind == TSourceKind::Stream ||
                                          v.Names[static_cast<std::size_t>(v.FileNumber - 1)] == kStandardInputName);
  if (kept) {
    if (v.Streams.size() < v.Names.size()) v.Streams.resize(v.Names.size());
    v.Streams[static_cast<std::size_t>(v.FileNumber - 1)] = TakeSource(v.Index);
  }
  ClosePageIndex(v.Index);
}

// CloseAllInputs closes the open file, then the kept streams.
void CloseAllInputs(TViewer& v) {
  ClosePageIndex(v.Index);
  for (TSource& s : v.Streams) CloseSource(s);
}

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
    case TCommandKind::LastPage: StartJob(v, {TJobKind::LastPage, 0, false}); break;
    case TCommandKind::GoToPage: StartJob(v, {TJobKind::GoToPage, command.Number, false}); break;
    case TCommandKind::Search: v.Found = command.Text; StartSearch(v, v.Page); break;
    case TCommandKind::SearchAgain: SearchAgain(v); break;
    case TCommandKind::Reload: Reload(v); break;
    case TCommandKind::Follow: StartJob(v, {TJobKind::Follow, 0, false}); break;
    case TCommandKind::Quit: v.Quit = true; break;
  }
}

// ApplyKey starts the key's command and finishes its job.
void ApplyKey(TViewer& v, TKey key) {
  StartKey(v, key);
  FinishJob(v);
}

// StartKey clears the message, then decodes and carries out the key.
void StartKey(TViewer& v, TKey key) {
  v.Message.clear();
  ApplyCommand(v, KeyCommand(v.Entry, key));
}

// StepJob hands the slice to the job's own step.
TJobState StepJob(TViewer& v, std::uint64_t budget) {
  switch (v.Job.Kind) {
    case TJobKind::None: return TJobState::Done;
    case TJobKind::LastPage: return StepLastPage(v, budget);
    case TJobKind::GoToPage: return StepGoToPage(v, budget);
    case TJobKind::Search: return StepSearch(v, budget);
    case TJobKind::Follow: return StepFollow(v, budget);
  }
  return TJobState::Done;
}

// FinishJob steps without a budget until the job no longer has work to do now.
void FinishJob(TViewer& v) {
  while (StepJob(v, UINT64_MAX) == TJobState::Busy) {
  }
}

// StopJob drops the job; following ends without a word.
void StopJob(TViewer& v) {
  if (v.Job.Kind != TJobKind::Follow && v.Job.Kind != TJobKind::None) v.Message = kTextInterrupted;
  v.Job = {};
}

// JobMessage says what the job does and how far it got.
std::string JobMessage(const TViewer& v) {
  switch (v.Job.Kind) {
    case TJobKind::None: return {};
    case TJobKind::Follow: return std::string(kTextFollowing);
    case TJobKind::Search:
      return std::string(kTextSearching) + std::to_string(v.Job.At >> 20) + std::string(kTextMegabytes) +
             std::string(kTextStopKeys);
    case TJobKind::LastPage: case TJobKind::GoToPage: break;
  }
  if (IsWaiting(v.Index)) return std::string(kTextWaitingData);
  return std::string(kTextCounting) + std::to_string(KnownPageCount(v.Index)) + std::string(kTextPage) +
         std::string(kTextStopKeys);
}

// TakeNewBytes reads on past the page on screen when it is the last page
// found, and shows it again when more of it has come.
bool TakeNewBytes(TViewer& v) {
  if (v.FileNumber < 1 || v.Index.Complete || v.Page != KnownPageCount(v.Index)) return false;
  FindPage(v.Index, v.Page + 1);
  const bool counted = v.Index.Complete || KnownPageCount(v.Index) != v.Page;
  std::string text = ReadPageText(v.Index, v.Page);
  if (text == v.PageText) return counted;
  ShowPage(v, v.Page, v.Top);
  return true;
}

// ResizeViewer re-cuts a file paged by the screen's height and keeps the place.
void ResizeViewer(TViewer& v, std::int32_t columns, std::int32_t rows) {
  if (columns == v.Columns && rows == v.Rows) return;
  v.Columns = std::max<std::int32_t>(1, columns);
  v.Rows = std::max<std::int32_t>(1, rows);
  if (v.FileNumber == 0) return;
  const std::uint64_t start = PageStart(v.Index, std::min(v.Page, KnownPageCount(v.Index)));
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
