// The terminal core: one object that owns the terminal (or the Win32 console)
// for a full-screen program. Input comes as logical events (inputevent.h),
// the time from a clock that tests may set, and output as whole frames of
// cells (frame.h) sent through the backend's diff encoder. It keeps no
// process-wide state of its own; the backend linked into the program
// (backend.h) is the terminal it owns.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "console/frame.h"
#include "console/inputevent.h"

// TTerminalCore is one program's hold on the terminal between Start and End.
class TTerminalCore {
 public:
  // TClock returns the time in milliseconds, monotonic.
  using TClock = std::function<std::int64_t()>;

  // The clock is the backend's unless a test sets another.
  explicit TTerminalCore(TClock clock = {});
  ~TTerminalCore();
  TTerminalCore(const TTerminalCore&) = delete;
  TTerminalCore& operator=(const TTerminalCore&) = delete;

  // Start takes the terminal (raw input, the alternate screen, the handlers
  // that give it back on every way out); ctrlZSuspends: Ctrl+Z suspends the
  // program, as in a shell job. End gives it back as it was found.
  // Bracketed paste is on while the program holds the terminal.
  void Start(bool ctrlZSuspends);
  void End();

  // SetMouseReports asks for mouse events (off until asked, as in less).
  void SetMouseReports(bool on);

  // Columns and Rows are the terminal's whole size (80 x 25 when it cannot tell).
  int Columns() const { return Columns_; }
  int Rows() const { return Rows_; }

  // StartAttribute is the PC attribute of the terminal's own colours.
  std::uint8_t StartAttribute() const;

  // NowMs returns the clock's time.
  std::int64_t NowMs() const;

  // NextEvent waits at most ms milliseconds for an event; false when none
  // came. A change of the terminal's size is a Resize event (Columns and
  // Rows then hold the new size), also one that ended at the old size: the
  // next Present then sends the whole frame. ms 0 only looks.
  bool NextEvent(int ms, TInputEvent& event);

  // Present shows frame, sending only the cells that differ from what the
  // terminal shows (the whole frame after a stop and continue), and the
  // cursor, in one write. The frame is kept: a terminal that lost what it
  // showed (a stop and continue) gets it again while the program waits.
  void Present(const TFrame& frame);

 private:
  bool SizeChanged();
  void Send(const TFrame& frame);

  TFrame Shown_;
  TClock Clock_;
  bool Started_ = false;
  bool Mouse_ = false;
  int Columns_ = 80;
  int Rows_ = 25;
};

// GiveTerminalBack gives the terminal back as it was found, whichever core
// holds it, for a program that must end at once (out of memory).
void GiveTerminalBack();
