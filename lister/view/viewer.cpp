// The viewer's files, pages and commands.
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

void NoteReadError(TViewer& v) {
  if (ReadError(v.Index) == 0) return;
  v.Message = std::string(kTextReadError) + std::to_string(ReadError(v.Index));
  v.ReadFailed = true;
}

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

void TakeRecut(TViewer& v) {
  if (v.FileNumber >= 1 && v.Index.Recuts != v.RecutsSeen) ShowPage(v, v.Page, 0);
}

namespace {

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

}  // namespace

TSourceChange ChangeOfOpenFile(const TViewer& v) {
  const std::string& name = v.Names[static_cast<std::size_t>(v.FileNumber - 1)];
  return InputChange(v.Index, name == kStandardInputName ? std::string_view() : std::string_view(name));
}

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

namespace {

// ShowPosition puts the byte offset of the first row on screen, and the
// file's size once known, into the message: the page, the rows and the name
// stand beside it on the status line already.
void ShowPosition(TViewer& v) {
  const std::vector<TRowSpan>& rows = PageRows(v);
  const std::size_t within = static_cast<std::size_t>(v.Top) < rows.size() ? rows[static_cast<std::size_t>(v.Top)].Offset : 0;
  v.Message = std::string(kTextBytes) + std::to_string(PageStart(v.Index, v.Page) + within) + "/" +
              (v.Index.Complete ? std::to_string(v.Index.End) : "?");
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
  v.AnyShown |= !v.BinaryQuestion;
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

namespace {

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

// IsRefused returns true when file k was refused at the binary question.
bool IsRefused(const TViewer& v, std::int32_t k) {
  return std::find(v.Refused.begin(), v.Refused.end(), k) != v.Refused.end();
}

// OpenNotRefused opens the first file after the open one, then from the
// first, that was not refused and opens; returns false when there is none.
// The question stays up meanwhile, so that a file asked about next keeps the
// file shown before.
bool OpenNotRefused(TViewer& v) {
  const auto count = static_cast<std::int32_t>(v.Names.size());
  for (std::int32_t step = 1; step < count; ++step) {
    const std::int32_t k = (v.FileNumber - 1 + step) % count + 1;
    if (!IsRefused(v, k) && OpenListedFile(v, k, false) == 0) return true;
  }
  return false;
}

// AnswerBinaryQuestion shows the file asked about, or for n or q goes back to
// the file shown before it, else on to the next file not yet refused that
// opens, else ends.
void AnswerBinaryQuestion(TViewer& v, TKey key) {
  const bool refused = key.Kind == TInputKind::Text && key.Mods == 0 &&
                       (key.Text == "n" || key.Text == "N" || key.Text == "q" || key.Text == "Q");
  if (!refused) {
    v.BinaryQuestion = false;
    v.AnyShown = true;
    v.Agreed.push_back(v.FileNumber);
    if (v.QuestionAtEnd) StartJob(v, {TJobKind::LastPage, 0, false});
    return;
  }
  v.Refused.push_back(v.FileNumber);
  const std::int32_t before = v.ShownBefore;
  if (before >= 1 && !IsRefused(v, before) && OpenListedFile(v, before, false) == 0) return;
  if (OpenNotRefused(v)) return;
  v.BinaryQuestion = false;
  v.Quit = true;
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
  if (key.Kind == TInputKind::Paste && (v.BinaryQuestion || v.Help)) return;  // a paste is no answer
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
