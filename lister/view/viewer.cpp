// The viewer's commands, its screen rows and its status line.
#include "lister/view/viewer.h"

#include <algorithm>
#include <utility>

#include "lister/input/binary.h"
#include "lister/view/messages.h"
#include "lister/view/pagetext.h"
#include "lister/view/sgrtext.h"
#include "lister/search/search.h"
#include "lister/view/statusline.h"
#include "lister/view/texts.h"

namespace {

TLayout LayoutOf(const TViewer& v) { return {v.RawColours, v.Chop}; }

// TLaidOutPage is a page's text as last laid out, how, and its rows.
// PageRows returns the screen rows of the page on screen, laid out again
// only when the page's text or its layout changed since.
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

// LowestTop returns the greatest Top that still fills the screen.
std::int32_t LowestTop(const TViewer& v) {
  const auto rows = static_cast<std::int32_t>(PageRows(v).size());
  return std::max<std::int32_t>(0, rows - TextRows(v));
}

std::int32_t RowOfOffset(const TViewer& v, std::size_t offset) {
  const std::vector<TRowSpan>& rows = PageRows(v);
  const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                      [](std::size_t o, const TRowSpan& r) { return o < r.Offset; });
  return static_cast<std::int32_t>(after - rows.begin()) - 1;
}

void NoteReadError(TViewer& v) {
  if (ReadError(v.Index) == 0) return;
  v.Message = std::string(kTextReadError) + std::to_string(ReadError(v.Index));
  v.ReadFailed = true;
}

// ShowPage puts page k of the open file on screen from row top (clamped).
// When the pages are cut again meanwhile, the page that now holds the start
// of the page on screen is shown instead, from the row that holds it.
void ShowPage(TViewer& v, TPageNumber k, std::int32_t top) {
  std::string text = ReadPageText(v.Index, k);
  const bool recut = v.Index.Recuts != v.RecutsSeen;
  const std::uint64_t place = v.PageOffset;
  if (recut) {
    v.RecutsSeen = v.Index.Recuts;
    k = PageHolding(v.Index, place);
    text = ReadPageText(v.Index, k);
  }
  v.Page = k;
  v.PageText = std::move(text);
  ++v.PageVersion;
  v.PageOffset = k <= v.Index.Found ? PageStart(v.Index, k) : 0;
  if (recut) top = RowOfOffset(v, static_cast<std::size_t>(place - std::min(place, v.PageOffset)));
  v.PageWhole = k < v.Index.Found || v.Index.Complete;
  v.Top = std::clamp(top, 0, LowestTop(v));
  NoteReadError(v);
}

// TakeRecut shows the page that holds the place on screen once the pages
// were cut again.
void TakeRecut(TViewer& v) {
  if (v.FileNumber >= 1 && v.Index.Recuts != v.RecutsSeen) ShowPage(v, v.Page, 0);
}

// StreamStalled returns true when a job's walk waits on a stream that has sent
// nothing since the walk last waited (a look at the keys ago); else notes
// what it has sent.
bool StreamStalled(TViewer& v) {
  const std::uint64_t sent = KeptBytes(v.Index);
  if (v.Job.Stalled && v.Job.Sent == sent) return true;
  v.Job.Stalled = true;
  v.Job.Sent = sent;
  return false;
}

// ShowArrivedEnd shows the end of what a stream has sent, and that more may come.
void ShowArrivedEnd(TViewer& v) {
  v.Job = {};
  ShowPage(v, v.Index.Found, INT32_MAX);
  v.Message = kTextMoreMayCome;
}

void StartJob(TViewer& v, TJob job) { v.Job = job; }

// OpenNeighbour opens the nearest file after (step 1) or before (step -1) the
// open one that opens, at its first page or (atEnd) its last; returns false
// when there is none.
bool OpenNeighbour(TViewer& v, std::int32_t step, bool atEnd) {
  const auto count = static_cast<std::int32_t>(v.Names.size());
  for (std::int32_t k = v.FileNumber + step; k >= 1 && k <= count; k += step) {
    if (OpenListedFile(v, k, atEnd) == 0) return true;
  }
  return false;
}

// GoToNextPage shows the next page, or the next file's first page; on the
// last page of the last file nothing moves.
void GoToNextPage(TViewer& v) {
  if (FindPage(v.Index, v.Page + 1)) ShowPage(v, v.Page + 1, 0);
  else if (IsWaiting(v.Index)) v.Message = kTextNotYet;
  else if (!OpenNeighbour(v, 1, false)) v.Message = kTextLastPage;
}

