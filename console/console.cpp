#include "console/console.h"

#include <algorithm>

#include "console/backend.h"
#include "console/keyrules.h"
#include "console/lineeditor.h"
#include "console/screen.h"
#include "textbasics/linebreak.h"
#include "textbasics/runtimestop.h"

std::uint8_t gColourAttribute = 0x07;

namespace {

constexpr std::size_t kStreamBufferSize = 256;
constexpr int kMaxWindowEdge = 255;  // window edges are 8-bit numbers

// The longest a key wait sleeps between two looks at the input and the
// screen's size. A backend wakes as soon as input arrives, and where it can
// tell, as soon as the size changes or the terminal is taken back after a stop;
// the bound is a backstop, long enough that an idle program stays asleep.
constexpr int kKeyLookMs = 1000;

// TConsole is the console's process-wide state besides gColourAttribute.
struct TConsole {
  TScreen Screen;
  TKeyState Keys;
  std::string OutBuffer;  // console output stream: bytes not yet handed to the writer
  std::string InBuffer;   // console input stream: one edited line and its line end
  std::size_t InPos = 0;
  bool Open = false;      // both streams open (between StartConsole and EndConsole)
  bool InputEnded = false;
  bool StopCleanupRegistered = false;
  TConsoleSize Seen;      // the console's size when the screen was last drawn whole or resized
  IoError Error = 0;
  std::uint8_t StartAttribute = 0x07;  // what the console gives to new cells
};

TConsole& Con() {
  static TConsole console;
  return console;
}

// SetError records an I/O error number unless one is already waiting.
void SetError(IoError n) {
  if (Con().Error == 0) Con().Error = n;
}

// AskScreenSize returns the console's size, 80 x 25 when it cannot tell.
TConsoleSize AskScreenSize() {
  int columns = 80;
  int rows = 25;
  if (!BackendScreenSize(columns, rows) || columns < 1 || rows < 1) return TConsoleSize{};
  return TConsoleSize{columns, rows};
}

// SyncScreenSize gives the screen model the console's size.
void SyncScreenSize() {
  const TConsoleSize size = AskScreenSize();
  ResizeScreen(Con().Screen, size.Columns, size.Rows, TCell{32, Con().StartAttribute});
  Con().Seen = size;
}

// ScreenSizeChanged returns true when the console's size differs from the
// screen model's.
bool ScreenSizeChanged() {
  const TConsoleSize size = AskScreenSize();
  return size.Columns != Con().Screen.Columns || size.Rows != Con().Screen.Rows;
}

// ForgetShown takes what the console shows as lost, so that the next Present
// draws the whole screen from the model.
void ForgetShown() {
  BackendForgetScreen();
  MarkAllChanged(Con().Screen);
}

// Present sends the changed cells and the cursor to the console, in one write;
// the whole screen when the console lost what it showed (a stop and continue).
void Present() {
  if (BackendTakeRepaint()) ForgetShown();
  TScreen& s = Con().Screen;
  for (int row = 1; row <= s.Rows; ++row) {
    int& from = s.DirtyFrom[row - 1];
    if (from == 0) continue;
    const int to = s.DirtyTo[row - 1];
    BackendShowCells(from, row, &CellAt(s, from, row), to - from + 1);
    from = 0;
  }
  BackendPlaceCursor(s.CursorCol, s.CursorRow);
  BackendFlush();
}

// FollowConsole draws the whole screen again when the console was taken back
// from a stop or its size changed since the screen was last drawn whole. The
// model keeps its size until the next write, so a screen made smaller and
// then larger again shows all it held.
void FollowConsole() {
  const TConsoleSize size = AskScreenSize();
  if (size.Columns != Con().Seen.Columns || size.Rows != Con().Seen.Rows) {
    Con().Seen = size;
    ForgetShown();
  }
  Present();
}

// ForgetChanges marks every cell of the model as shown.
void ForgetChanges() {
  std::fill(Con().Screen.DirtyFrom.begin(), Con().Screen.DirtyFrom.end(), 0);
}

// WriteToScreen runs the console writer over bytes and shows the result.
void WriteToScreen(std::string_view bytes) {
  SyncScreenSize();
  WriteBytes(Con().Screen, bytes, gColourAttribute);
  BackendShowText(bytes);
  Present();
}

// EchoToScreen shows the line editor's echo and the result.
void EchoToScreen(std::string_view bytes) {
  SyncScreenSize();
  WriteEcho(Con().Screen, bytes, gColourAttribute);
  BackendShowText(bytes);
  Present();
}

// HandOutputToWriter hands the console output stream's bytes to the writer.
void HandOutputToWriter() {
  std::string bytes;
  bytes.swap(Con().OutBuffer);
  WriteToScreen(bytes);
}

// PutOutput puts bytes into the console output stream, handing the buffer to
// the writer whenever it is full.
void PutOutput(std::string_view bytes) {
  if (!Con().Open) {
    SetError(kErrFileClosed);
    return;
  }
  while (!bytes.empty()) {
    const std::size_t room = kStreamBufferSize - Con().OutBuffer.size();
    const std::size_t n = std::min(room, bytes.size());
    Con().OutBuffer.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    if (Con().OutBuffer.size() == kStreamBufferSize) HandOutputToWriter();
  }
}

// NextKeyCode returns the next key code; ended is set when the input has ended
// (the code is then kKeyEsc).
std::uint8_t NextKeyCode(bool& ended) {
  ended = false;
  TKeyState& keys = Con().Keys;
  keys.TakenText.clear();
  for (;;) {
    if (HasPendingCode(keys)) return TakePendingCode(keys);
    TKeyEvent event;
    switch (BackendNextKeyEvent(event)) {
      case TKeyPoll::Event: ApplyKeyEvent(keys, event); break;
      case TKeyPoll::Ended: ended = true; return kKeyEsc;
      case TKeyPoll::Empty:
        BackendWaitForInput(kKeyLookMs);
        FollowConsole();
        break;
    }
  }
}

// FillInputFromEditor fills the console input stream with one edited line,
// which ends with its line end; returns false, with the stream left as it
// was, when the input ends before any byte of the line.
bool FillInputFromEditor() {
  TLineEdit edit;
  while (!edit.Done) {
    bool ended = false;
    std::uint8_t code = NextKeyCode(ended);
    if (ended && edit.Line.empty()) return false;
    if (ended) code = kKeyEnter;  // a last line without its line end still counts
    const std::string echo = EditLineKey(edit, code, Con().Keys.TakenText);
    if (!echo.empty()) EchoToScreen(echo);
  }
  Con().InBuffer = EditedText(edit);
  Con().InPos = 0;
  return true;
}

// StopCleanup brings the screen up to date and restores the terminal before
// the runtime stop writes its message.
void StopCleanup() {
  if (Con().Open) HandOutputToWriter();
  BackendEnd();
}

// StartWindowAndCursor takes the part in view as the window and the console's
// cursor as the cursor.
void StartWindowAndCursor() {
  TScreen& s = Con().Screen;
  const TRect view = BackendViewPart();
  const int right = std::min({view.Right, s.Columns, kMaxWindowEdge});
  const int bottom = std::min({view.Bottom, s.Rows, kMaxWindowEdge});
  if (!TrySetWindow(s, std::clamp(view.Left, 1, right), std::clamp(view.Top, 1, bottom), right, bottom)) {
    TrySetWindow(s, 1, 1, std::min(s.Columns, kMaxWindowEdge), std::min(s.Rows, kMaxWindowEdge));
  }
  int col = s.Window.Left;
  int row = s.Window.Top;
  if (BackendCursorAt(col, row)) {
    s.CursorCol = std::clamp(col, 1, s.Columns);
    s.CursorRow = std::clamp(row, 1, s.Rows);
  }
}

}  // namespace

