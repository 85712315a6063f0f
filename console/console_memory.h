// The in-memory console backend for tests: a screen of cells that shows what
// the console sent, a queue of scripted key events with a virtual clock, and
// a record of pauses and of the writer's plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

// TMemoryConsoleSetup describes the console the tests start with.
struct TMemoryConsoleSetup {
  int Columns = 80;
  int Rows = 25;
  bool SizeKnown = true;      // false: the console cannot tell its size
  TRect View{1, 1, 80, 25};   // the part in view
  std::uint8_t StartAttribute = 0x07;
  TCell Fill{32, 0x07};       // what every cell holds at start
  int CursorCol = 1;          // the console's cursor at start
  int CursorRow = 1;
  bool InputIsTerminal = true;
  bool OutputIsTerminal = true;
  bool InputEndsWhenEmpty = true;  // an empty queue counts as the end of the input
};

// SetUpMemoryConsole makes a fresh in-memory console (call before StartConsole).
void SetUpMemoryConsole(const TMemoryConsoleSetup& setup);

// QueueKeyEvent adds an event, available once the clock reaches atMs.
void QueueKeyEvent(const TKeyEvent& event, std::int64_t atMs = 0);

// QueueOtherEvent adds a mouse or paste event, available once the clock
// reaches atMs.
void QueueOtherEvent(const TInputEvent& event, std::int64_t atMs = 0);

// MemoryPasteReports and MemoryMouseReports tell what the program asked of
// the console (BackendSetReports).
bool MemoryPasteReports();
bool MemoryMouseReports();

// QueueKeyText adds, for each byte, a key press that delivers that byte.
void QueueKeyText(std::string_view bytes, std::int64_t atMs = 0);

// ResizeMemoryScreen changes the screen's size (new cells hold the fill).
void ResizeMemoryScreen(int columns, int rows);

// MemoryCell returns the cell shown at (col, row).
TCell MemoryCell(int col, int row);

// MemoryRowText returns the characters shown in row, all columns.
std::string MemoryRowText(int row);

// MemoryScreenText returns rows first..last, each without trailing blanks,
// each followed by '\n'.
std::string MemoryScreenText(int first, int last);

// MemoryCursorCol and MemoryCursorRow return where the cursor was placed.
int MemoryCursorCol();
int MemoryCursorRow();

// MemoryCursorVisible returns whether the cursor is shown.
bool MemoryCursorVisible();

// MemorySleeps returns every pause asked for (BackendSleepMs), in order.
const std::vector<int>& MemorySleeps();

// MemoryNowMs returns the virtual clock.
std::int64_t MemoryNowMs();

// MemoryPlainText returns all bytes the console writer handled, in order.
const std::string& MemoryPlainText();

// MemoryQueuedEvents returns how many events are still queued.
int MemoryQueuedEvents();

// MemoryFlushes returns how many flushes sent something.
int MemoryFlushes();

// LoseMemoryScreen fills the memory screen with fill and marks it lost, as a
// terminal's screen is after a stop and continue.
void LoseMemoryScreen(TCell fill);

// MemoryErases returns how often the console erased the screen to draw it whole.
int MemoryErases();

// MemoryChild returns the child program the console was told of last.
long MemoryChild();

// MemoryStarted returns whether the console is taken (started and not left or ended).
bool MemoryStarted();
