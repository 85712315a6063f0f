// The console backend on a POSIX terminal: raw input through termios, the
// screen through escape sequences on the terminal's alternate screen (one
// write per update), keys through the terminal key decoder, read no further
// than the key at hand. Signals find the terminal restored: an ending signal
// gives it back before the program ends (or, while a child program has it,
// is passed on to the child), a job-control stop gives it back and SIGCONT
// takes it again. When standard input or output is not a terminal it works as
// a plain stream instead.
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <ctime>
#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/backend.h"
#include "console/termframe.h"
#include "console/termkeys.h"
#include "textbasics/sysname.h"
#include "textbasics/sysfile.h"
#include "textbasics/linebreak.h"
#include "textbasics/runtimestop.h"

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;

// What gives the terminal back to the user: default colours, the cursor shown,
// and the user's own screen (this program draws on the alternate screen).
constexpr std::string_view kRestoreSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";
// What takes it: the alternate screen, blank in the default colours, cursor home.
constexpr std::string_view kTakeSequence = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// Bracketed paste, and SGR mouse reports of presses, releases and the wheel.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// The attribute of new text, which is what the terminal's default colours stand for.
constexpr std::uint8_t kStartAttribute = 0x07;

// What the signal handlers read. The main flow writes a flag only when what it
// guards is in place (the termios copies before the flags that use them).
struct termios gSavedTermios;
struct termios gRawTermios;
volatile std::sig_atomic_t gInTty = 0;
volatile std::sig_atomic_t gOutTty = 0;
volatile std::sig_atomic_t gTaken = 0;          // the program has the terminal (raw mode, its screen)
volatile std::sig_atomic_t gCursorHidden = 0;
volatile std::sig_atomic_t gResized = 0;        // SIGWINCH came since the last look
volatile std::sig_atomic_t gPasteReports = 0;   // the program asked for bracketed paste
volatile std::sig_atomic_t gMouseReports = 0;   // the program asked for mouse reports
volatile std::sig_atomic_t gRepaintDue = 0;     // taken back after a stop: its screen is blank
volatile std::sig_atomic_t gChild = 0;          // the child program that has the terminal, 0 for none
volatile std::sig_atomic_t gChildSignal = 0;    // an ending signal that came while the child ran
volatile std::sig_atomic_t gTerminalInterrupt = 0;  // Ctrl+C came while the child ran
// A pipe whose reading end a key wait watches beside the input: the handlers
// of a resize and of a continue write to it, so that a signal that comes just
// before the wait starts still ends it. -1 where no pipe could be made.
int gWakeFds[2] = {-1, -1};

// WriteRaw writes bytes to the output, passing over failures; async-signal-safe.
void WriteRaw(std::string_view bytes) { (void)SysWriteAll(kOutputFd, bytes); }

