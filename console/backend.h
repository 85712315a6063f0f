// The console backend: what the console model needs of a real console. One
// implementation is linked into each program: the terminal
// (console_terminal_posix.cpp), the Win32 console, or the in-memory screen of
// the tests (console_memory.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/cell.h"
#include "console/inputevent.h"
#include "console/keyrules.h"

// TRect is a rectangle of screen positions, 1-based and inclusive.
struct TRect {
  int Left = 1;
  int Top = 1;
  int Right = 80;
  int Bottom = 25;
};

// The outcome of asking for the next key event.
enum class TKeyPoll : std::uint8_t { Event, Empty, Ended };

// BackendStart takes the console over (raw input and the program's own screen
// on a terminal, signal handlers); BackendEnd gives it back as it was found.
// Both may be called again. ctrlZSuspends: on a terminal Ctrl+Z suspends the
// program instead of arriving as a key.
void BackendStart(bool ctrlZSuspends);
void BackendEnd();

// BackendLeave gives the console back for a child program; BackendReenter takes
// it again and forgets what the screen shows, or ends the program by a signal
// that came while the child ran.
void BackendLeave();
void BackendReenter();

// BackendWatchChild names the child program that has the console (0: none).
void BackendWatchChild(long child);

// BackendChildEndedBy takes the signal that ended the watched child program
// (0: none), before the child is no longer watched.
void BackendChildEndedBy(int sig);

// BackendFollowChildStop stops this program as the watched child program
// has stopped, and continues the child when this program continues.
void BackendFollowChildStop();

// BackendTakeRepaint returns true once after the console was taken back from a
// stop (Ctrl+Z and fg): what it shows is then lost and must be drawn whole.
bool BackendTakeRepaint();

// BackendForgetScreen takes what the console shows as lost: it is erased, and
// the next drawing sends every cell it touches.
void BackendForgetScreen();

// BackendScreenSize sets the screen's columns and rows; false when it cannot tell.
bool BackendScreenSize(int& columns, int& rows);

// BackendViewPart returns the part of the screen in view.
TRect BackendViewPart();

// BackendStartAttribute returns the attribute the console gives to new text.
std::uint8_t BackendStartAttribute();

// BackendCursorAt sets where the console's cursor is; false when it cannot tell.
bool BackendCursorAt(int& col, int& row);

// BackendShowCells shows count cells from (col, row) rightwards.
void BackendShowCells(int col, int row, const TCell* cells, int count);

// BackendShowText takes the bytes the console writer handled, in order (shown
// only where the output is a plain stream rather than a screen).
void BackendShowText(std::string_view bytes);

// BackendPlaceCursor places the cursor at (col, row).
void BackendPlaceCursor(int col, int row);

// BackendShowCursor shows or hides the cursor.
void BackendShowCursor(bool visible);

// BackendFlush sends everything shown since the last flush (one write).
void BackendFlush();

// BackendNextKeyEvent takes the oldest queued input event without waiting.
TKeyPoll BackendNextKeyEvent(TKeyEvent& event);

// A key event with IsKey false may stand for a mouse or paste event;
// BackendTakeOtherEvent takes it, right after BackendNextKeyEvent gave that
// key event (false when it stood for none).
bool BackendTakeOtherEvent(TInputEvent& event);

// BackendTakeResize returns true once after the terminal said its size
// changed, even when it is back at the size it had: the terminal may have
// lost what it showed.
bool BackendTakeResize();

// BackendSetReports asks the terminal for bracketed pastes and for mouse
// reports (both off until asked). What is asked for holds while the program
// has the terminal: it is switched off whenever the terminal is given back
// (the end, a child program, a stop) and on again when taken.
void BackendSetReports(bool paste, bool mouse);

// BackendWaitForInput sleeps at most ms milliseconds, and wakes as soon as
// input arrives.
void BackendWaitForInput(int ms);

// BackendSleepMs sleeps ms milliseconds without looking at the input.
void BackendSleepMs(int ms);

// BackendNowMs returns a monotonic clock in milliseconds.
std::int64_t BackendNowMs();

// BackendInputIsTerminal and BackendOutputIsTerminal tell the kinds of stream.
bool BackendInputIsTerminal();
bool BackendOutputIsTerminal();
