// The console backend on the Win32 console: a screen buffer of its own, the
// size of the window, shown while the program draws and the user's own buffer
// shown again whenever the console is given back (as a terminal's alternate
// screen); cells with WriteConsoleOutputW,
// each byte as the wide character of its glyph (control bytes as their visible
// stand-ins, so no console can take a byte of data for a control sequence),
// the cursor with SetConsoleCursorPosition, keys with ReadConsoleInputW, each
// character through the one code page 852 table whatever the console's code
// page. The
// input mode and the code pages are left as they are found. When standard input or output is not a console it works
// as a plain stream instead, as on POSIX; a stream's bytes are read as UTF-8,
// and a byte of no UTF-8 character in the console's input code page (with no
// console, the OEM code page).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/mouserecord.h"
#include "console/termframe.h"
#include "console/termkeys.h"
#include "textbasics/sysfile.h"
#include "textbasics/runtimestop.h"

namespace {

constexpr DWORD kReadChunk = 256;
// The longest wait between two looks at the input and the window's size: a
// wait on the console wakes on input but not on a resize, and a pipe cannot be
// waited on at all.
constexpr int kLookMs = 20;

// One run of cells waiting for the next flush.
struct TCellRun {
  int Col = 1;
  int Row = 1;
  std::vector<CHAR_INFO> Cells;
};

// TWin32Console is the backend's state.
struct TWin32Console {
  bool Started = false;
  HANDLE In = INVALID_HANDLE_VALUE;
  HANDLE Out = INVALID_HANDLE_VALUE;
  HANDLE UserScreen = INVALID_HANDLE_VALUE;  // the standard output's buffer
  HANDLE OwnScreen = INVALID_HANDLE_VALUE;   // the buffer drawn on, when one could be made
  bool InConsole = false;
  bool OutConsole = false;
  bool Left = false;             // given back for a child program
  bool CursorHidden = false;
  bool InputEnded = false;
  std::vector<TCellRun> Runs;    // cells shown since the last flush
  bool CursorDue = false;
  COORD Cursor{0, 0};
  std::string Plain;             // text for an output that is not a console
  TStreamKeyDecoder StreamKeys;
  std::deque<TKeyEvent> Queue;   // keys decoded from a stream input
  bool ExitHandlerIn = false;
  wchar_t HighSurrogate = 0;     // the first half of a character typed in two events
  bool MouseReports = false;     // the program asked for the mouse
  std::uint32_t MouseHeld = 0;   // the buttons held, as the last mouse record said
  DWORD SavedInMode = 0;         // the input mode before the mouse was asked for
  bool InModeSaved = false;
  std::deque<TInputEvent> Others;  // mouse events of a record not yet marked
  TInputEvent Other;             // that of the last mark taken
  bool HasOther = false;
};

// Con returns the backend's process-wide state.
TWin32Console& Con() {
  static TWin32Console console;
  return console;
}

// What the break handler and the exit handler restore. The console restores
// nothing of its own when the process ends, so it is put back here.
HANDLE gOutput = INVALID_HANDLE_VALUE;
std::atomic<bool> gCursorHidden{false};
CONSOLE_CURSOR_INFO gSavedCursor{25, TRUE};
HANDLE gUserScreen = INVALID_HANDLE_VALUE;
std::atomic<bool> gOwnScreenShown{false};
// A child program runs in the console (between LeaveConsole and ReenterConsole).
std::atomic<bool> gChildRuns{false};
// The breaks that reached this program while the child ran.
std::atomic<int> gBreaksWhileChildRan{0};
// The break that ended the child is still on its way here: it is the child's.
std::atomic<bool> gChildsBreakDue{false};

// RestoreCursor shows a hidden cursor again, in its old shape.
void RestoreCursor() {
  if (gCursorHidden.exchange(false)) SetConsoleCursorInfo(gOutput, &gSavedCursor);
}

// RestoreConsoleState puts back a hidden cursor and shows the user's own buffer.
void RestoreConsoleState() {
  RestoreCursor();
  if (gOwnScreenShown.exchange(false)) SetConsoleActiveScreenBuffer(gUserScreen);
}

// ShowOwnScreen shows the program's own buffer again after the user's.
void ShowOwnScreen() {
  const TWin32Console& c = Con();
  if (c.OwnScreen == INVALID_HANDLE_VALUE) return;
  if (SetConsoleActiveScreenBuffer(c.OwnScreen)) gOwnScreenShown = true;
}

// MakeOwnScreen makes a buffer the size of the window in view of user, in
// user's attribute, and draws on it from now on. Where the console refuses,
// the program draws on the user's buffer as it is.
void MakeOwnScreen(const CONSOLE_SCREEN_BUFFER_INFO& user) {
  TWin32Console& c = Con();
  const HANDLE own = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own == INVALID_HANDLE_VALUE) return;
  const SHORT columns = static_cast<SHORT>(user.srWindow.Right - user.srWindow.Left + 1);
  const SHORT rows = static_cast<SHORT>(user.srWindow.Bottom - user.srWindow.Top + 1);
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  // A window cannot be larger than its buffer, nor a buffer smaller than its
  // window: shrink the window first, then size the buffer, then the window.
  SetConsoleWindowInfo(own, TRUE, &window);
  SetConsoleScreenBufferSize(own, COORD{columns, rows});
  SetConsoleWindowInfo(own, TRUE, &window);
  SetConsoleTextAttribute(own, user.wAttributes);
  c.OwnScreen = own;
  c.Out = own;
  gOutput = own;
  ShowOwnScreen();
}