// GoToPreviousPage shows the previous page, or the previous file's last page.
void GoToPreviousPage(TViewer& v) {
  if (v.Page > 1) ShowPage(v, v.Page - 1, 0);
  else if (!OpenNeighbour(v, -1, true)) v.Message = kTextFirstPage;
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
  if (v.Index.Found < n && !v.Index.Complete) {
    if (!IsWaiting(v.Index)) return TJobState::Busy;
    if (!StreamStalled(v)) return TJobState::Waiting;
    ShowArrivedEnd(v);
    return TJobState::Done;
  }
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
  if (!FindPages(v.Index, budget)) {
    if (!IsWaiting(v.Index)) return TJobState::Busy;
    if (!StreamStalled(v)) return TJobState::Waiting;
    ShowArrivedEnd(v);
    return TJobState::Done;
  }
  v.Job = {};
  ShowPage(v, v.Index.Found, 0);
  return TJobState::Done;
}

TScreenRow RowGlyphs(std::string_view text, const TRowSpan& span, const std::string& byteMarks, TEncoding encoding,
                     std::size_t width, TTextStyle* style);

// ShowMatch shows page k with the row that holds the byte at offset on
// screen; with cut lines, moved sideways as far as needed to show the
// match's first column, by whole half screens.
void ShowMatch(TViewer& v, TPageNumber k, std::size_t offset) {
  ShowPage(v, k, 0);
  const std::int32_t row = RowOfOffset(v, offset);
  if (row >= TextRows(v)) v.Top = std::min(row, LowestTop(v));
  if (!v.Chop || row < 0) return;
  const TRowSpan line = PageRows(v)[static_cast<std::size_t>(row)];
  const TRowSpan before{line.Offset, offset - line.Offset, line.LineStart, line.LineEnd};
  TTextStyle style = kTerminalColours;
  const std::size_t column =
      RowGlyphs(v.PageText, before, std::string(before.Length, '\0'), v.Encoding, SIZE_MAX, v.RawColours ? &style : nullptr)
          .Glyphs.size();
  const auto half = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns / 2));
  const auto shift = static_cast<std::size_t>(v.Shift);
  if (column < shift || column >= shift + static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns))) {
    v.Shift = static_cast<std::int32_t>(std::min<std::size_t>(column / half * half, INT32_MAX / 2));
  }
}

// SearchPattern returns v.Found made ready for the open file's bytes.
TPattern SearchPattern(const TViewer& v) { return MakeSearchPattern(v.Found, v.Encoding, v.IgnoreCase); }

// PageTextEnd returns where the text of page k (found) ends, before its
// form-feed line.
std::uint64_t PageTextEnd(TViewer& v, TPageNumber k) { return PageStart(v.Index, k) + ReadPageText(v.Index, k).size(); }

// StartSearch starts the search for v.Found at page first, towards the last
// page or (backward) the first: forwards from the page's start (a page past
// the last known one: from the end of what is known), backwards from the end
// of its text (a page before the first: from the input's end).
void StartSearch(TViewer& v, TPageNumber first, bool backward) {
  if (SearchPattern(v).Lacking) {
    v.Message = kTextSearchLeftOut;
    return;
  }
  TJob job{TJobKind::Search, 0, false, 0, false};
  job.Backward = backward;
  if (backward && first < 1) {
    job.Wrapped = true;
    job.ToEnd = true;
  } else if (backward) {
    job.At = PageTextEnd(v, std::min(first, KnownPageCount(v.Index)));
  } else if (FindPage(v.Index, first)) {
    job.At = PageStart(v.Index, first);
  } else {
    job.At = v.Index.Complete ? v.Index.End : v.Index.LastStart;
  }
  job.Origin = job.At;
  StartJob(v, job);
}

// NotFound ends the search and says so.
TJobState NotFound(TViewer& v) {
  v.Job = {};
  v.Message = std::string(kTextNotFound) + ShownSearchText(v.Found);
  NoteReadError(v);
  return TJobState::Done;
}

// WrapSearch goes on from the input's other end once the scan has reached
// one end; a scan that has come round already found nothing.
TJobState WrapSearch(TViewer& v) {
  if (v.Job.Wrapped || (!v.Job.Backward && v.Job.Origin == 0)) return NotFound(v);
  v.Job.Wrapped = true;
  v.Job.ToEnd = v.Job.Backward;
  v.Job.At = 0;
  return TJobState::Busy;
}