// SetModes applies terminal settings, through interruptions; returns false
// when the terminal refused them. Async-signal-safe.
bool SetModes(const struct termios& modes) {
  int result = 0;
  while ((result = tcsetattr(kInputFd, TCSANOW, &modes)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

// InForeground returns true when this process group owns the terminal, so
// that changing its modes or screen cannot disturb the shell; async-signal-safe.
bool InForeground() {
  const int fd = gInTty ? kInputFd : kOutputFd;
  return tcgetpgrp(fd) == getpgrp();
}

// SameModes returns true when two terminal settings agree in everything raw
// mode changes.
bool SameModes(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_lflag != b.c_lflag) return false;
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

// StillHolds returns true when the terminal is still this program's to give
// back: its process group owns it, or the group lost it without anyone
// having touched the settings since (the parent that ran it as a job has
// ended, and the shell has taken the terminal back); async-signal-safe.
bool StillHolds() {
  if (InForeground()) return true;
  struct termios now {};
  return gInTty && tcgetattr(kInputFd, &now) == 0 && SameModes(now, gRawTermios);
}

// GiveBackSignalSafe gives the terminal its settings, colours, cursor and the
// user's screen back, with async-signal-safe calls only. The flags stay.
// From outside the foreground, SIGTTOU is held off so that the give-back is
// not turned into a stop. A program that ends (ending) always leaves the
// alternate screen with the cursor shown, whoever has the terminal by then
// (a shell that took it back while the program was being ended draws on the
// user's screen); the settings it puts back only while they are its own.
void GiveBackSignalSafe(bool ending = false) {
  if (!gTaken) return;
  const bool holds = StillHolds();
  if (!holds && !ending) return;
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (gOutTty) {
    if (gMouseReports) WriteRaw(kMouseOff);
    if (gPasteReports) WriteRaw(kPasteOff);
    WriteRaw(kRestoreSequence);
  }
  if (gInTty && holds) SetModes(gSavedTermios);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// TakeSignalSafe puts the terminal into raw mode on the program's own screen,
// with async-signal-safe calls only. Its screen is blank afterwards.
void TakeSignalSafe() {
  // Refused only to a process group in the background that no shell would
  // stop (its parent has ended): the terminal is the shell's then.
  if (gInTty && !SetModes(gRawTermios) && !InForeground()) return;
  if (gOutTty) {
    WriteRaw(kTakeSequence);
    // A child program may have left the cursor hidden or shown.
    WriteRaw(gCursorHidden ? kHideCursor : kShowCursor);
    if (gPasteReports) WriteRaw(kPasteOn);
    if (gMouseReports) WriteRaw(kMouseOn);
  }
}

// PutHandler makes handler the action of sig, with no other signal blocked.
void PutHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// RaiseWithDefault lets sig take its default action (end or stop the process)
// from inside its own handler or from the main flow.
void RaiseWithDefault(int sig) {
  PutHandler(sig, SIG_DFL, 0);
  raise(sig);  // inside the handler the signal is blocked: it waits for the unblock below
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

// EndBySignal runs the run-time stop's end clean-ups (a page still being
// written goes), gives the terminal back and ends the program by sig, with
// the status the signal gives.
[[noreturn]] void EndBySignal(int sig) {
  RunEndCleanups();
  GiveBackSignalSafe(true);
  gTaken = 0;
  RaiseWithDefault(sig);
  _exit(128 + sig);  // not reached: the default action of every such signal ends the process
}

// WakeKeyWait ends a key wait that is under way or about to start;
// async-signal-safe.
void WakeKeyWait() {
  if (gWakeFds[1] < 0) return;
  const int savedErrno = errno;
  const char byte = 0;
  (void)!write(gWakeFds[1], &byte, 1);  // a full pipe already wakes the wait
  errno = savedErrno;
}

// TakeWakes empties the wake pipe.
void TakeWakes() {
  char bytes[64];
  while (gWakeFds[0] >= 0 && read(gWakeFds[0], bytes, sizeof bytes) > 0) {
  }
}

// OpenWakePipe makes the wake pipe once; without it a key wait still ends at
// its time bound.
void OpenWakePipe() {
  if (gWakeFds[0] >= 0) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gWakeFds[0] = fds[0];
  gWakeFds[1] = fds[1];
}

// OnEndSignal ends the program with the terminal restored; while a child
// program has the terminal, it passes the signal on and lets the main flow end
// once the child has ended. Ctrl+C, which the terminal sends to the child as
// well, is the child's to take: the main flow ends by it only when it ended
// the child (as a shell waits for its job).
void OnEndSignal(int sig, siginfo_t* info, void*) {
  if (gChild > 0) {
    if (sig == SIGINT && info != nullptr && info->si_code == SI_KERNEL) {
      gTerminalInterrupt = 1;
      return;
    }
    const int savedErrno = errno;
    kill(static_cast<pid_t>(gChild), sig);
    gChildSignal = sig;
    errno = savedErrno;
    return;
  }
  EndBySignal(sig);
}

// OnJobStop gives the terminal back and stops; a child program that has the
// terminal is stopped first. On SIGCONT the terminal is taken again and the
// main flow draws the screen again.
void OnJobStop(int sig) {
  const int savedErrno = errno;
  if (gChild > 0) {
    const pid_t child = static_cast<pid_t>(gChild);
    kill(child, sig);
    siginfo_t info {};
    waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WEXITED | WNOWAIT);
  }
  GiveBackSignalSafe();
  RaiseWithDefault(sig);
  // Continued: the handler goes back in, and the terminal is taken again
  // (also when SIGCONT is ignored and its own handler never runs).
  PutHandler(sig, &OnJobStop, SA_RESTART);
  if (gTaken && gChild == 0 && !gRepaintDue) {  // not already taken by OnContinue
    TakeSignalSafe();
    gRepaintDue = 1;
    WakeKeyWait();
  }
  errno = savedErrno;
}

// OnContinue takes the terminal again after any stop (SIGSTOP included) and
// has the screen drawn again; a child program that has the terminal is
// continued too.
void OnContinue(int) {
  const int savedErrno = errno;
  if (gChild > 0) {
    kill(static_cast<pid_t>(gChild), SIGCONT);
  } else if (gTaken) {
    TakeSignalSafe();
    gRepaintDue = 1;
    WakeKeyWait();
  }
  errno = savedErrno;
}

// OnResize wakes a key wait, which then sees the new size.
void OnResize(int) {
  gResized = 1;
  WakeKeyWait();
}

// OnFault ends the program on a fault of its own (or an abort), with the
// terminal restored; never passed on to a child program, which ends with
// this one.
void OnFault(int sig) { EndBySignal(sig); }

// What the program does on each signal it handles: Handler, or with
// SA_SIGINFO among the flags InfoHandler.
struct TSignalRole {
  int Signal;
  void (*Handler)(int);
  int Flags;
  void (*InfoHandler)(int, siginfo_t*, void*) = nullptr;
};

// The role of an ending signal.
constexpr TSignalRole Ending(int sig) { return {sig, nullptr, SA_SIGINFO, &OnEndSignal}; }

// Ending signals and a resize must wake a key wait (no SA_RESTART); the job
// control handlers return to whatever the program was doing. Every signal
// whose default action ends the process is here, named or (the real-time
// ones) in the range below; the faults go back to their default action at
// once, so that a fault while restoring still ends the program.
constexpr int kFaultFlags = SA_RESETHAND | SA_NODEFER;
const TSignalRole kSignalRoles[] = {
    Ending(SIGINT),                     Ending(SIGTERM),
    Ending(SIGHUP),                     Ending(SIGQUIT),
    Ending(SIGPIPE),                    Ending(SIGALRM),
    Ending(SIGUSR1),                    Ending(SIGUSR2),
    Ending(SIGVTALRM),                  Ending(SIGPROF),
    Ending(SIGXCPU),                    Ending(SIGXFSZ),
    Ending(SIGIO),                      Ending(SIGPWR),
    Ending(SIGSTKFLT),                  {SIGABRT, &OnFault, kFaultFlags},
    {SIGSEGV, &OnFault, kFaultFlags},   {SIGBUS, &OnFault, kFaultFlags},
    {SIGFPE, &OnFault, kFaultFlags},    {SIGILL, &OnFault, kFaultFlags},
    {SIGTRAP, &OnFault, kFaultFlags},   {SIGSYS, &OnFault, kFaultFlags},
    {SIGTSTP, &OnJobStop, SA_RESTART},  {SIGTTIN, &OnJobStop, SA_RESTART},
    {SIGTTOU, &OnJobStop, SA_RESTART},  {SIGCONT, &OnContinue, SA_RESTART},
    {SIGWINCH, &OnResize, 0},
};

// Room for the old action of every signal number.
constexpr int kSignalSlots = NSIG;

// TTerminal is the backend's state.
struct TTerminal {
  bool Started = false;
  bool InTty = false;
  bool OutTty = false;
  bool HandlersIn = false;
  bool ExitHandlerIn = false;
  bool CursorHidden = false;
  bool InputEnded = false;
  bool Installed[kSignalSlots] = {};  // by signal number: our handler went in
  struct sigaction OldActions[kSignalSlots];
  TTermFrame Frame;
  std::string Plain;  // text for an output that is not a terminal
  TTermKeyParser Parser;
  TStreamKeyDecoder StreamKeys;
  std::deque<TKeyEvent> Queue;
  // The mouse or paste event of the last mark taken from Queue: one at most,
  // so that a program that never takes them (the dialogue) keeps none.
  TInputEvent Other;
  bool HasOther = false;
  // Bytes typed before raw mode was set: the terminal's own settings made a
  // CR typed among them an LF, which is then Enter again.
  int TypedAhead = 0;
  bool TypedAheadCrIsLf = false;
};

// Term returns the backend's state.
TTerminal& Term() {
  static TTerminal terminal;
  return terminal;
}

// OnExit restores the terminal when the program ends through exit().
void OnExit() {
  GiveBackSignalSafe(true);
  gTaken = 0;
}

// InstallHandler puts in handler for sig, keeping the old action. A signal
// ignored when the program started stays ignored (as nohup expects); a fault
// keeps a handler that was there before (a sanitizer's).
void InstallHandler(const TSignalRole& role) {
  TTerminal& t = Term();
  const int sig = role.Signal;
  if (sig <= 0 || sig >= kSignalSlots) return;
  sigaction(sig, nullptr, &t.OldActions[sig]);
  const auto old = t.OldActions[sig].sa_handler;
  t.Installed[sig] = old != SIG_IGN && (role.Handler != &OnFault || old == SIG_DFL);
  if (!t.Installed[sig]) return;
  if ((role.Flags & SA_SIGINFO) == 0) {
    PutHandler(sig, role.Handler, role.Flags);
    return;
  }
  struct sigaction action {};
  action.sa_sigaction = role.InfoHandler;
  action.sa_flags = role.Flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// InstallHandlers puts in the signal handlers, keeping the old ones.
void InstallHandlers() {
  TTerminal& t = Term();
  if (t.HandlersIn) return;
  OpenWakePipe();  // before any handler that writes to it
  for (const TSignalRole& role : kSignalRoles) InstallHandler(role);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallHandler(Ending(sig));
  t.HandlersIn = true;
  if (!t.ExitHandlerIn) std::atexit(&OnExit);
  t.ExitHandlerIn = true;
}

// RemoveHandlers puts the old signal handlers back.
void RemoveHandlers() {
  TTerminal& t = Term();
  if (!t.HandlersIn) return;
  for (int sig = 1; sig < kSignalSlots; ++sig) {
    if (t.Installed[sig]) sigaction(sig, &t.OldActions[sig], nullptr);
    t.Installed[sig] = false;
  }
  t.HandlersIn = false;
}

// MakeRaw returns the settings for raw input: no echo, no line editing, no
// flow control, CR as itself; Ctrl+C still interrupts, Ctrl+\ is a key.
// Ctrl+Z is a key too, or suspends the program when ctrlZSuspends.
struct termios MakeRaw(const struct termios& saved, bool ctrlZSuspends) {
  struct termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (!ctrlZSuspends) raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

// SendPending writes what was shown since the last flush, in one write.
void SendPending() {
  TTerminal& t = Term();
  std::string& out = t.OutTty ? t.Frame.Out : t.Plain;
  if (out.empty()) return;
  WriteRaw(out);
  out.clear();
}

// TakeTerminal switches to raw mode and the program's own screen, which is
// then blank.
void TakeTerminal() {
  TTerminal& t = Term();
  gTaken = 1;
  TakeSignalSafe();
  int waiting = 0;
  t.TypedAhead = t.InTty && ioctl(kInputFd, FIONREAD, &waiting) == 0 ? waiting : 0;
  t.TypedAheadCrIsLf = (gSavedTermios.c_iflag & (ICRNL | IGNCR)) == ICRNL;
  if (t.OutTty) EraseFrame(t.Frame, TCell{32, kStartAttribute});
}

// GiveTerminal gives the terminal its settings, colours, cursor and the
// user's screen back.
void GiveTerminal() {
  TTerminal& t = Term();
  SendPending();
  GiveBackSignalSafe();
  gTaken = 0;
  ForgetFrame(t.Frame);
}

// NowMs returns the monotonic clock in milliseconds.
std::int64_t NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// FeedByte hands one byte read from the input to the key decoder.
void FeedByte(unsigned char b) {
  TTerminal& t = Term();
  std::vector<TKeyEvent> events;
  if (t.InTty) {
    if (t.TypedAhead > 0) {
      --t.TypedAhead;
      if (b == kLF && t.TypedAheadCrIsLf) b = kCR;
    }
    FeedTermByte(t.Parser, b, NowMs(), events);
  } else {
    FeedStreamByte(t.StreamKeys, b, events);
  }
  t.Queue.insert(t.Queue.end(), events.begin(), events.end());
}

// ReadOneByte reads one byte when the input holds one now, without waiting;
// returns false when there was none.
bool ReadOneByte() {
  TTerminal& t = Term();
  if (t.InputEnded) return false;
  struct pollfd pfd {kInputFd, POLLIN, 0};
  if (poll(&pfd, 1, 0) <= 0) return false;
  unsigned char b = 0;
  const ssize_t n = read(kInputFd, &b, 1);
  if (n == 1) {
    FeedByte(b);
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    t.InputEnded = true;
    std::vector<TKeyEvent> events;
    if (!t.InTty) FinishStream(t.StreamKeys, events);
    t.Queue.insert(t.Queue.end(), events.begin(), events.end());
  }
  return false;
}

// ReadKeyBytes reads the input a byte at a time until a key is complete or
// nothing more is there: the bytes after that key stay in the input for
// whoever reads next (a child program, or the shell).
void ReadKeyBytes() {
  while (Term().Queue.empty() && ReadOneByte()) {
  }
}

// TickParser lets a lone ESC become the Esc key once its time is up.
void TickParser() {
  TTerminal& t = Term();
  if (!t.InTty) return;
  std::vector<TKeyEvent> events;
  FeedTermTick(t.Parser, NowMs(), events);
  t.Queue.insert(t.Queue.end(), events.begin(), events.end());
}

}  // namespace

void BackendStart(bool ctrlZSuspends) {
  TTerminal& t = Term();
  if (t.Started) BackendEnd();
  t.InTty = isatty(kInputFd) == 1;
  t.OutTty = isatty(kOutputFd) == 1;
  t.InputEnded = false;
  t.CursorHidden = false;
  gCursorHidden = 0;
  t.Queue.clear();
  t.HasOther = false;
  t.Parser = TTermKeyParser{};
  t.StreamKeys = TStreamKeyDecoder{};
  t.StreamKeys.Utf8 = SystemNamesAreUtf8();
  t.Plain.clear();
  t.Frame = TTermFrame{};
  if (t.InTty && tcgetattr(kInputFd, &gSavedTermios) == 0) {
    gRawTermios = MakeRaw(gSavedTermios, ctrlZSuspends);
  } else {
    t.InTty = false;
  }
  gInTty = t.InTty ? 1 : 0;
  gOutTty = t.OutTty ? 1 : 0;
  InstallHandlers();
  int columns = 0;
  int rows = 0;
  BackendScreenSize(columns, rows);
  TakeTerminal();
  t.Started = true;
}

// BackendEnd gives the terminal back as it was found.
void BackendEnd() {
  TTerminal& t = Term();
  if (!t.Started) return;
  GiveTerminal();
  RemoveHandlers();
  t.Started = false;
}

void BackendLeave() {
  if (!Term().Started || !gTaken) return;
  GiveTerminal();
}

// BackendReenter takes the terminal again, or ends the program by a signal
// that came while the child program ran.
void BackendReenter() {
  if (!Term().Started || gTaken) return;
  const int sig = gChildSignal;
  if (sig != 0) {
    // The child may have ended without giving the terminal back.
    if (gInTty && InForeground()) SetModes(gSavedTermios);
    if (gOutTty) WriteRaw(kShowCursor);
    EndBySignal(sig);
  }
  TakeTerminal();
}

void BackendWatchChild(long child) {
  gChild = static_cast<std::sig_atomic_t>(child);
  if (child == 0) return;
  gChildSignal = 0;
  gTerminalInterrupt = 0;
}

void BackendChildEndedBy(int sig) {
  if (sig == SIGINT && gTerminalInterrupt) gChildSignal = SIGINT;
}

void BackendFollowChildStop() {
  const auto child = static_cast<pid_t>(gChild);
  if (child <= 0) return;
  // The job-control stops are held off from the look at the child to the
  // stop, so that one which comes meanwhile (Ctrl+Z) merges with this stop
  // rather than stopping the program a second time after fg.
  sigset_t jobStops;
  sigset_t old;
  sigemptyset(&jobStops);
  for (const int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&jobStops, sig);
  sigprocmask(SIG_BLOCK, &jobStops, &old);
  siginfo_t info{};
  const bool stopped = waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == child && info.si_code == CLD_STOPPED;
  if (stopped) {
    // The same stop as the child's, unless this program cannot take it (it
    // is ignored here) or the child was stopped by SIGSTOP.
    int sig = info.si_status;
    struct sigaction before {};
    sigaction(sig, nullptr, &before);
    if (!sigismember(&jobStops, sig) || before.sa_handler == SIG_IGN) sig = SIGSTOP;
    if (sig != SIGSTOP) PutHandler(sig, SIG_DFL, 0);
    raise(sig);
    sigprocmask(SIG_SETMASK, &old, nullptr);  // the stop takes effect here
    // Continued; OnContinue has continued the child.
    sigprocmask(SIG_BLOCK, &jobStops, nullptr);
    if (sig != SIGSTOP) sigaction(sig, &before, nullptr);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  // A stop that did not take (a process group that no shell would continue
  // discards it) must not leave the child stopped for ever.
  siginfo_t again{};
  if (stopped && waitid(P_PID, static_cast<id_t>(child), &again, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
      again.si_pid == child) {
    kill(child, SIGCONT);
  }
}

bool BackendTakeRepaint() {
  if (!gRepaintDue) return false;
  gRepaintDue = 0;
  return true;
}

void BackendForgetScreen() {
  TTerminal& t = Term();
  if (t.Started && t.OutTty) EraseFrame(t.Frame, TCell{32, kStartAttribute});
}

bool BackendScreenSize(int& columns, int& rows) {
  TTerminal& t = Term();
  const bool outTty = t.Started ? t.OutTty : isatty(kOutputFd) == 1;
  struct winsize ws {};
  if (!outTty || ioctl(kOutputFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  if (columns != t.Frame.Columns || rows != t.Frame.Rows) ResizeFrame(t.Frame, columns, rows);
  return true;
}

TRect BackendViewPart() {
  int columns = 80;
  int rows = 25;
  BackendScreenSize(columns, rows);
  return TRect{1, 1, columns, rows};
}

std::uint8_t BackendStartAttribute() { return kStartAttribute; }

// On a terminal the program's own screen starts with the cursor home.
bool BackendCursorAt(int& col, int& row) {
  if (!Term().Started || !Term().OutTty) return false;
  col = 1;
  row = 1;
  return true;
}

void BackendShowCells(int col, int row, const TCell* cells, int count) {
  TTerminal& t = Term();
  if (t.Started && t.OutTty) FrameCells(t.Frame, col, row, cells, count);
}

void BackendShowText(std::string_view bytes) {
  TTerminal& t = Term();
  if (t.Started && !t.OutTty) t.Plain += StreamText(bytes);
}

void BackendPlaceCursor(int col, int row) {
  TTerminal& t = Term();
  if (t.Started && t.OutTty) FrameCursor(t.Frame, col, row);
}

void BackendShowCursor(bool visible) {
  TTerminal& t = Term();
  if (!t.Started || !t.OutTty || t.CursorHidden == !visible) return;
  t.CursorHidden = !visible;
  gCursorHidden = t.CursorHidden ? 1 : 0;
  t.Frame.Out += visible ? kShowCursor : kHideCursor;
}

void BackendFlush() {
  if (Term().Started) SendPending();
}

TKeyPoll BackendNextKeyEvent(TKeyEvent& event) {
  TTerminal& t = Term();
  if (t.Queue.empty()) {
    ReadKeyBytes();
    TickParser();
  }
  if (!t.Queue.empty()) {
    event = t.Queue.front();
    t.Queue.pop_front();
    if (!event.IsKey) t.HasOther = TakeOtherEvent(t.Parser, t.Other);
    return TKeyPoll::Event;
  }
  return t.InputEnded ? TKeyPoll::Ended : TKeyPoll::Empty;
}

bool BackendTakeResize() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

bool BackendTakeOtherEvent(TInputEvent& event) {
  TTerminal& t = Term();
  if (!t.HasOther) return false;
  event = std::move(t.Other);
  t.HasOther = false;
  return true;
}

void BackendSetReports(bool paste, bool mouse) {
  TTerminal& t = Term();
  if (t.Started && gTaken && t.OutTty) {
    if (gMouseReports && !mouse) WriteRaw(kMouseOff);
    if (gPasteReports && !paste) WriteRaw(kPasteOff);
    if (!gPasteReports && paste) WriteRaw(kPasteOn);
    if (!gMouseReports && mouse) WriteRaw(kMouseOn);
  }
  gPasteReports = paste ? 1 : 0;
  gMouseReports = mouse ? 1 : 0;
}

// Input, a change of size and the terminal taken back after a stop all wake it.
void BackendWaitForInput(int ms) {
  TTerminal& t = Term();
  if (!t.Queue.empty() || t.InputEnded || gRepaintDue) return;
  const int parserWait = t.InTty ? TermParserWaitMs(t.Parser, NowMs()) : -1;
  if (parserWait >= 0 && parserWait < ms) ms = parserWait;
  struct pollfd fds[] = {{kInputFd, POLLIN, 0}, {gWakeFds[0], POLLIN, 0}};
  // The pipe is emptied only after the wait: a wake that came before it ended
  // it at once, and the caller looks at the size and the repaint after every wait.
  if (poll(fds, gWakeFds[0] >= 0 ? 2 : 1, ms) > 0 && (fds[1].revents & POLLIN) != 0) TakeWakes();
}

void BackendSleepMs(int ms) {
  struct timespec left {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::int64_t BackendNowMs() { return NowMs(); }

bool BackendInputIsTerminal() { return Term().Started ? Term().InTty : isatty(kInputFd) == 1; }

// BackendOutputIsTerminal returns true when standard output is a terminal.
bool BackendOutputIsTerminal() { return Term().Started ? Term().OutTty : isatty(kOutputFd) == 1; }
