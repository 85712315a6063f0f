// The lister's run: the command line, the pipe copy, and the key loop on the console.
#include "lister/listermain.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <new>
#include <string>

#include "console/terminalcore.h"
#include "lister/cmdline.h"
#include "lister/view/drawview.h"
#include "lister/interrupt.h"
#include "lister/view/messages.h"
#include "lister/pipecopy.h"
#include "lister/input/stdstreams.h"
#include "lister/view/texts.h"
#include "lister/view/viewer.h"
#include "textbasics/runtimestop.h"

namespace {

constexpr int kKeyTickMs = 50;                      // the longest time between two looks at the keys
constexpr int kQuickLookMs = 1;                     // the next look at a stream that is sending
constexpr int kIdleWaitMs = 1000;                   // a key wait with nothing else to do (a key or a resize ends it)
constexpr int kSliceMs = 20;                        // a job's work between two looks at the keys
constexpr int kProgressMs = 100;                    // a job's progress drawn at most this often
constexpr std::uint64_t kSliceBytes = 1u << 20;     // a job's work between two looks at the clock
constexpr std::uint64_t kIdleFindBytes = 1u << 22;  // pages found between two looks at the keys
constexpr std::size_t kMaxTypedAhead = 16;          // keys kept while a job runs
constexpr std::uint64_t kStreamAheadBytes = 1u << 24;  // a stream read ahead of the page on screen

bool ErrorInUtf8() { return SysErrorIsTerminal() || SysTextIsUtf8(); }

// The line said when memory runs out, made while there is memory: writing it
// then needs none.
std::string gOutOfMemoryLine;

// NamesUtf8 returns true when value names the UTF-8 codeset ("UTF-8" or
// "utf8", in any case), without memory of its own.
bool NamesUtf8(const char* value) {
  for (const char* at = value; *at != '\0'; ++at) {
    const auto lower = [&](int i) { return std::tolower(static_cast<unsigned char>(at[i])); };
    if (lower(0) == 'u' && lower(1) == 't' && lower(2) == 'f' && (lower(3) == '8' || (at[3] == '-' && at[4] == '8'))) {
      return true;
    }
  }
  return false;
}

// ErrorInUtf8WithoutMemory is ErrorInUtf8 as far as it can be told without
// memory: from the locale's variables, the first of them that is set.
bool ErrorInUtf8WithoutMemory() {
  if (SysErrorIsTerminal()) return true;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return NamesUtf8(value);
  }
  return false;
}

void SayError(const std::string& line) { SysWriteError(line); }

void SayFailures(const std::vector<TFailure>& failures) {
  const bool utf8 = ErrorInUtf8();
  for (const TFailure& f : failures) {
    const bool spool = f.Error == kErrorNoSpool || f.Error == kErrorSpoolWrite;
    SayError(spool ? SpoolFailureLine(f.Name, f.Error, f.Cause, f.Folder, utf8) : OpenFailureLine(f.Name, f.Error, utf8));
  }
}

// CopyAll copies every input to standard output; returns the exit code.
int CopyAll(const std::vector<std::string>& names) {
  const bool utf8 = ErrorInUtf8();
  int code = 0;
  for (const std::string& name : names) {
    const TCopyResult r = CopyInputTo(name, StandardOutput());
    if (r.Step == TCopyStep::Done) continue;
    code = 2;
    if (r.Step == TCopyStep::Open) SayError(OpenFailureLine(name, r.Error, utf8));
    else SayError(CopyFailureLine(name, r.Step == TCopyStep::Read, r.Error, utf8));
    if (r.Step == TCopyStep::Write) break;
  }
  return code;
}

// OpenInputs opens every named input once: streams and standard input (taken
// once) are kept open for the run, other files are only tried; the names
// that open go to v.Names, the others to v.Failures.
void OpenInputs(TViewer& v, const std::vector<std::string>& names) {
  bool standardInputTaken = false;
  for (const std::string& name : names) {
    const bool standardInput = name == kStandardInputName;
    if (standardInput && standardInputTaken) continue;
    TSource s;
    const IoError e = standardInput ? TakeStandardInput(s) : OpenSource(s, name);
    standardInputTaken |= standardInput;
    if (e != 0) {
      v.Failures.push_back({name, e, s.SpoolError, s.SpoolFolder});
      continue;
    }
    if (s.Kind == TSourceKind::File && !standardInput) CloseSource(s);
    v.Names.push_back(name);
    v.Streams.push_back(s);
  }
}