// PlaceMatch finds the pages up to the match at v.Job.At, then shows the
// match's page with the match on screen; a match that runs past its page's
// text (into the form-feed line or the next page) is none, and the scan goes on.
TJobState PlaceMatch(TViewer& v, std::uint64_t budget, const TPattern& pattern) {
  const std::uint64_t at = v.Job.At;
  if (v.Index.LastStart <= at && !v.Index.Complete) {
    FindPages(v.Index, budget);
    if (v.Index.LastStart <= at && !v.Index.Complete) return IsWaiting(v.Index) ? TJobState::Waiting : TJobState::Busy;
  }
  const TPageNumber k = PageHolding(v.Index, at);
  const std::uint64_t inPage = at - PageStart(v.Index, k);
  v.Job.Placing = false;
  if (!MatchesAt(ReadPageText(v.Index, k), static_cast<std::size_t>(inPage), pattern)) {
    // Backwards, the next match must start before this one.
    v.Job.At = v.Job.Backward ? at + pattern.Bytes.size() - 1 : at + 1;
    return TJobState::Busy;
  }
  const bool wrapped = v.Job.Wrapped;
  const bool backward = v.Job.Backward;
  v.Job = {};
  ShowMatch(v, k, static_cast<std::size_t>(inPage));
  if (wrapped) v.Message = backward ? kTextWrappedToEnd : kTextWrappedToStart;
  return TJobState::Done;
}

// StepSearch scans the input's bytes for v.Found from v.Job.At on (or back),
// having found the input's end first when a backward search starts there; a
// match found is then placed on its page. Once wrapped, the scan ends where
// it began.
TJobState StepSearch(TViewer& v, std::uint64_t budget) {
  const TPattern pattern = SearchPattern(v);
  if (pattern.Bytes.empty()) return NotFound(v);
  if (v.Job.Placing) return PlaceMatch(v, budget, pattern);
  if (v.Job.ToEnd) {
    if (!FindPages(v.Index, budget)) return IsWaiting(v.Index) ? TJobState::Waiting : TJobState::Busy;
    v.Job.ToEnd = false;
    v.Job.At = v.Index.End;
  }
  const std::uint64_t m = pattern.Bytes.size();
  TScanEnd end = TScanEnd::DataEnd;
  if (v.Job.Backward) {
    const std::uint64_t floor = !v.Job.Wrapped ? 0 : v.Job.Origin - std::min(v.Job.Origin, m - 1);
    end = FindBytesBack(v.Index, pattern.Bytes, v.Job.At, budget, floor, pattern.Fold);
  } else {
    const std::uint64_t limit = v.Job.Wrapped ? v.Job.Origin : UINT64_MAX;
    end = FindBytes(v.Index, pattern.Bytes, v.Job.At, budget, limit, pattern.Fold);
  }
  switch (end) {
    case TScanEnd::Found: v.Job.Placing = true; return TJobState::Busy;
    case TScanEnd::Spent: return TJobState::Busy;
    case TScanEnd::Waiting: return TJobState::Waiting;
    case TScanEnd::DataEnd: break;
  }
  if (ReadError(v.Index) != 0) return NotFound(v);
  return WrapSearch(v);
}

// Search starts a new search for text from the page on screen, or for an
// empty text the last one's again, from the next page in the direction given.
// A text that cannot stand in the open file (a character code page 852
// lacks) is not searched for, nor kept as the last one.
void Search(TViewer& v, const std::string& text, bool backward) {
  if (text.empty() && v.Found.empty()) {
    v.Message = kTextNothingSearched;
    return;
  }
  if (!text.empty() && MakeSearchPattern(text, v.Encoding, v.IgnoreCase).Lacking) {
    v.Message = kTextSearchLeftOut;
    return;
  }
  v.SearchBackward = backward;
  if (text.empty()) {
    StartSearch(v, v.Page + (backward ? -1 : 1), backward);
    return;
  }
  v.Found = text;
  v.HideMarks = false;
  StartSearch(v, v.Page, backward);
}

// SearchAgain looks for the last text from the next page in the last
// search's direction, or (reverse) against it.
void SearchAgain(TViewer& v, bool reverse) {
  if (v.Found.empty()) {
    v.Message = kTextNothingSearched;
    return;
  }
  const bool backward = v.SearchBackward != reverse;
  StartSearch(v, v.Page + (backward ? -1 : 1), backward);
}

TSourceChange ChangeOfOpenFile(const TViewer& v) {
  const std::string& name = v.Names[static_cast<std::size_t>(v.FileNumber - 1)];
  return InputChange(v.Index, name == kStandardInputName ? std::string_view() : std::string_view(name));
}