// CloseOwnScreen draws on the user's buffer again and lets the own one go.
void CloseOwnScreen() {
  TWin32Console& c = Con();
  if (c.OwnScreen == INVALID_HANDLE_VALUE) return;
  CloseHandle(c.OwnScreen);
  c.OwnScreen = INVALID_HANDLE_VALUE;
  c.Out = c.UserScreen;
  gOutput = c.UserScreen;
}

// OnBreak leaves Ctrl+C and Ctrl+Break to a child program that runs in the
// console (it gets them too, and decides what they mean). Otherwise it runs
// the run-time stop's end clean-ups (a page still being written goes) and
// restores the console; then a break ends the process with kBreakExitCode,
// and a close, a logoff or a shutdown is left to the system's own handling,
// which ends the process. It runs on a thread of its own: the main flow is
// stopped at once, not asked to end.
BOOL WINAPI OnBreak(DWORD event) {
  const bool breakKey = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (breakKey && gChildRuns) {
    ++gBreaksWhileChildRan;
    return TRUE;
  }
  if (breakKey && gChildsBreakDue.exchange(false)) return TRUE;
  RunEndCleanups();
  RestoreConsoleState();
  if (breakKey) TerminateProcess(GetCurrentProcess(), kBreakExitCode);
  return FALSE;
}

// OnExit restores the console when the program ends through exit().
void OnExit() { RestoreConsoleState(); }

