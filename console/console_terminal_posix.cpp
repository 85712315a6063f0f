// The console backend on a POSIX terminal: raw input through termios, the
// screen through escape sequences (one write per update), keys through the
// terminal key decoder. When standard input or output is not a terminal it
// works as a plain stream instead.
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cerrno>
#include <deque>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/backend.h"
#include "console/termframe.h"
#include "console/termkeys.h"

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;
constexpr std::size_t kReadChunk = 256;
constexpr int kCursorReportWaitMs = 300;  // how long a terminal may take to say where its cursor is

// The sequence that gives the terminal its default colours and its cursor back.
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h";

// The signals that end the program and must find the terminal restored.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

// What the signal handlers and the exit handler restore; written only while
// no signal handler can run in between (before the handlers go in, or with
// the flags cleared first).
struct termios gSavedTermios;
volatile std::sig_atomic_t gRawModeOn = 0;
volatile std::sig_atomic_t gScreenTaken = 0;

// TTerminal is the backend's state.
struct TTerminal {
  bool Started = false;
  bool InTty = false;
  bool OutTty = false;
  bool HandlersIn = false;
  bool ExitHandlerIn = false;
  bool CursorHidden = false;
  bool InputEnded = false;
  struct sigaction OldActions[kStopSignalCount];
  struct sigaction OldWinch;
  struct termios Raw;
  TTermFrame Frame;
  std::string Plain;  // text for an output that is not a terminal
  TTermKeyParser Parser;
  TStreamKeyDecoder StreamKeys;
  std::deque<TKeyEvent> Queue;
};

// Term returns the backend's state.
TTerminal& Term() {
  static TTerminal terminal;
  return terminal;
}

// RestoreSignalSafe gives the terminal its settings, colours and cursor back,
// with async-signal-safe calls only.
void RestoreSignalSafe() {
  if (gScreenTaken) {
    [[maybe_unused]] ssize_t n = write(kOutputFd, kRestoreSequence, sizeof kRestoreSequence - 1);
  }
  if (gRawModeOn) tcsetattr(kInputFd, TCSANOW, &gSavedTermios);
}

// OnStopSignal restores the terminal, then lets the signal end the program.
void OnStopSignal(int sig) {
  RestoreSignalSafe();
  signal(sig, SIG_DFL);
  raise(sig);
}

// OnResize does nothing: its arrival alone wakes a key wait, which then sees
// the new size.
void OnResize(int) {}

// OnExit restores the terminal when the program ends through exit().
void OnExit() {
  RestoreSignalSafe();
  gRawModeOn = 0;
  gScreenTaken = 0;
}

// InstallHandlers puts in the signal handlers, keeping the old ones.
void InstallHandlers() {
  TTerminal& t = Term();
  if (t.HandlersIn) return;
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &action, &t.OldActions[i]);
  struct sigaction winch {};
  winch.sa_handler = &OnResize;  // no SA_RESTART: a resize wakes a key wait
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, &t.OldWinch);
  t.HandlersIn = true;
  if (!t.ExitHandlerIn) std::atexit(&OnExit);
  t.ExitHandlerIn = true;
}

// RemoveHandlers puts the old signal handlers back.
void RemoveHandlers() {
  TTerminal& t = Term();
  if (!t.HandlersIn) return;
  for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &t.OldActions[i], nullptr);
  sigaction(SIGWINCH, &t.OldWinch, nullptr);
  t.HandlersIn = false;
}