// Reload reads the open file again from its start and goes back to the page
// on screen (the last one when the file has fewer now); a stream is read on.
// A standard input that has become shorter is read again from its start, as
// it cannot be opened again; a file that has become shorter or was replaced
// says so. Returns false when the file did not open again (the message says
// why, and the pages stay).
bool Reload(TViewer& v) {
  const std::string& name = v.Names[static_cast<std::size_t>(v.FileNumber - 1)];
  const bool standardInput = name == kStandardInputName;
  const TSourceChange change = ChangeOfOpenFile(v);
  if (IsStream(v.Index) || (standardInput && change == TSourceChange::None)) {
    ReopenEnd(v.Index);
    ShowPage(v, std::min(v.Page, KnownPageCount(v.Index)), v.Top);
    return true;
  }
  TPageIndex fresh;
  if (standardInput) {
    OpenPageIndexOn(fresh, TakeSource(v.Index), TextRows(v));
  } else if (const IoError e = OpenPageIndex(fresh, name, TextRows(v)); e != 0) {
    v.Message = std::string(kTextReadError) + std::to_string(e);
    v.ReadFailed = true;
    return false;
  }
  const TPageNumber page = v.Page;
  ClosePageIndex(v.Index);
  v.Index = std::move(fresh);
  v.RecutsSeen = 0;
  ShowPage(v, 1, 0);
  StartJob(v, {TJobKind::GoToPage, page, true});
  if (change == TSourceChange::Shrunk) v.Message = kTextShrunk;
  if (change == TSourceChange::Replaced) v.Message = kTextReplaced;
  return true;
}

// StepFollow takes up the input's end again, finds the pages that have come
// and keeps the last one on screen; a file that has become shorter than what
// was read of it, or that another file has replaced under its name, is read
// again from its start (while the new one does not open, the open one is
// followed). It ends only when stopped.
TJobState StepFollow(TViewer& v, std::uint64_t budget) {
  if (ChangeOfOpenFile(v) != TSourceChange::None && Reload(v)) {
    v.Job = {TJobKind::Follow, 0, false};
    return TJobState::Busy;
  }
  if (v.Index.Complete) ReopenEnd(v.Index);
  FindPages(v.Index, budget);
  if (!v.Index.Complete && !IsWaiting(v.Index)) return TJobState::Busy;
  const std::string text = ReadPageText(v.Index, v.Index.Found);
  if (v.Page != v.Index.Found || text != v.PageText) ShowPage(v, v.Index.Found, INT32_MAX);
  return TJobState::Waiting;
}

// PlaceText returns the page's number and the count of pages ("?" while not
// all are found).
std::string PlaceText(const TViewer& v) {
  return std::to_string(v.Page) + "/" + (v.Index.Complete ? std::to_string(KnownPageCount(v.Index)) : "?") +
         std::string(kTextPage);
}

// RowsText returns, for a page taller than the screen, the rows on screen
// ("sor 21-44/60"); else nothing.
std::string RowsText(const TViewer& v) {
  const auto rows = static_cast<std::int32_t>(PageRows(v).size());
  if (rows <= TextRows(v)) return {};
  const std::int32_t last = std::min(rows, v.Top + TextRows(v));
  return std::string(kTextRows) + std::to_string(v.Top + 1) + "-" + std::to_string(last) + "/" + std::to_string(rows);
}

// PlaceOnPageText returns RowsText, and with cut lines the column shown
// first ("oszlop 41").
std::string PlaceOnPageText(const TViewer& v) {
  std::string text = RowsText(v);
  if (!v.Chop) return text;
  if (!text.empty()) text += "  ";
  return text + std::string(kTextColumn) + std::to_string(v.Shift + 1);
}

// ShowPosition puts the place, the byte offset of the first row on screen
// (and the file's size once known) and the file's name into the message; the
// name comes last, as the part a short line may leave out.
void ShowPosition(TViewer& v) {
  const std::vector<TRowSpan>& rows = PageRows(v);
  const std::size_t within = static_cast<std::size_t>(v.Top) < rows.size() ? rows[static_cast<std::size_t>(v.Top)].Offset : 0;
  const std::string shown = RowsText(v);
  v.Message = PlaceText(v) + (shown.empty() ? "" : "  " + shown) + "  " + std::string(kTextBytes) +
              std::to_string(PageStart(v.Index, v.Page) + within) + "/" +
              (v.Index.Complete ? std::to_string(v.Index.End) : "?") + "  " +
              NameForScreen(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]);
}

// SwitchEncoding reads the file in the other encoding from now on.
void SwitchEncoding(TViewer& v) {
  v.Encoding = v.Encoding == TEncoding::Utf8 ? TEncoding::Cp852 : TEncoding::Utf8;
  v.EncodingChosen = true;
  v.Top = std::clamp(v.Top, 0, LowestTop(v));
}

// ChangeFile opens the next (step 1) or previous (step -1) file at its first page.
void ChangeFile(TViewer& v, std::int32_t step) {
  if (!OpenNeighbour(v, step, false)) v.Message = step > 0 ? kTextLastFile : kTextFirstFile;
}