// IsConsoleInput returns true when handle is a console's input.
bool IsConsoleInput(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// ScreenInfo returns the output console's buffer information; false when there is none.
bool ScreenInfo(CONSOLE_SCREEN_BUFFER_INFO& info) {
  const TWin32Console& c = Con();
  const HANDLE out = c.Started ? c.Out : GetStdHandle(STD_OUTPUT_HANDLE);
  return GetConsoleScreenBufferInfo(out, &info) != 0;
}

// WriteRuns hands the waiting cell runs to the console.
void WriteRuns() {
  TWin32Console& c = Con();
  for (const TCellRun& run : c.Runs) {
    const SHORT count = static_cast<SHORT>(run.Cells.size());
    SMALL_RECT area{static_cast<SHORT>(run.Col - 1), static_cast<SHORT>(run.Row - 1),
                    static_cast<SHORT>(run.Col - 1 + count - 1), static_cast<SHORT>(run.Row - 1)};
    WriteConsoleOutputW(c.Out, run.Cells.data(), COORD{count, 1}, COORD{0, 0}, &area);
  }
  c.Runs.clear();
}

// HideCursor hides the console's cursor, keeping its shape for the restore.
void HideCursor() {
  CONSOLE_CURSOR_INFO info{};
  if (!GetConsoleCursorInfo(Con().Out, &info)) return;
  gSavedCursor = info;
  info.bVisible = FALSE;
  if (SetConsoleCursorInfo(Con().Out, &info)) gCursorHidden = true;
}

// KeyEventOf returns a console input record in the key rules' form. Esc that
// arrives without its character (as Wine delivers it) gets its 27 back. A
// character that code page 852 lacks is the placeholder key with its UTF-8
// bytes as its text; one typed as two halves (a surrogate pair) comes with
// its second half, the first being no key.
TKeyEvent KeyEventOf(const INPUT_RECORD& record) {
  TKeyEvent e;
  e.IsKey = record.EventType == KEY_EVENT;
  if (!e.IsKey) return e;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  e.Down = key.bKeyDown != 0;
  e.VirtualKey = key.wVirtualKeyCode;
  e.ScanCode = key.wVirtualScanCode;
  e.ControlKeys = key.dwControlKeyState;
  char32_t cp = static_cast<char16_t>(key.uChar.UnicodeChar);
  TWin32Console& c = Con();
  if (e.Down && cp >= 0xD800 && cp <= 0xDBFF) {
    c.HighSurrogate = static_cast<wchar_t>(cp);
    e.IsKey = false;
    return e;
  }
  if (e.Down && cp >= 0xDC00 && cp <= 0xDFFF) {
    const char32_t high = static_cast<char16_t>(c.HighSurrogate);
    cp = high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD;
  }
  if (e.Down) c.HighSurrogate = 0;
  if (cp < 128) {
    e.Char = static_cast<std::uint8_t>(cp);
  } else if (const std::uint8_t b = Cp852ByteOf(cp); b != 0) {
    e.Char = b;
  } else if (e.Down) {
    e.Char = kPlaceholderByte;
    std::string text;
    AppendUtf8(text, cp);
    SetKeyText(e, text);
  }
  if (e.VirtualKey == kVkEscape && e.Char == 0) e.Char = kKeyEsc;
  return e;
}

// NextConsoleEvent takes the oldest event of the console's input queue.
TKeyPoll NextConsoleEvent(TKeyEvent& event) {
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(Con().In, &waiting) || waiting == 0) return TKeyPoll::Empty;
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!ReadConsoleInputW(Con().In, &record, 1, &got) || got == 0) return TKeyPoll::Empty;
  if (record.EventType == MOUSE_EVENT && Con().MouseReports) {
    const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
    const TRect view = BackendViewPart();
    TWinMouseRecord r;
    r.ButtonState = m.dwButtonState;
    r.ControlKeys = m.dwControlKeyState;
    r.Flags = m.dwEventFlags;
    r.Col = m.dwMousePosition.X + 2 - view.Left;
    r.Row = m.dwMousePosition.Y + 2 - view.Top;
    std::vector<TInputEvent> events;
    AppendMouseEvents(r, Con().MouseHeld, events);
    Con().Others.insert(Con().Others.end(), events.begin(), events.end());
  }
  event = KeyEventOf(record);
  return TKeyPoll::Event;
}

// EndStream notes that a stream input has ended; a character cut short by the
// end still gives its keys.
void EndStream() {
  TWin32Console& c = Con();
  c.InputEnded = true;
  std::vector<TKeyEvent> events;
  FinishStream(c.StreamKeys, events);
  c.Queue.insert(c.Queue.end(), events.begin(), events.end());
}

// ReadAvailableStream reads what a stream input holds now, without waiting on
// a pipe, and decodes it into key presses.
void ReadAvailableStream() {
  TWin32Console& c = Con();
  if (c.InputEnded) return;
  if (GetFileType(c.In) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    if (PeekNamedPipe(c.In, nullptr, 0, nullptr, &available, nullptr)) {
      if (available == 0) return;
    } else if (GetLastError() == ERROR_BROKEN_PIPE) {
      EndStream();
      return;
    }
    // Otherwise the pipe cannot be looked into (Wine, on a Unix pipe): a plain
    // read waits for its bytes.
  }
  unsigned char buffer[kReadChunk];
  DWORD n = 0;
  if (!ReadFile(c.In, buffer, sizeof buffer, &n, nullptr) || n == 0) {
    EndStream();
    return;
  }
  std::vector<TKeyEvent> events;
  for (DWORD i = 0; i < n; ++i) FeedStreamByte(c.StreamKeys, buffer[i], events);
  c.Queue.insert(c.Queue.end(), events.begin(), events.end());
}