void StartConsole(TCtrlZ ctrlZ) {
  BackendStart(ctrlZ == TCtrlZ::Suspends);
  if (!Con().StopCleanupRegistered) {
    RegisterStopCleanup(&StopCleanup);
    Con().StopCleanupRegistered = true;
  }
  gColourAttribute = BackendStartAttribute();
  Con().StartAttribute = gColourAttribute;
  Con().Screen = TScreen{};
  SyncScreenSize();
  ForgetChanges();  // what the screen holds at start is not known: nothing to send
  StartWindowAndCursor();
  Con().Keys = TKeyState{};
  Con().OutBuffer.clear();
  Con().InBuffer.clear();
  Con().InPos = 0;
  Con().Error = 0;
  Con().InputEnded = false;
  Con().Open = true;
}

void EndConsole() {
  if (Con().Open) {
    HandOutputToWriter();
    Con().Open = false;
  }
  if (Con().StopCleanupRegistered) {
    UnregisterStopCleanup(&StopCleanup);
    Con().StopCleanupRegistered = false;
  }
  BackendEnd();
}

void LeaveConsole() {
  if (Con().Open) HandOutputToWriter();
  BackendLeave();
}

void WatchConsoleChild(long child) { BackendWatchChild(child); }

void FollowConsoleChildStop() { BackendFollowChildStop(); }

void ConsoleChildEndedBy(int signal) { BackendChildEndedBy(signal); }

void ReenterConsole() {
  BackendReenter();
  SyncScreenSize();
  ForgetShown();
  Present();
}

void SetTextWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  SyncScreenSize();
  TrySetWindow(Con().Screen, left, top, right, bottom);
}