// GuessFileEncoding guesses from the input's first kEncodingProbeBytes, as
// far as they have come (a character cut off at the sample's end counts).
// It reads them in parts of kFirstReadBytes, the first of which the window
// holds when the file has just been opened: the window's fresh memory is
// not all touched before the first page shows.
TEncoding GuessFileEncoding(TPageIndex& index) {
  TEncodingGuess guess;
  std::string read;
  std::size_t at = 0;
  while (at < kEncodingProbeBytes && !guess.Settled) {
    const std::size_t ask = std::min<std::size_t>(kFirstReadBytes, kEncodingProbeBytes - at);
    const std::string_view part = InputBytes(index, at, ask, read);
    at += part.size();
    AddToGuess(guess, part, kEncodingProbeBytes - at);
    if (part.size() < ask) break;
  }
  return EndGuess(guess, at == kEncodingProbeBytes);
}

// AsksIfBinary returns true when file k, just opened, is to be asked about:
// a file, not a stream whose bytes may not have come, not yet agreed to, whose
// start looks binary.
bool AsksIfBinary(TViewer& v, std::int32_t k) {
  if (!v.AskIfBinary || IsStream(v.Index)) return false;
  if (std::find(v.Agreed.begin(), v.Agreed.end(), k) != v.Agreed.end()) return false;
  std::string read;
  return LooksBinary(InputBytes(v.Index, 0, kBinaryProbeBytes, read));
}

}  // namespace

IoError OpenListedFile(TViewer& v, std::int32_t k, bool atEnd) {
  const auto at = static_cast<std::size_t>(k - 1);
  if (v.Streams.size() < v.Names.size()) v.Streams.resize(v.Names.size());
  TPageIndex index;
  if (IsOpen(v.Streams[at])) {
    OpenPageIndexOn(index, std::move(v.Streams[at]), TextRows(v));
  } else {
    const IoError e = OpenPageIndex(index, v.Names[at], TextRows(v));
    if (e != 0) {
      v.Failures.push_back({v.Names[at], e, 0, {}});
      return e;
    }
  }
  const std::int32_t shownBefore = v.BinaryQuestion ? v.ShownBefore : v.FileNumber;
  CloseViewer(v);
  v.Index = std::move(index);
  v.RecutsSeen = 0;
  v.FileNumber = k;
  v.Job = {};
  v.Encoding = GuessFileEncoding(v.Index);
  v.EncodingChosen = false;
  v.Shift = 0;
  ShowPage(v, 1, 0);
  v.BinaryQuestion = AsksIfBinary(v, k);
  v.QuestionAtEnd = v.BinaryQuestion && atEnd;
  v.ShownBefore = shownBefore;
  if (atEnd && !v.BinaryQuestion) StartJob(v, {TJobKind::LastPage, 0, false});
  return 0;
}

// Standard input, like a stream, cannot be opened again by its name: it is kept too.
void CloseViewer(TViewer& v) {
  const bool kept = v.FileNumber >= 1 && (IsStream(v.Index) ||
                                          v.Names[static_cast<std::size_t>(v.FileNumber - 1)] == kStandardInputName);
  if (kept) {
    if (v.Streams.size() < v.Names.size()) v.Streams.resize(v.Names.size());
    v.Streams[static_cast<std::size_t>(v.FileNumber - 1)] = TakeSource(v.Index);
  }
  ClosePageIndex(v.Index);
}

void CloseAllInputs(TViewer& v) {
  ClosePageIndex(v.Index);
  for (TSource& s : v.Streams) CloseSource(s);
}

std::int32_t TextRows(const TViewer& v) { return std::max<std::int32_t>(1, v.Rows - 1); }