// ReadOtherBytesIn has the stream input's decoder read UTF-8, and each byte
// that is no part of a UTF-8 character in codePage, as one key.
void ReadOtherBytesIn(TStreamKeyDecoder& decoder, UINT codePage) {
  constexpr int kFirstHighByte = 0x80;
  constexpr int kLastByte = 0xFF;
  decoder.Utf8 = true;
  decoder.ReadsOtherBytes = true;
  for (int b = kFirstHighByte; b <= kLastByte; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide = 0;
    const bool one = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) == 1;
    const bool surrogate = wide >= 0xD800 && wide <= 0xDFFF;
    decoder.OtherBytes[static_cast<std::size_t>(b - kFirstHighByte)] = one && !surrogate ? wide : 0;
  }
}

// StreamCodePage returns the code page of a stream input's bytes that are not
// UTF-8: the console's input code page, or with no console the OEM code page.
UINT StreamCodePage() {
  const UINT console = GetConsoleCP();
  return console != 0 ? console : GetOEMCP();
}

// NextStreamEvent takes the next key decoded from a stream input.
TKeyPoll NextStreamEvent(TKeyEvent& event) {
  TWin32Console& c = Con();
  if (c.Queue.empty()) ReadAvailableStream();
  if (!c.Queue.empty()) {
    event = c.Queue.front();
    c.Queue.pop_front();
    return TKeyPoll::Event;
  }
  return c.InputEnded ? TKeyPoll::Ended : TKeyPoll::Empty;
}

}  // namespace

void BackendStart(bool /*ctrlZSuspends*/) {
  TWin32Console& c = Con();
  if (c.Started) BackendEnd();
  const bool exitHandlerIn = c.ExitHandlerIn;
  c = TWin32Console{};
  c.ExitHandlerIn = exitHandlerIn;
  c.In = GetStdHandle(STD_INPUT_HANDLE);
  c.Out = GetStdHandle(STD_OUTPUT_HANDLE);
  c.UserScreen = c.Out;
  c.InConsole = IsConsoleInput(c.In);
  if (!c.InConsole) ReadOtherBytesIn(c.StreamKeys, StreamCodePage());
  CONSOLE_SCREEN_BUFFER_INFO info{};
  c.OutConsole = GetConsoleScreenBufferInfo(c.Out, &info) != 0;
  gOutput = c.Out;
  gUserScreen = c.UserScreen;
  if (c.InConsole || c.OutConsole) SetConsoleCtrlHandler(&OnBreak, TRUE);
  if (!c.ExitHandlerIn) std::atexit(&OnExit);
  c.ExitHandlerIn = true;
  if (c.OutConsole) MakeOwnScreen(info);
  c.Started = true;
}

// BackendEnd sends what is waiting and gives the console back as it was found.
void BackendEnd() {
  TWin32Console& c = Con();
  if (!c.Started) return;
  BackendFlush();
  BackendSetReports(false, false);
  RestoreConsoleState();
  CloseOwnScreen();
  if (c.InConsole || c.OutConsole) SetConsoleCtrlHandler(&OnBreak, FALSE);
  c.Started = false;
}

void BackendLeave() {
  TWin32Console& c = Con();
  if (!c.Started || c.Left) return;
  BackendFlush();
  RestoreConsoleState();
  c.Left = true;
}

// BackendReenter takes the console again after a child program.
void BackendReenter() {
  TWin32Console& c = Con();
  if (!c.Started || !c.Left) return;
  c.Left = false;
  c.Runs.clear();
  ShowOwnScreen();  // which still holds what was drawn before the child
  if (c.OutConsole && c.CursorHidden) HideCursor();
}

// The console sends Ctrl+C to the child program too, and there is no job
// control to pass on: only whether one runs counts.
void BackendWatchChild(long child) {
  if (child != 0) {
    gBreaksWhileChildRan = 0;
    gChildsBreakDue = false;
  }
  gChildRuns = child != 0;
}