void SetTextColour(std::uint8_t colour) {
  gColourAttribute = static_cast<std::uint8_t>((colour & 0x8F) | (gColourAttribute & 0x70));
}

void SetTextBackground(std::uint8_t colour) {
  gColourAttribute = static_cast<std::uint8_t>(((colour * 16) & 0x70) | (gColourAttribute & 0x8F));
}

void ClearTextWindow() {
  SyncScreenSize();
  ClearWindow(Con().Screen, gColourAttribute);
}

void PauseMs(std::uint16_t ms) {
  Present();
  if (ms > 0) BackendSleepMs(ms);
}

std::uint8_t ReadKeyChar() {
  Present();
  bool ended = false;
  return NextKeyCode(ended);
}

std::string LastKeyText() { return Con().Keys.TakenText; }

bool ReadKeyCharWithin(int ms, std::uint8_t& code) {
  Present();
  TKeyState& keys = Con().Keys;
  const std::int64_t deadline = BackendNowMs() + std::max(ms, 0);
  for (;;) {
    if (HasPendingCode(keys)) {
      code = TakePendingCode(keys);
      return true;
    }
    TKeyEvent event;
    const TKeyPoll poll = BackendNextKeyEvent(event);
    if (poll == TKeyPoll::Event) {
      ApplyKeyEvent(keys, event);
      continue;
    }
    if (poll == TKeyPoll::Ended) {
      code = kKeyEsc;
      return true;
    }
    const std::int64_t left = deadline - BackendNowMs();
    if (left <= 0 || ScreenSizeChanged()) return false;
    BackendWaitForInput(static_cast<int>(std::min<std::int64_t>(left, kKeyLookMs)));
    Present();
  }
}

std::string ReadConsoleLine() {
  if (!Con().Open) {
    SetError(kErrFileClosed);
    return std::string();
  }
  TConsole& c = Con();
  c.InputEnded = c.InPos >= c.InBuffer.size() && !FillInputFromEditor();
  if (c.InputEnded) return std::string();
  // The stream holds the rest of an edited line, with its line end.
  std::string line;
  for (unsigned char b = static_cast<unsigned char>(c.InBuffer[c.InPos]); b != kLF && b != kCR;
       b = static_cast<unsigned char>(c.InBuffer[c.InPos])) {
    line += static_cast<char>(b);
    ++c.InPos;
  }
  const unsigned char end = static_cast<unsigned char>(c.InBuffer[c.InPos++]);
  if (end == kCR && c.InPos < c.InBuffer.size() && c.InBuffer[c.InPos] == kLF) ++c.InPos;
  return line;
}

bool ConsoleInputEnded() { return Con().InputEnded; }

void WriteConsoleText(std::int32_t width, std::string_view text) {
  const std::int64_t blanks = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(text.size());
  if (blanks > 0) PutOutput(std::string(static_cast<std::size_t>(blanks), ' '));
  PutOutput(text);
}

void FlushConsoleOutput() {
  if (!Con().Open) {
    SetError(kErrFileClosed);
    return;
  }
  HandOutputToWriter();
}

void WriteConsoleLineEnd() {
  PutOutput("\r\n");
  FlushConsoleOutput();
}

IoError ConsoleIoResult() {
  const IoError n = Con().Error;
  Con().Error = 0;
  return n;
}

TConsoleSize ConsoleScreenSize() {
  SyncScreenSize();
  return TConsoleSize{Con().Screen.Columns, Con().Screen.Rows};
}

void GotoXY(int col, int row) {
  TScreen& s = Con().Screen;
  s.CursorCol = std::clamp(col, 1, std::max(s.Columns, 1));
  s.CursorRow = std::clamp(row, 1, std::max(s.Rows, 1));
}

int WhereX() { return Con().Screen.CursorCol; }
int WhereY() { return Con().Screen.CursorRow; }

void DrawTextAt(int col, int row, std::string_view text, std::uint8_t attribute) {
  DrawRun(Con().Screen, col, row, text, attribute);
}

void DrawGlyphsAt(int col, int row, std::u32string_view glyphs, std::uint8_t attribute) {
  DrawGlyphRun(Con().Screen, col, row, glyphs, attribute);
}

void DrawStyledGlyphsAt(int col, int row, std::u32string_view glyphs, const TTextStyle& style) {
  DrawStyledGlyphRun(Con().Screen, col, row, glyphs, style);
}

void ShowConsoleCursor(bool visible) { BackendShowCursor(visible); }

void PresentConsoleFrame() {
  SyncScreenSize();
  Present();
}

void RestoreStartColour() { gColourAttribute = Con().StartAttribute; }

bool ConsoleInputIsTerminal() { return BackendInputIsTerminal(); }

bool ConsoleOutputIsTerminal() { return BackendOutputIsTerminal(); }
