#include "console/console_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

// A virtual hour: a test whose keys never come stops here instead of hanging.
constexpr std::int64_t kClockLimitMs = std::int64_t{3600} * 1000;

struct TTimedEvent {
  TKeyEvent Event;
  std::int64_t AtMs = 0;
};

// TMemoryConsole is the whole in-memory console.
struct TMemoryConsole {
  TMemoryConsoleSetup Setup;
  std::vector<TCell> Cells;
  int CursorCol = 1;
  int CursorRow = 1;
  bool CursorVisible = true;
  std::deque<TTimedEvent> Queue;
  std::int64_t NowMs = 0;
  std::vector<int> Sleeps;
  std::string PlainText;
  bool Pending = false;  // something was shown since the last flush
  int Flushes = 0;
  bool Started = false;
  long Child = 0;
  bool RepaintDue = false;  // the screen was lost: the next look at it says so once
  int Erases = 0;
};

// Mem returns the in-memory console.
TMemoryConsole& Mem() {
  static TMemoryConsole console;
  return console;
}

// AdvanceClock moves the virtual clock on by ms.
void AdvanceClock(std::int64_t ms) {
  Mem().NowMs += ms;
  if (Mem().NowMs > kClockLimitMs) {
    std::fputs("memory console: no key came within a virtual hour\n", stderr);
    std::abort();
  }
}

// OnScreen returns true when (col, row) lies on the memory screen.
bool OnScreen(int col, int row) {
  return col >= 1 && col <= Mem().Setup.Columns && row >= 1 && row <= Mem().Setup.Rows;
}

}  // namespace

// SetUpMemoryConsole makes a fresh in-memory console (call before StartConsole).
void SetUpMemoryConsole(const TMemoryConsoleSetup& setup) {
  Mem() = TMemoryConsole{};
  Mem().Setup = setup;
  Mem().Cells.assign(static_cast<size_t>(setup.Columns) * setup.Rows, setup.Fill);
  Mem().CursorCol = setup.CursorCol;
  Mem().CursorRow = setup.CursorRow;
}

// QueueKeyEvent adds an event, available once the clock reaches atMs.
void QueueKeyEvent(const TKeyEvent& event, std::int64_t atMs) { Mem().Queue.push_back(TTimedEvent{event, atMs}); }

// QueueKeyText adds, for each byte, a key press that delivers that byte.
void QueueKeyText(std::string_view bytes, std::int64_t atMs) {
  for (unsigned char b : bytes) {
    TKeyEvent e;
    e.Char = b;
    e.ScanCode = MainKeyScanCode(b);
    if (b == kKeyEnter) e.VirtualKey = kVkReturn, e.ScanCode = kScanEnter;
    if (b == kKeyBackspace) e.VirtualKey = kVkBack, e.ScanCode = kScanBackspace;
    if (b == kKeyEsc) e.VirtualKey = kVkEscape, e.ScanCode = kScanEsc;
    QueueKeyEvent(e, atMs);
  }
}

// ResizeMemoryScreen changes the screen's size (new cells hold the fill).
void ResizeMemoryScreen(int columns, int rows) {
  TMemoryConsoleSetup& s = Mem().Setup;
  std::vector<TCell> cells(static_cast<size_t>(columns) * rows, s.Fill);
  for (int r = 0; r < std::min(rows, s.Rows); ++r) {
    for (int c = 0; c < std::min(columns, s.Columns); ++c) {
      cells[static_cast<size_t>(r) * columns + c] = Mem().Cells[static_cast<size_t>(r) * s.Columns + c];
    }
  }
  Mem().Cells = std::move(cells);
  s.Columns = columns;
  s.Rows = rows;
  s.View = TRect{1, 1, columns, rows};
}

// MemoryCell returns the cell shown at (col, row).
TCell MemoryCell(int col, int row) {
  if (!OnScreen(col, row)) return TCell{0, 0};
  return Mem().Cells[static_cast<size_t>(row - 1) * Mem().Setup.Columns + (col - 1)];
}

// MemoryRowText returns the characters shown in row, all columns.
std::string MemoryRowText(int row) {
  std::string text;
  for (int col = 1; col <= Mem().Setup.Columns; ++col) text += static_cast<char>(MemoryCell(col, row).Char);
  return text;
}