// The console hands a break to each of its programs on a thread of its own,
// so the one that ended the child may reach this program only after the
// child has ended.
void BackendChildEndedBy(int sig) {
  if (sig == SIGINT && gBreaksWhileChildRan == 0) gChildsBreakDue = true;
}

// Windows has no job-control stop.
void BackendFollowChildStop() {}

// A console keeps its cells through everything.
bool BackendTakeRepaint() { return false; }

// Every cell handed over is written, so nothing is to forget.
void BackendForgetScreen() {}

bool BackendScreenSize(int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ScreenInfo(info) || info.dwSize.X < 1 || info.dwSize.Y < 1) return false;
  columns = info.dwSize.X;
  rows = info.dwSize.Y;
  return true;
}

TRect BackendViewPart() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ScreenInfo(info)) return TRect{};
  return TRect{info.srWindow.Left + 1, info.srWindow.Top + 1, info.srWindow.Right + 1, info.srWindow.Bottom + 1};
}

std::uint8_t BackendStartAttribute() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ScreenInfo(info)) return 0x07;
  return static_cast<std::uint8_t>(info.wAttributes & 0xFF);
}

bool BackendCursorAt(int& col, int& row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!ScreenInfo(info)) return false;
  col = info.dwCursorPosition.X + 1;
  row = info.dwCursorPosition.Y + 1;
  return true;
}

namespace {

// WideOfCell returns the UTF-16 unit a cell shows: the glyph of its byte
// (every byte's glyph lies in the Basic Multilingual Plane), or its own glyph,
// U+FFFD for one beyond that plane.
WCHAR WideOfCell(const TCell& cell) {
  constexpr char32_t kLastSingleUnit = 0xFFFF;
  constexpr WCHAR kReplacement = 0xFFFD;
  if (cell.Glyph == 0) return static_cast<WCHAR>(ByteCodePoint(cell.Char));
  return cell.Glyph <= kLastSingleUnit ? static_cast<WCHAR>(cell.Glyph) : kReplacement;
}

// SplitWideCells gives a wide character the two console cells it takes: its
// unit in both, flagged as the leading and the trailing half. A console cell
// holds one UTF-16 unit, so a cell's marks are left out, and a character
// beyond it shows as U+FFFD and a blank.
void SplitWideCells(const TCell* cells, std::vector<CHAR_INFO>& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool lead = cells[i].Width == kWide && WideOfCell(cells[i]) == cells[i].Glyph;
    const bool rest = cells[i].Width == kWideRest;
    if (lead && i + 1 < out.size() && cells[i + 1].Width == kWideRest) {
      out[i].Attributes |= COMMON_LVB_LEADING_BYTE;
      out[i + 1].Char.UnicodeChar = out[i].Char.UnicodeChar;
      out[i + 1].Attributes = static_cast<WORD>(out[i].Attributes & ~COMMON_LVB_LEADING_BYTE) | COMMON_LVB_TRAILING_BYTE;
      ++i;
    } else if (rest) {
      out[i].Char.UnicodeChar = L' ';
    }
  }
}

}  // namespace

// BackendShowCells keeps a run of cells for the next flush.
void BackendShowCells(int col, int row, const TCell* cells, int count) {
  TWin32Console& c = Con();
  if (!c.Started || !c.OutConsole || count <= 0 || col < 1 || row < 1 || row > 0x7FFF) return;
  if (col + count - 1 > 0x7FFF) count = 0x7FFF - col + 1;
  if (count <= 0) return;
  TCellRun run{col, row, {}};
  run.Cells.resize(static_cast<std::size_t>(count));
  // Cells in a text's own style take the console's own colours where theirs are default.
  const bool styled = std::any_of(cells, cells + count, [](const TCell& cell) { return cell.Style.Own; });
  const std::uint8_t defaults = styled ? BackendStartAttribute() : 0;
  for (int i = 0; i < count; ++i) {
    run.Cells[static_cast<std::size_t>(i)].Char.UnicodeChar = WideOfCell(cells[i]);
    run.Cells[static_cast<std::size_t>(i)].Attributes =
        cells[i].Style.Own ? StyleAttribute(cells[i].Style, defaults) : cells[i].Attr;
  }
  SplitWideCells(cells, run.Cells);
  c.Runs.push_back(std::move(run));
}