// FollowScreenSize takes the terminal's size now; returns true when it changed.
bool FollowScreenSize(const TTerminalCore& term, TViewer& v) {
  if (term.Columns() == v.Columns && term.Rows() == v.Rows) return false;
  ResizeViewer(v, term.Columns(), term.Rows());
  return true;
}

// NextKey waits at most ms for a key or a paste; a resize (resized then
// true), a mouse event, or the end of the input (which ends the lister as q
// does), comes as none.
bool NextKey(TTerminalCore& term, TViewer& v, int ms, TKey& key, bool& resized) {
  if (!term.NextEvent(ms, key)) return false;
  if (key.Kind == TInputKind::Ended) v.Quit = true;
  resized = key.Kind == TInputKind::Resize;
  return key.Kind == TInputKind::Key || key.Kind == TInputKind::Text || key.Kind == TInputKind::Paste;
}

bool IsStopKey(const TKey& key) {
  if (key.Kind == TInputKind::Key) return key.Key == TKeyName::Escape;
  if (key.Kind != TInputKind::Text) return false;
  return key.Text == "q" || key.Text == "Q" || (key.Text == "c" && key.Mods == kModCtrl);
}

// Draw draws the screen, with the job's progress on the status line while one runs.
void Draw(TTerminalCore& term, TViewer& v) {
  TFrame frame;
  if (v.Job.Kind == TJobKind::None) {
    DrawViewer(v, frame);
  } else {
    const std::string message = v.Message;
    v.Message = JobMessage(v);
    DrawViewer(v, frame);
    v.Message = message;
  }
  term.Present(frame);
}

// FindsAhead returns true when pages are to be found while no key comes: to
// the end of a file, and no further than kStreamAheadBytes past the page on
// screen in a stream (an endless one must not fill the spool's disk unasked).
bool FindsAhead(TViewer& v) {
  if (!IsStream(v.Index)) return true;
  return v.Index.LastStart - PageStart(v.Index, v.Page) < kStreamAheadBytes;
}

// RunSlice carries the job on for about kSliceMs; an interrupt stops it.
TJobState RunSlice(const TTerminalCore& term, TViewer& v) {
  CatchInterrupts(true);
  const std::int64_t until = term.NowMs() + kSliceMs;
  TJobState state = TJobState::Busy;
  while (state == TJobState::Busy && term.NowMs() < until) state = StepJob(v, kSliceBytes);
  if (TakeInterrupt()) StopJob(v);
  if (v.Job.Kind == TJobKind::None) CatchInterrupts(false);
  return v.Job.Kind == TJobKind::None ? TJobState::Done : state;
}

// ClearOnLeaving leaves the screen blank in the terminal's own colours, the
// cursor shown at its top left.
void ClearOnLeaving(TTerminalCore& term) {
  TFrame frame;
  SetFrameSize(frame, term.Columns(), term.Rows(), TCell{' ', term.StartAttribute()});
  frame.CursorVisible = true;
  term.Present(frame);
}

// ListOnTerminal shows the inputs on the console; returns the exit code. The
// lines for inputs that did not open are written after the screen is given
// back, where they stay readable.
int ListOnTerminal(const std::vector<std::string>& names, const TCommandLine& line) {
  TViewer v;
  v.IgnoreCase = line.IgnoreCase;
  v.RawColours = line.RawColours;
  v.Chop = line.Chop;
  OpenInputs(v, names);
  bool opened = false;
  if (!v.Names.empty()) {
    TTerminalCore term;
    term.Start(true);  // as in less: Ctrl+Z suspends, fg goes on
    v.Columns = term.Columns();
    v.Rows = term.Rows();
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(v.Names.size()) && !opened; ++k) {
      opened = OpenListedFile(v, k, false) == 0;
    }
    if (opened && line.StartPage > 1) v.Job = {TJobKind::GoToPage, line.StartPage, false};
    if (opened) RunViewerLoop(term, v);
    CatchInterrupts(false);
    CloseAllInputs(v);
    ClearOnLeaving(term);
    term.End();
  }
  SayFailures(v.Failures);
  // A run whose every file was refused at the binary question showed nothing.
  return opened && v.AnyShown && v.Failures.empty() && !v.ReadFailed ? 0 : 2;
}

}  // namespace