// The first character of a row always fits, so every row moves on.
std::vector<TRowSpan> LayOutRows(std::string_view text, std::int32_t width, TEncoding encoding, TLayout layout) {
  const std::size_t w = static_cast<std::size_t>(std::max<std::int32_t>(1, width));
  std::vector<TRowSpan> rows;
  for (std::string_view line : SplitLines(text)) {
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    const std::size_t end = start + line.size();
    if (layout.Chop) {
      rows.push_back({start, line.size(), start, end});
      continue;
    }
    std::size_t offset = start;
    do {
      const std::size_t rowStart = offset;
      std::size_t column = 0;
      while (offset < end && column < w) {
        const std::size_t escape = layout.RawColours ? SgrLength(line, offset - start) : 0;
        if (escape > 0) {
          offset += escape;
          continue;
        }
        const TShownCharacter c = ShownCharacterAt(text, offset, encoding);
        const std::size_t columns = c.Stray ? kStrayColumns : c.Columns;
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
  const std::size_t from = span.Offset >= span.LineStart + m ? span.Offset - m + 1 : span.LineStart;
  const std::size_t to = std::min(span.LineEnd, span.Offset + span.Length + m - 1);
  const std::string_view part = text.substr(from, to - from);
  for (std::size_t at = part.find(found); at != std::string_view::npos; at = part.find(found, at + 1)) {
    const std::size_t begin = std::max(from + at, span.Offset);
    const std::size_t end = std::min(from + at + m, span.Offset + span.Length);
    for (std::size_t i = begin; i < end; ++i) marks[i - span.Offset] = 1;
  }
}

// RowGlyphs returns the glyphs of a row, a tab as blanks up to the next tab
// stop; a column is marked when a byte of its character is. With style (-R),
// colour escapes take no column and change *style, and every column gets the
// style it is in.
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
    const char mark = std::string_view(byteMarks).substr(i - span.Offset, n).find('\1') != std::string_view::npos ? 1 : 0;
    const std::size_t stop = std::min(width, (row.Glyphs.size() / kTabWidth + 1) * kTabWidth);
    std::size_t columns = 0;
    if (text[i] == '\t') {
      columns = std::max(stop, row.Glyphs.size() + 1) - row.Glyphs.size();
      row.Glyphs.append(columns, U' ');
    } else {
      if (c.Length > c.BaseLength) row.Joined.emplace_back(row.Glyphs.size(), ShownMarks(text, i, c));
      columns = AppendShown(row.Glyphs, c, static_cast<unsigned char>(text[i]));
    }
    row.Marks.append(columns, mark);
    if (style != nullptr) row.Styles.insert(row.Styles.end(), columns, *style);
    i += n;
  }
  return row;
}

// StyleAt returns the style in force at byte offset of its line: the line's
// colour escapes before it applied in order.
TTextStyle StyleAt(std::string_view text, std::size_t lineStart, std::size_t offset) {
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
  if (!row.Styles.empty()) cut.Styles.assign(row.Styles.begin() + first, row.Styles.begin() + first + n);
  for (const auto& [column, marks] : row.Joined) {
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
  const std::string matchText = pattern.Bytes.empty() ? std::string() : PatternText(v.PageText, pattern);
  const auto first = static_cast<std::size_t>(v.Top);
  const std::size_t last = std::min(spans.size(), first + static_cast<std::size_t>(TextRows(v)));
  const auto columns = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  TTextStyle style = kTerminalColours;
  for (std::size_t i = first; i < last; ++i) {
    const TRowSpan& span = spans[i];
    std::string byteMarks(span.Length, '\0');
    if (!pattern.Bytes.empty() && !v.HideMarks) MarkMatches(matchText, span, pattern.Bytes, byteMarks);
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

namespace {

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

// ScrollSideways moves the cut lines half a screen to the left (step 1: the
// text moves left, later columns come into view) or back, no further than
// the widest row's last half screen, nor before its first column; a page
// whose rows all fit does not move.
void ScrollSideways(TViewer& v, std::int32_t step) {
  const std::int32_t half = std::max<std::int32_t>(1, v.Columns / 2);
  const auto widest = static_cast<std::int32_t>(std::min<std::size_t>(WidestRow(v), INT32_MAX / 2));
  const std::int32_t furthest = widest > v.Columns ? widest - half : 0;
  v.Shift = std::clamp(v.Shift + step * half, 0, std::max(v.Shift, furthest));
}

// AnswerBinaryQuestion shows the file asked about, or for n or q goes back to
// the file shown before it, else on to the next file that opens, else ends.
void AnswerBinaryQuestion(TViewer& v, TKey key) {
  v.BinaryQuestion = false;
  const bool refused = key.Kind == TInputKind::Text && key.Mods == 0 &&
                       (key.Text == "n" || key.Text == "N" || key.Text == "q" || key.Text == "Q");
  if (!refused) {
    v.Agreed.push_back(v.FileNumber);
    if (v.QuestionAtEnd) StartJob(v, {TJobKind::LastPage, 0, false});
    return;
  }
  const std::int32_t before = v.ShownBefore;
  if (before >= 1 && before != v.FileNumber && OpenListedFile(v, before, false) == 0) return;
  if (!OpenNeighbour(v, 1, false)) v.Quit = true;
}

}  // namespace

void ApplyCommand(TViewer& v, const TCommand& command) {
  const bool sideways = command.Arrow && v.Chop;
  switch (command.Kind) {
    case TCommandKind::None: break;
    case TCommandKind::NextPage:
      if (sideways) ScrollSideways(v, 1);
      else MoveDown(v, TextRows(v));
      break;
    case TCommandKind::PreviousPage:
      if (sideways) ScrollSideways(v, -1);
      else MoveUp(v, TextRows(v));
      break;
    case TCommandKind::RowDown: MoveDown(v, 1); break;
    case TCommandKind::RowUp: MoveUp(v, 1); break;
    case TCommandKind::FirstPage: ShowPage(v, 1, 0); break;
    case TCommandKind::LastPage: StartJob(v, {TJobKind::LastPage, 0, false}); break;
    case TCommandKind::GoToPage: StartJob(v, {TJobKind::GoToPage, command.Number, false}); break;
    case TCommandKind::Search: Search(v, command.Text, command.Backward); break;
    case TCommandKind::SearchAgain: SearchAgain(v, false); break;
    case TCommandKind::SearchReverse: SearchAgain(v, true); break;
    case TCommandKind::NextFile: ChangeFile(v, 1); break;
    case TCommandKind::PreviousFile: ChangeFile(v, -1); break;
    case TCommandKind::ShowPosition: ShowPosition(v); break;
    case TCommandKind::Help: v.Help = true; break;
    case TCommandKind::SwitchEncoding: SwitchEncoding(v); break;
    case TCommandKind::Reload: (void)Reload(v); break;
    case TCommandKind::Follow: StartJob(v, {TJobKind::Follow, 0, false}); break;
    case TCommandKind::ToggleMarks: v.HideMarks = !v.HideMarks; break;
    case TCommandKind::Quit: v.Quit = true; break;
  }
}

void ApplyKey(TViewer& v, TKey key) {
  StartKey(v, key);
  FinishJob(v);
}

void StartKey(TViewer& v, TKey key) {
  if (v.BinaryQuestion) {
    AnswerBinaryQuestion(v, key);
    return;
  }
  if (v.Help) {
    v.Help = false;
    return;
  }
  v.Message.clear();
  TakeRecut(v);
  ApplyCommand(v, KeyCommand(v.Entry, key));
}

TJobState StepJob(TViewer& v, std::uint64_t budget) {
  TakeRecut(v);
  TJobState state = TJobState::Done;
  switch (v.Job.Kind) {
    case TJobKind::None: break;
    case TJobKind::LastPage: state = StepLastPage(v, budget); break;
    case TJobKind::GoToPage: state = StepGoToPage(v, budget); break;
    case TJobKind::Search: state = StepSearch(v, budget); break;
    case TJobKind::Follow: state = StepFollow(v, budget); break;
  }
  NoteSpoolFailure(v);
  return state;
}

void FinishJob(TViewer& v) {
  while (StepJob(v, UINT64_MAX) == TJobState::Busy) {
  }
}

void StopJob(TViewer& v) {
  if (v.Job.Kind != TJobKind::Follow && v.Job.Kind != TJobKind::None) v.Message = kTextInterrupted;
  v.Job = {};
}

std::string JobMessage(const TViewer& v) {
  switch (v.Job.Kind) {
    case TJobKind::None: return {};
    case TJobKind::Follow: return (v.Message.empty() ? std::string() : v.Message + " ") + std::string(kTextFollowing);
    case TJobKind::Search:
      if (v.Job.ToEnd) break;
      return std::string(kTextSearching) + std::to_string(v.Job.At >> 20) + std::string(kTextMegabytes) +
             std::string(kTextStopKeys);
    case TJobKind::LastPage: case TJobKind::GoToPage: break;
  }
  if (IsWaiting(v.Index)) return std::string(kTextWaitingData);
  return std::string(kTextCounting) + std::to_string(KnownPageCount(v.Index)) + std::string(kTextPage) +
         std::string(kTextStopKeys);
}

bool TakeNewBytes(TViewer& v) {
  if (v.FileNumber < 1) return false;
  if (v.Index.Recuts != v.RecutsSeen) {
    TakeRecut(v);
    return true;
  }
  if (v.PageWhole) return false;
  const TPageNumber known = KnownPageCount(v.Index);
  const bool complete = v.Index.Complete;
  const std::string before = v.PageText;
  ShowPage(v, v.Page, v.Top);
  const bool counted = v.Index.Complete != complete || KnownPageCount(v.Index) != known;
  if (v.PageText == before) return counted;
  if (!v.EncodingChosen && v.PageOffset < kEncodingProbeBytes) {
    v.Encoding = GuessFileEncoding(v.Index);
    v.Top = std::clamp(v.Top, 0, LowestTop(v));
  }
  return true;
}

bool NoteSpoolFailure(TViewer& v) {
  if (v.FileNumber < 1) return false;
  const IoError cause = TakeSpoolFailure(v.Index);
  if (cause == 0) return false;
  v.Failures.push_back({v.Names[static_cast<std::size_t>(v.FileNumber - 1)], kErrorSpoolWrite, cause, {}});
  return true;
}

void ResizeViewer(TViewer& v, std::int32_t columns, std::int32_t rows) {
  if (columns == v.Columns && rows == v.Rows) return;
  std::uint64_t top = 0;
  if (v.FileNumber != 0) {
    TakeRecut(v);
    const std::vector<TRowSpan>& spans = PageRows(v);
    top = v.PageOffset + (static_cast<std::size_t>(v.Top) < spans.size() ? spans[static_cast<std::size_t>(v.Top)].Offset : 0);
  }
  v.Columns = std::max<std::int32_t>(1, columns);
  v.Rows = std::max<std::int32_t>(1, rows);
  if (v.FileNumber == 0) return;
  SetLinesPerPage(v.Index, TextRows(v));
  v.RecutsSeen = v.Index.Recuts;
  ShowPage(v, PageHolding(v.Index, top), 0);
  v.Top = std::clamp(RowOfOffset(v, static_cast<std::size_t>(top - std::min(top, v.PageOffset))), 0, LowestTop(v));
}

namespace {

std::u32string Glyphs852(std::string_view text) { return TextGlyphs(text, TEncoding::Cp852); }

std::string_view EntryPrompt(const TEntry& entry) {
  if (entry.Kind == TEntryKind::PageNumber) return kTextGoToPage;
  if (entry.Kind == TEntryKind::Colon) return ":";
  if (entry.Kind == TEntryKind::Escape) return kTextEscPrefix;
  return entry.Backward ? kTextSearchBackward : kTextSearch;
}

}  // namespace

// BinaryQuestionLine names the file in quotes (shortened in the middle where
// the line is short), then asks.
std::u32string BinaryQuestionLine(const TViewer& v, std::int32_t& cursorColumn) {
  const auto width = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  const std::u32string question = Glyphs852(kTextBinaryQuestion);
  const std::u32string name = v.FileNumber >= 1 ? NameGlyphs(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]) : U"";
  const std::size_t room = width > question.size() + 2 ? width - question.size() - 2 : 1;
  std::u32string line = ShortenEnd(U"\"" + ShortenMiddle(name, room) + question, width);
  cursorColumn = static_cast<std::int32_t>(std::min(line.size() + 1, width));
  line.resize(width, U' ');
  return line;
}

std::u32string StatusLine(const TViewer& v, std::int32_t& cursorColumn) {
  const auto width = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  if (v.Entry.Kind != TEntryKind::None) {
    std::size_t cursor = 0;
    const std::u32string line = FitEntry(Glyphs852(EntryPrompt(v.Entry)), TextGlyphs(v.Entry.Text, TEncoding::Utf8), width, cursor);
    cursorColumn = static_cast<std::int32_t>(cursor);
    return line;
  }
  cursorColumn = 0;
  TStatusParts parts;
  parts.Place = Glyphs852(PlaceText(v));
  parts.Rows = Glyphs852(PlaceOnPageText(v));
  if (v.Names.size() > 1) {
    parts.FileNumber = Glyphs852("(" + std::to_string(v.FileNumber) + "/" + std::to_string(v.Names.size()) +
                                 std::string(kTextFile) + ")");
  }
  if (v.FileNumber >= 1) parts.Name = NameGlyphs(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]);
  parts.Encoding = Glyphs852(EncodingName(v.Encoding));
  // A stream whose spool is full says so in place of the keys, since its
  // pages end there.
  const IoError spoolFailure = SpoolFailure(v.Index);
  const std::string spoolFull =
      spoolFailure == 0 ? std::string() : std::string(kTextSpoolWriteFailed) + FailureReason(spoolFailure);
  const std::string& message = v.Message.empty() ? spoolFull : v.Message;
  parts.NoteIsMessage = !message.empty();
  std::string_view note = parts.NoteIsMessage ? std::string_view(message) : kTextKeys;
  std::string_view keys = kTextHelpAndQuitKeys;
  if (v.Job.Kind != TJobKind::None) {
    // A job's message ends with the keys that end it, in brackets, which stay
    // as the quit key does; the other keys wait until the job is done.
    const std::size_t open = note.rfind(" (");
    keys = open == std::string_view::npos ? std::string_view() : note.substr(open + 1);
    note = note.substr(0, std::min(open, note.size()));
  }
  parts.Note = Glyphs852(note);
  parts.Keys = Glyphs852(keys);
  return FitStatus(parts, width);
}
