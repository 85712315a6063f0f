/*
 * Stands in for a real screen and keyboard by keeping the console's whole outside world in one
 * process-wide state object. A test sets that object up first, which wipes whatever an earlier
 * test left, then scripts input with due times. The backend functions take input from the front of
 * the queue and write cells, cursor and text into the same object, where the test's query
 * functions read them back. Time is virtual: it moves only when the console waits or sleeps, so
 * timed input arrives without real delay.
 */
#include "console/console_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

// A virtual hour: a test whose keys never come stops here instead of hanging.
constexpr std::int64_t kClockLimitMs = std::int64_t{3600} * 1000;

struct TTimedEvent {
  // An event is looked at only once it reaches the front of the queue, so one queued behind a
  // later AtMs is held back until that earlier entry is taken.
  TKeyEvent Event;
  std::int64_t AtMs = 0;
  TInputEvent Other;  // for an Event with IsKey false: the mouse or paste event it stands for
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
  // Holds the sleeps asked for but not the waits for input, although both move the clock.
  std::vector<int> Sleeps;
  std::string PlainText;
  bool Pending = false;  // something was shown since the last flush
  int Flushes = 0;
  bool Started = false;
  long Child = 0;
  bool RepaintDue = false;  // the screen was lost: the next look at it says so once
  int Erases = 0;
  TInputEvent Other;  // that of the last mark taken
  bool HasOther = false;
  bool Resized = false;  // ResizeMemoryScreen was called since the last look
  bool PasteReports = false;
  bool MouseReports = false;
};

TMemoryConsole& Mem() {
  static TMemoryConsole console;
  return console;
}