// q, Esc or Ctrl+C stop a job (any key stops following); other keys wait
// until it is done. A job's progress is drawn only now and then: drawing a
// tall page costs about as much as a slice of the job.
void RunViewerLoop(TTerminalCore& term, TViewer& v) {
  std::deque<TKey> typedAhead;
  std::int64_t drawn = term.NowMs();
  const auto draw = [&term, &v, &drawn] {
    Draw(term, v);
    drawn = term.NowMs();
  };
  FollowScreenSize(term, v);
  draw();
  while (!v.Quit) {
    bool redraw = FollowScreenSize(term, v);
    int wait = v.Index.Complete && v.Job.Kind == TJobKind::None ? kIdleWaitMs : kKeyTickMs;
    const std::uint64_t kept = KeptBytes(v.Index);
    if (v.Job.Kind != TJobKind::None) {
      const bool busy = RunSlice(term, v) == TJobState::Busy;
      if (busy) wait = 0;
      redraw |= !busy || term.NowMs() - drawn >= kProgressMs;
    } else if (!typedAhead.empty()) {
      StartKey(v, typedAhead.front());
      typedAhead.pop_front();
      if (v.Job.Kind != TJobKind::None) RunSlice(term, v);
      draw();
      continue;
    } else {
      redraw |= TakeNewBytes(v);
      if (!v.Index.Complete && FindsAhead(v)) {
        const TPageNumber before = KnownPageCount(v.Index);
        redraw |= FindPages(v.Index, kIdleFindBytes);
        if (!v.Index.Complete && !IsWaiting(v.Index)) wait = 0;
        if (IsStream(v.Index)) redraw |= KnownPageCount(v.Index) != before;
      }
      redraw |= NoteSpoolFailure(v);
    }
    // A stream that is sending is looked at again soon: a wait for the keys
    // does not wake when its bytes come.
    if (wait > kQuickLookMs && KeptBytes(v.Index) != kept) wait = kQuickLookMs;
    if (redraw) draw();
    TKey key;
    bool resized = false;
    const bool keyCame = NextKey(term, v, wait, key, resized);
    if (v.Quit) break;
    // Pages found while no key came may have met a read error that no page shown has.
    if (ReadError(v.Index) != 0) v.ReadFailed = true;
    if (!keyCame) {
      // Even at the size it had, a resized terminal may have lost its screen.
      if (resized) {
        FollowScreenSize(term, v);
        draw();
      }
      continue;
    }
    if (v.Job.Kind == TJobKind::None) {
      StartKey(v, key);
      // A job that ends in its first slice never shows its progress.
      if (v.Job.Kind != TJobKind::None) RunSlice(term, v);
    } else if (IsStopKey(key) || v.Job.Kind == TJobKind::Follow) {
      StopJob(v);
      CatchInterrupts(false);
    } else if (typedAhead.size() < kMaxTypedAhead) {
      typedAhead.push_back(key);
    }
    if (v.Quit) break;
    FollowScreenSize(term, v);
    draw();
  }
}

int ListerMain(const std::vector<std::string>& args) {
  gOutOfMemoryLine = OutOfMemoryLine(ErrorInUtf8());
  const TCommandLine line = ParseCommandLine(args);
  switch (line.Action) {
    case TCommandAction::Help: SysWriteOutput(HelpText(SysOutputIsTerminal() || SysTextIsUtf8())); return 0;
    case TCommandAction::Version: SysWriteOutput(kTextVersion); return 0;
    case TCommandAction::Refuse: SayError(RefusedOptionLine(line.Refused, ErrorInUtf8())); return 2;
    case TCommandAction::List: break;
  }
  std::vector<std::string> names = line.Names;
  if (names.empty() && !SysInputIsTerminal()) names.emplace_back(kStandardInputName);
  if (names.empty()) {
    SayError(UsageLine(ErrorInUtf8()));
    return 2;
  }
  // As in less, keys come from the terminal whatever standard input is. A
  // terminal that cannot move its cursor gets the files as a pipe does.
  if (!SysOutputIsTerminal() || !SysTerminalCanDraw() || !SysKeysFromTerminal()) return CopyAll(names);
  return ListOnTerminal(names, line);
}

// The reserve given back, the terminal is given back too; the line, made
// beforehand, needs no memory. Should an allocation fail all the same, the
// handler called again only says so and ends, where no handler would throw
// (and, with no memory for the exception, abort).
void StopListerOutOfMemory() {
  static int depth = 0;
  ++depth;
  if (depth == 1) {
    ReleaseStopMemory();
    GiveTerminalBack();
  }
  if (!gOutOfMemoryLine.empty()) {
    SysWriteError(gOutOfMemoryLine);
  } else if (depth == 1) {
    SayError(OutOfMemoryLine(ErrorInUtf8()));
  } else {  // no memory even for the line
    SysWriteError(ErrorInUtf8WithoutMemory() ? kTextOutOfMemoryLineUtf8 : kTextOutOfMemoryLine852);
  }
  std::_Exit(2);
}
