// The viewer's jobs: the walks that run a slice at a time (last page, a page
// by number, search, follow).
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

}  // namespace

void StartJob(TViewer& v, TJob job) { v.Job = job; }

namespace {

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

}  // namespace

TPattern SearchPattern(const TViewer& v) { return MakeSearchPattern(v.Found, v.Encoding, v.IgnoreCase); }

namespace {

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

}  // namespace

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

void SearchAgain(TViewer& v, bool reverse) {
  if (v.Found.empty()) {
    v.Message = kTextNothingSearched;
    return;
  }
  const bool backward = v.SearchBackward != reverse;
  StartSearch(v, v.Page + (backward ? -1 : 1), backward);
}

namespace {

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

}  // namespace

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
    case TJobKind::Follow:
      return v.Message.empty() ? std::string(kTextFollowing) : v.Message + " " + std::string(kTextFollowingAfterMessage);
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