// AdvanceClock moves the virtual clock on by ms.
void AdvanceClock(std::int64_t ms) {
  Mem().NowMs += ms;
  // Reaching exactly 3,600,000 ms is still allowed; one more ends the process with abort, so code
  // that waits in a loop for a key cannot spin for ever.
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

void SetUpMemoryConsole(const TMemoryConsoleSetup& setup) {
  // Replacing the whole object also drops queued events, the clock, the counters and the report
  // flags, so events must be queued after this call.
  Mem() = TMemoryConsole{};
  Mem().Setup = setup;
  Mem().Cells.assign(static_cast<size_t>(setup.Columns) * setup.Rows, setup.Fill);
  Mem().CursorCol = setup.CursorCol;
  Mem().CursorRow = setup.CursorRow;
}

void QueueKeyEvent(const TKeyEvent& event, std::int64_t atMs) { Mem().Queue.push_back(TTimedEvent{event, atMs, {}}); }

void QueueOtherEvent(const TInputEvent& event, std::int64_t atMs) {
  TKeyEvent mark;
  // The key queue carries a mark with IsKey false in the event's place, which keeps mouse and
  // paste events in order with the keys around them.
  mark.IsKey = false;
  Mem().Queue.push_back(TTimedEvent{mark, atMs, event});
}

bool MemoryPasteReports() { return Mem().PasteReports; }
bool MemoryMouseReports() { return Mem().MouseReports; }

bool BackendTakeResize() {
  const bool resized = Mem().Resized;
  Mem().Resized = false;
  return resized;
}

bool BackendTakeOtherEvent(TInputEvent& event) {
  // The event can be taken once, and only until the next queue entry is taken, because
  // BackendNextKeyEvent sets HasOther anew for that entry.
  if (!Mem().HasOther) return false;
  event = std::move(Mem().Other);
  Mem().HasOther = false;
  return true;
}

void BackendSetReports(bool paste, bool mouse) {
  Mem().PasteReports = paste;
  Mem().MouseReports = mouse;
}

void QueueKeyText(std::string_view bytes, std::int64_t atMs) {
  for (unsigned char b : bytes) {
    TKeyEvent e;
    e.Char = b;
    e.ScanCode = MainKeyScanCode(b);
    // These three keys replace the general scan code set above, so the overrides have to come
    // after it.
    if (b == kKeyEnter) e.VirtualKey = kVkReturn, e.ScanCode = kScanEnter;
    if (b == kKeyBackspace) e.VirtualKey = kVkBack, e.ScanCode = kScanBackspace;
    if (b == kKeyEsc) e.VirtualKey = kVkEscape, e.ScanCode = kScanEsc;
    QueueKeyEvent(e, atMs);
  }
}

void ResizeMemoryScreen(int columns, int rows) {
  Mem().Resized = true;
  TMemoryConsoleSetup& s = Mem().Setup;
  std::vector<TCell> cells(static_cast<size_t>(columns) * rows, s.Fill);
  for (int r = 0; r < std::min(rows, s.Rows); ++r) {
    for (int c = 0; c < std::min(columns, s.Columns); ++c) {
      // The two indexes use different row widths, so s.Columns must keep the old width until the
      // copy is done. Going from 80 to 100 columns, row 2, column 3 moves from index 82 to index
      // 102.
      cells[static_cast<size_t>(r) * columns + c] = Mem().Cells[static_cast<size_t>(r) * s.Columns + c];
    }
  }
  Mem().Cells = std::move(cells);
  s.Columns = columns;
  s.Rows = rows;
  // The whole new screen comes into view, whatever part was in view before; the cursor stays where
  // it was, even if that now lies outside.
  s.View = TRect{1, 1, columns, rows};
}

TCell MemoryCell(int col, int row) {
  if (!OnScreen(col, row)) return TCell{0, 0};
  return Mem().Cells[static_cast<size_t>(row - 1) * Mem().Setup.Columns + (col - 1)];
}

std::string MemoryRowText(int row) {
  std::string text;
  for (int col = 1; col <= Mem().Setup.Columns; ++col) text += static_cast<char>(MemoryCell(col, row).Char);
  return text;
}

std::string MemoryScreenText(int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    std::string line = MemoryRowText(row);
    // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased and just the line end remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

int MemoryCursorCol() { return Mem().CursorCol; }
int MemoryCursorRow() { return Mem().CursorRow; }

bool MemoryCursorVisible() { return Mem().CursorVisible; }

// The reference is to the live record: later sleeps show up in it, and a new setup empties it.
const std::vector<int>& MemorySleeps() { return Mem().Sleeps; }

std::int64_t MemoryNowMs() { return Mem().NowMs; }

const std::string& MemoryPlainText() { return Mem().PlainText; }

int MemoryQueuedEvents() { return static_cast<int>(Mem().Queue.size()); }

int MemoryFlushes() { return Mem().Flushes; }

void LoseMemoryScreen(TCell fill) {
  std::fill(Mem().Cells.begin(), Mem().Cells.end(), fill);
  // Cells lost this way are not counted as an erase; Erases grows only when the console calls
  // BackendForgetScreen.
  Mem().RepaintDue = true;
}

int MemoryErases() { return Mem().Erases; }

long MemoryChild() { return Mem().Child; }

bool MemoryStarted() { return Mem().Started; }

// ---- The backend functions ----

void BackendStart(bool /*ctrlZSuspends*/) { Mem().Started = true; }

void BackendEnd() {
  Mem().Started = false;
  Mem().CursorVisible = true;
}

void BackendLeave() {
  Mem().Started = false;
  Mem().CursorVisible = true;
}

void BackendReenter() { Mem().Started = true; }

void BackendWatchChild(long child) { Mem().Child = child; }

// The memory console passes no signals on.
void BackendChildEndedBy(int /*sig*/) {}

// The memory console's program never stops.
void BackendFollowChildStop() {}

// A test takes the screen as lost with LoseMemoryScreen.
bool BackendTakeRepaint() {
  const bool due = Mem().RepaintDue;
  Mem().RepaintDue = false;
  return due;
}

// The memory screen is blanked, as a terminal erases its own.
void BackendForgetScreen() {
  std::fill(Mem().Cells.begin(), Mem().Cells.end(), Mem().Setup.Fill);
  ++Mem().Erases;
}

bool BackendScreenSize(int& columns, int& rows) {
  // On false, columns and rows keep the caller's values.
  if (!Mem().Setup.SizeKnown) return false;
  columns = Mem().Setup.Columns;
  rows = Mem().Setup.Rows;
  return true;
}

TRect BackendViewPart() { return Mem().Setup.View; }

std::uint8_t BackendStartAttribute() { return Mem().Setup.StartAttribute; }

bool BackendCursorAt(int& col, int& row) {
  col = Mem().CursorCol;
  row = Mem().CursorRow;
  return true;
}

void BackendShowCells(int col, int row, const TCell* cells, int count) {
  for (int i = 0; i < count; ++i) {
    // Cells off the screen are skipped one at a time, so a run starting left of column 1 still
    // shows its visible part.
    if (!OnScreen(col + i, row)) continue;
    Mem().Cells[static_cast<size_t>(row - 1) * Mem().Setup.Columns + (col + i - 1)] = cells[i];
    // Set even when the new cell equals the old one, so redrawing the same content counts as
    // something to flush.
    Mem().Pending = true;
  }
}

void BackendShowText(std::string_view bytes) { Mem().PlainText.append(bytes); }

void BackendPlaceCursor(int col, int row) {
  // Placing the cursor where it already is leaves nothing to flush, so it does not raise the flush
  // count by itself.
  if (col != Mem().CursorCol || row != Mem().CursorRow) Mem().Pending = true;
  Mem().CursorCol = col;
  Mem().CursorRow = row;
}

void BackendShowCursor(bool visible) { Mem().CursorVisible = visible; }

void BackendFlush() {
  if (Mem().Pending) ++Mem().Flushes;
  Mem().Pending = false;
}

TKeyPoll BackendNextKeyEvent(TKeyEvent& event) {
  auto& queue = Mem().Queue;
  // The end of input is reported only with an empty queue; an event that is still in the future
  // gives Empty, so the caller keeps waiting for it.
  if (queue.empty()) return Mem().Setup.InputEndsWhenEmpty ? TKeyPoll::Ended : TKeyPoll::Empty;
  if (queue.front().AtMs > Mem().NowMs) return TKeyPoll::Empty;
  event = queue.front().Event;
  Mem().HasOther = !event.IsKey && queue.front().Other.Kind != TInputKind::None;
  // The payload has to be moved out before pop_front destroys the entry.
  if (Mem().HasOther) Mem().Other = std::move(queue.front().Other);
  queue.pop_front();
  return TKeyPoll::Event;
}

void BackendWaitForInput(int ms) {
  std::int64_t step = ms;
  // The wait ends early at the next due event: at time 100 with an event due at 130, a wait of 50
  // advances by 30. An overdue event would give a negative step, which becomes 0. With events
  // queued, ms must not be negative, as clamp needs its lower bound not above the upper.
  if (!Mem().Queue.empty()) step = std::clamp<std::int64_t>(Mem().Queue.front().AtMs - Mem().NowMs, 0, ms);
  // At least 1 ms passes even for a wait of 0, so a polling loop moves towards the clock limit.
  AdvanceClock(std::max<std::int64_t>(step, 1));
}

void BackendSleepMs(int ms) {
  Mem().Sleeps.push_back(ms);
  // A sleep runs its full length even if events fall due meanwhile; they stay queued.
  AdvanceClock(ms);
}

std::int64_t BackendNowMs() { return Mem().NowMs; }

bool BackendInputIsTerminal() { return Mem().Setup.InputIsTerminal; }

// BackendOutputIsTerminal returns the setup's answer.
bool BackendOutputIsTerminal() { return Mem().Setup.OutputIsTerminal; }