// MemoryScreenText returns rows first..last, each without trailing blanks,
// each followed by '\n'.
std::string MemoryScreenText(int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    std::string line = MemoryRowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

// MemoryCursorCol and MemoryCursorRow return where the cursor was placed.
int MemoryCursorCol() { return Mem().CursorCol; }
int MemoryCursorRow() { return Mem().CursorRow; }

// MemoryCursorVisible returns whether the cursor is shown.
bool MemoryCursorVisible() { return Mem().CursorVisible; }

// MemorySleeps returns every pause asked for (BackendSleepMs), in order.
const std::vector<int>& MemorySleeps() { return Mem().Sleeps; }

// MemoryNowMs returns the virtual clock.
std::int64_t MemoryNowMs() { return Mem().NowMs; }

// MemoryPlainText returns all bytes the console writer handled, in order.
const std::string& MemoryPlainText() { return Mem().PlainText; }

// MemoryQueuedEvents returns how many events are still queued.
int MemoryQueuedEvents() { return static_cast<int>(Mem().Queue.size()); }

// MemoryFlushes returns how many flushes sent something.
int MemoryFlushes() { return Mem().Flushes; }

// LoseMemoryScreen fills the memory screen with fill and marks it lost, as a
// terminal's screen is after a stop and continue.
void LoseMemoryScreen(TCell fill) {
  std::fill(Mem().Cells.begin(), Mem().Cells.end(), fill);
  Mem().RepaintDue = true;
}

// MemoryErases returns how often the console erased the screen to draw it whole.
int MemoryErases() { return Mem().Erases; }

// MemoryChild returns the child program the console was told of last.
long MemoryChild() { return Mem().Child; }

// MemoryStarted returns whether the console is taken (started and not left or ended).
bool MemoryStarted() { return Mem().Started; }

// ---- The backend functions ----

void BackendStart(bool /*ctrlZSuspends*/) { Mem().Started = true; }

// BackendEnd gives the console back.
void BackendEnd() {
  Mem().Started = false;
  Mem().CursorVisible = true;
}

// BackendLeave gives the console back for a child program; BackendReenter takes
// it again and forgets what the screen shows.
void BackendLeave() {
  Mem().Started = false;
  Mem().CursorVisible = true;
}

// BackendReenter takes the console again.
void BackendReenter() { Mem().Started = true; }

// BackendWatchChild notes the child program that has the console.
void BackendWatchChild(long child) { Mem().Child = child; }

// BackendTakeRepaint returns true once after a test took the screen as lost.
bool BackendTakeRepaint() {
  const bool due = Mem().RepaintDue;
  Mem().RepaintDue = false;
  return due;
}

// BackendForgetScreen blanks the memory screen, as a terminal erases its own.
void BackendForgetScreen() {
  std::fill(Mem().Cells.begin(), Mem().Cells.end(), Mem().Setup.Fill);
  ++Mem().Erases;
}

// BackendScreenSize sets the screen's columns and rows; false when it cannot tell.
bool BackendScreenSize(int& columns, int& rows) {
  if (!Mem().Setup.SizeKnown) return false;
  columns = Mem().Setup.Columns;
  rows = Mem().Setup.Rows;
  return true;
}

// BackendViewPart returns the part of the screen in view.
TRect BackendViewPart() { return Mem().Setup.View; }

// BackendStartAttribute returns the attribute the console gives to new text.
std::uint8_t BackendStartAttribute() { return Mem().Setup.StartAttribute; }

// BackendCursorAt sets where the console's cursor is; false when it cannot tell.
bool BackendCursorAt(int& col, int& row) {
  col = Mem().CursorCol;
  row = Mem().CursorRow;
  return true;
}

// BackendShowCells shows count cells from (col, row) rightwards.
void BackendShowCells(int col, int row, const TCell* cells, int count) {
  for (int i = 0; i < count; ++i) {
    if (!OnScreen(col + i, row)) continue;
    Mem().Cells[static_cast<size_t>(row - 1) * Mem().Setup.Columns + (col + i - 1)] = cells[i];
    Mem().Pending = true;
  }
}

// BackendShowText takes the bytes the console writer handled, in order (shown
// only where the output is a plain stream rather than a screen).
void BackendShowText(std::string_view bytes) { Mem().PlainText.append(bytes); }

// BackendPlaceCursor places the cursor at (col, row).
void BackendPlaceCursor(int col, int row) {
  if (col != Mem().CursorCol || row != Mem().CursorRow) Mem().Pending = true;
  Mem().CursorCol = col;
  Mem().CursorRow = row;
}

// BackendShowCursor shows or hides the cursor.
void BackendShowCursor(bool visible) { Mem().CursorVisible = visible; }

// BackendFlush sends everything shown since the last flush (one write).
void BackendFlush() {
  if (Mem().Pending) ++Mem().Flushes;
  Mem().Pending = false;
}

// BackendNextKeyEvent takes the oldest queued input event without waiting.
TKeyPoll BackendNextKeyEvent(TKeyEvent& event) {
  auto& queue = Mem().Queue;
  if (queue.empty()) return Mem().Setup.InputEndsWhenEmpty ? TKeyPoll::Ended : TKeyPoll::Empty;
  if (queue.front().AtMs > Mem().NowMs) return TKeyPoll::Empty;
  event = queue.front().Event;
  queue.pop_front();
  return TKeyPoll::Event;
}

// BackendWaitForInput sleeps at most ms milliseconds, and wakes as soon as
// input arrives.
void BackendWaitForInput(int ms) {
  std::int64_t step = ms;
  if (!Mem().Queue.empty()) step = std::clamp<std::int64_t>(Mem().Queue.front().AtMs - Mem().NowMs, 0, ms);
  AdvanceClock(std::max<std::int64_t>(step, 1));
}

// BackendSleepMs sleeps ms milliseconds without looking at the input.
void BackendSleepMs(int ms) {
  Mem().Sleeps.push_back(ms);
  AdvanceClock(ms);
}

// BackendNowMs returns a monotonic clock in milliseconds.
std::int64_t BackendNowMs() { return Mem().NowMs; }

// BackendInputIsTerminal returns true when standard input is a terminal.
bool BackendInputIsTerminal() { return Mem().Setup.InputIsTerminal; }

// BackendOutputIsTerminal returns the setup's answer.
bool BackendOutputIsTerminal() { return Mem().Setup.OutputIsTerminal; }