// MakeRaw returns the settings for raw input: no echo, no line editing, no
// flow control, CR as itself; Ctrl+C still interrupts, Ctrl+Z and Ctrl+\ are
// keys.
struct termios MakeRaw(const struct termios& saved) {
  struct termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

// WriteAll sends bytes to the output, passing over failures (the console
// reports none).
void WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(kOutputFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// SendPending writes what was shown since the last flush, in one write.
void SendPending() {
  TTerminal& t = Term();
  std::string& out = t.OutTty ? t.Frame.Out : t.Plain;
  if (out.empty()) return;
  WriteAll(out);
  out.clear();
}

// EnterRawMode switches the input terminal to raw mode.
void EnterRawMode() {
  TTerminal& t = Term();
  if (!t.InTty) return;
  tcsetattr(kInputFd, TCSANOW, &t.Raw);
  gRawModeOn = 1;
}

// LeaveRawMode gives the terminal its settings, colours and cursor back.
void LeaveRawMode() {
  TTerminal& t = Term();
  SendPending();
  if (t.OutTty) WriteAll(kRestoreSequence);
  if (gRawModeOn) tcsetattr(kInputFd, TCSANOW, &gSavedTermios);
  gRawModeOn = 0;
  ForgetFrame(t.Frame);
}

// NowMs returns the monotonic clock in milliseconds.
std::int64_t NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// FeedBytes hands bytes read from the input to the key decoder.
void FeedBytes(const unsigned char* bytes, std::size_t n) {
  TTerminal& t = Term();
  std::vector<TKeyEvent> events;
  const std::int64_t now = NowMs();
  for (std::size_t i = 0; i < n; ++i) {
    if (t.InTty) {
      FeedTermByte(t.Parser, bytes[i], now, events);
    } else {
      FeedStreamByte(t.StreamKeys, bytes[i], events);
    }
  }
  t.Queue.insert(t.Queue.end(), events.begin(), events.end());
}

// ReadAvailable reads what the input holds now, without waiting.
void ReadAvailable() {
  TTerminal& t = Term();
  if (t.InputEnded) return;
  struct pollfd pfd {kInputFd, POLLIN, 0};
  if (poll(&pfd, 1, 0) <= 0) return;
  unsigned char buffer[kReadChunk];
  const ssize_t n = read(kInputFd, buffer, sizeof buffer);
  if (n > 0) {
    FeedBytes(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    t.InputEnded = true;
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

// AskCursorPosition asks the terminal where its cursor is and waits a little
// for the answer; keys typed meanwhile stay queued. False when no answer came.
bool AskCursorPosition(int& col, int& row) {
  TTerminal& t = Term();
  if (!t.InTty || !t.OutTty || t.InputEnded) return false;
  SendPending();
  WriteAll("\x1b[6n");
  t.Parser.ExpectReport = true;
  const std::int64_t deadline = NowMs() + kCursorReportWaitMs;
  for (std::int64_t now = NowMs(); now < deadline && !t.InputEnded; now = NowMs()) {
    if (TakeCursorReport(t.Parser, col, row)) return true;
    struct pollfd pfd {kInputFd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(deadline - now)) > 0) ReadAvailable();
  }
  // A late answer is still taken as one when it comes, never as a key.
  return TakeCursorReport(t.Parser, col, row);
}

}  // namespace

// BackendStart takes the console over (raw input on a terminal, signal
// handlers); BackendEnd gives it back as it was found. Both may be called again.
void BackendStart() {
  TTerminal& t = Term();
  if (t.Started) BackendEnd();
  t.InTty = isatty(kInputFd) == 1;
  t.OutTty = isatty(kOutputFd) == 1;
  t.InputEnded = false;
  t.CursorHidden = false;
  t.Queue.clear();
  t.Parser = TTermKeyParser{};
  t.StreamKeys = TStreamKeyDecoder{};
  t.Plain.clear();
  t.Frame = TTermFrame{};
  if (t.InTty && tcgetattr(kInputFd, &gSavedTermios) == 0) {
    t.Raw = MakeRaw(gSavedTermios);
  } else {
    t.InTty = false;
  }
  InstallHandlers();
  gScreenTaken = t.OutTty ? 1 : 0;
  EnterRawMode();
  int columns = 0;
  int rows = 0;
  BackendScreenSize(columns, rows);
  t.Started = true;
}

// BackendEnd gives the terminal back as it was found.
void BackendEnd() {
  TTerminal& t = Term();
  if (!t.Started) return;
  LeaveRawMode();
  gScreenTaken = 0;
  RemoveHandlers();
  t.Started = false;
}

// BackendLeave gives the console back for a child program; BackendReenter takes
// it again and forgets what the screen shows.
void BackendLeave() {
  if (!Term().Started) return;
  LeaveRawMode();
}

// BackendReenter takes the terminal again and forgets what it shows.
void BackendReenter() {
  TTerminal& t = Term();
  if (!t.Started) return;
  EnterRawMode();
  ForgetFrame(t.Frame);
  if (t.OutTty && t.CursorHidden) t.Frame.Out += "\x1b[?25l";
}

// BackendScreenSize sets the screen's columns and rows; false when it cannot tell.
bool BackendScreenSize(int& columns, int& rows) {
  TTerminal& t = Term();
  const bool outTty = t.Started ? t.OutTty : isatty(kOutputFd) == 1;
  struct winsize ws {};
  if (!outTty || ioctl(kOutputFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  if (t.Started && (columns != t.Frame.Columns || rows != t.Frame.Rows)) ResizeFrame(t.Frame, columns, rows);
  return true;
}

// BackendViewPart returns the part of the screen in view.
TRect BackendViewPart() {
  int columns = 80;
  int rows = 25;
  BackendScreenSize(columns, rows);
  return TRect{1, 1, columns, rows};
}

// BackendStartAttribute returns the attribute the console gives to new text.
std::uint8_t BackendStartAttribute() { return 0x07; }

// BackendCursorAt sets where the console's cursor is; false when it cannot tell.
bool BackendCursorAt(int& col, int& row) { return Term().Started && AskCursorPosition(col, row); }

// BackendShowCells shows count cells from (col, row) rightwards.
void BackendShowCells(int col, int row, const TCell* cells, int count) {
  TTerminal& t = Term();
  if (t.Started && t.OutTty) FrameCells(t.Frame, col, row, cells, count);
}

// BackendShowText takes the bytes the console writer handled, in order (shown
// only where the output is a plain stream rather than a screen).
void BackendShowText(std::string_view bytes) {
  TTerminal& t = Term();
  if (t.Started && !t.OutTty) t.Plain += StreamText(bytes);
}

// BackendPlaceCursor places the cursor at (col, row).
void BackendPlaceCursor(int col, int row) {
  TTerminal& t = Term();
  if (t.Started && t.OutTty) FrameCursor(t.Frame, col, row);
}

// BackendShowCursor shows or hides the cursor.
void BackendShowCursor(bool visible) {
  TTerminal& t = Term();
  if (!t.Started || !t.OutTty || t.CursorHidden == !visible) return;
  t.CursorHidden = !visible;
  t.Frame.Out += visible ? "\x1b[?25h" : "\x1b[?25l";
}

// BackendFlush sends everything shown since the last flush (one write).
void BackendFlush() {
  if (Term().Started) SendPending();
}

// BackendNextKeyEvent takes the oldest queued input event without waiting.
TKeyPoll BackendNextKeyEvent(TKeyEvent& event) {
  TTerminal& t = Term();
  if (t.Queue.empty()) {
    ReadAvailable();
    TickParser();
  }
  if (!t.Queue.empty()) {
    event = t.Queue.front();
    t.Queue.pop_front();
    return TKeyPoll::Event;
  }
  return t.InputEnded ? TKeyPoll::Ended : TKeyPoll::Empty;
}

// BackendWaitForInput sleeps at most ms milliseconds, and wakes as soon as
// input arrives.
void BackendWaitForInput(int ms) {
  TTerminal& t = Term();
  if (!t.Queue.empty() || t.InputEnded) return;
  const int parserWait = t.InTty ? TermParserWaitMs(t.Parser, NowMs()) : -1;
  if (parserWait >= 0 && parserWait < ms) ms = parserWait;
  struct pollfd pfd {kInputFd, POLLIN, 0};
  poll(&pfd, 1, ms);
}

// BackendSleepMs sleeps ms milliseconds without looking at the input.
void BackendSleepMs(int ms) {
  struct timespec left {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// BackendNowMs returns a monotonic clock in milliseconds.
std::int64_t BackendNowMs() { return NowMs(); }

// BackendInputIsTerminal returns true when standard input is a terminal.
bool BackendInputIsTerminal() { return Term().Started ? Term().InTty : isatty(kInputFd) == 1; }

// BackendOutputIsTerminal returns true when standard output is a terminal.
bool BackendOutputIsTerminal() { return Term().Started ? Term().OutTty : isatty(kOutputFd) == 1; }