// An output that is not a console gets the writer's bytes as plain text.
void BackendShowText(std::string_view bytes) {
  TWin32Console& c = Con();
  if (c.Started && !c.OutConsole) c.Plain += StreamText(bytes);
}

void BackendPlaceCursor(int col, int row) {
  TWin32Console& c = Con();
  if (!c.Started || !c.OutConsole) return;
  c.Cursor = COORD{static_cast<SHORT>(col - 1), static_cast<SHORT>(row - 1)};
  c.CursorDue = true;
}

void BackendShowCursor(bool visible) {
  TWin32Console& c = Con();
  if (!c.Started || !c.OutConsole || c.CursorHidden == !visible) return;
  c.CursorHidden = !visible;
  if (c.Left) return;
  if (visible) {
    RestoreCursor();
  } else {
    HideCursor();
  }
}

void BackendFlush() {
  TWin32Console& c = Con();
  if (!c.Started) return;
  if (!c.OutConsole) {
    if (!c.Plain.empty()) (void)SysWriteAll(reinterpret_cast<SysHandle>(c.Out), c.Plain);
    c.Plain.clear();
    return;
  }
  WriteRuns();
  if (c.CursorDue) SetConsoleCursorPosition(c.Out, c.Cursor);
  c.CursorDue = false;
}

TKeyPoll BackendNextKeyEvent(TKeyEvent& event) {
  TWin32Console& c = Con();
  if (!c.Started) return TKeyPoll::Ended;
  c.HasOther = false;
  if (c.Others.empty()) {
    const TKeyPoll poll = c.InConsole ? NextConsoleEvent(event) : NextStreamEvent(event);
    if (poll != TKeyPoll::Event || event.IsKey || c.Others.empty()) return poll;
  }
  // One mark for each mouse event, in the order of the records.
  event = TKeyEvent{};
  event.IsKey = false;
  c.Other = std::move(c.Others.front());
  c.Others.pop_front();
  c.HasOther = true;
  return TKeyPoll::Event;
}

// A console keeps its buffer's cells through a change of size: only a new
// size counts, and the core sees that itself.
bool BackendTakeResize() { return false; }

bool BackendTakeOtherEvent(TInputEvent& event) {
  TWin32Console& c = Con();
  if (!c.HasOther) return false;
  event = std::move(c.Other);
  c.HasOther = false;
  return true;
}

// The console has no bracketed paste: a paste comes as the keys of its text.
// The mouse needs the console's mouse input, without the quick edit that
// would take the mouse for selecting.
void BackendSetReports(bool /*paste*/, bool mouse) {
  TWin32Console& c = Con();
  if (mouse == c.MouseReports || !c.InConsole) {
    c.MouseReports = mouse && c.InConsole;
    return;
  }
  c.MouseReports = mouse;
  c.MouseHeld = 0;
  if (mouse) {
    DWORD mode = 0;
    if (!GetConsoleMode(c.In, &mode)) return;
    c.SavedInMode = mode;
    c.InModeSaved = true;
    SetConsoleMode(c.In, (mode | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS) & ~ENABLE_QUICK_EDIT_MODE);
  } else if (c.InModeSaved) {
    SetConsoleMode(c.In, c.SavedInMode);
    c.InModeSaved = false;
  }
}

// A console's input is waited on, which also lets the console take in what
// was typed.
void BackendWaitForInput(int ms) {
  TWin32Console& c = Con();
  if (ms > kLookMs) ms = kLookMs;
  if (c.Started && c.InConsole) {
    WaitForSingleObject(c.In, static_cast<DWORD>(ms));
  } else if (!c.Started || !c.InputEnded) {
    Sleep(static_cast<DWORD>(ms));
  }
}

void BackendSleepMs(int ms) { Sleep(static_cast<DWORD>(ms)); }

std::int64_t BackendNowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

bool BackendInputIsTerminal() {
  return Con().Started ? Con().InConsole : IsConsoleInput(GetStdHandle(STD_INPUT_HANDLE));
}

// BackendOutputIsTerminal returns true when standard output is a console.
bool BackendOutputIsTerminal() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return Con().Started ? Con().OutConsole : ScreenInfo(info);
}
