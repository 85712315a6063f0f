// The terminal core over the backend linked into the program.
#include "console/terminalcore.h"

#include <algorithm>
#include <utility>

#include "console/backend.h"

namespace {

// The longest a wait sleeps between two looks at the terminal's size, where
// the backend cannot wake on a resize.
constexpr int kSizeLookMs = 1000;

}  // namespace

TTerminalCore::TTerminalCore(TClock clock) : Clock_(std::move(clock)) {}

TTerminalCore::~TTerminalCore() { End(); }

// Applies a mouse request made before the start, and takes the size last so that the first
// NextEvent does not report the initial size as a change.
void TTerminalCore::Start(bool ctrlZSuspends) {
  BackendStart(ctrlZSuspends);
  BackendSetReports(true, Mouse_);
  Started_ = true;
  SizeChanged();
}

// Does nothing unless started, so the destructor may follow an explicit End.
void TTerminalCore::End() {
  if (!Started_) return;
  BackendFlush();
  BackendEnd();
  BackendSetReports(false, false);  // after the end, which switched them off
  Started_ = false;
}

void TTerminalCore::SetMouseReports(bool on) {
  Mouse_ = on;
  if (Started_) BackendSetReports(true, on);
}

std::uint8_t TTerminalCore::StartAttribute() const { return BackendStartAttribute(); }

// An empty clock function falls back to the backend's time.
std::int64_t TTerminalCore::NowMs() const { return Clock_ ? Clock_() : BackendNowMs(); }

// SizeChanged takes the terminal's size now; true when it is not the one known.
bool TTerminalCore::SizeChanged() {
  int columns = 80;
  int rows = 25;
  // A failed query or a size below 1 in either direction resets both numbers, so neither is kept
  // from a bad answer.
  if (!BackendScreenSize(columns, rows) || columns < 1 || rows < 1) {
    columns = 80;
    rows = 25;
  }
  if (columns == Columns_ && rows == Rows_) return false;
  Columns_ = columns;
  Rows_ = rows;
  return true;
}

bool TTerminalCore::NextEvent(int ms, TInputEvent& event) {
  // A negative ms counts as 0; the deadline is tested only after a look at size and input, so 0
  // still delivers what is queued.
  const std::int64_t until = NowMs() + std::max(ms, 0);
  for (;;) {
    // Taken before the test below, so both the flag and the size are brought up to date and one
    // resize gives one event.
    const bool resized = BackendTakeResize();
    if (SizeChanged() || resized) {
      if (resized) BackendForgetScreen();
      event = TInputEvent{};
      event.Kind = TInputKind::Resize;
      event.Col = Columns_;
      event.Row = Rows_;
      return true;
    }
    TKeyEvent key;
    const TKeyPoll poll = BackendNextKeyEvent(key);
    if (poll == TKeyPoll::Event) {
      if (!key.IsKey) {
        if (BackendTakeOtherEvent(event)) return true;
        continue;
      }
      // A key that yields no logical event is swallowed, and the wait goes on to the same
      // deadline.
      if (LogicalEvent(key, event)) return true;
      continue;
    }
    if (poll == TKeyPoll::Ended) {
      event = TInputEvent{};
      event.Kind = TInputKind::Ended;
      return true;
    }
    if (BackendTakeRepaint()) {
      BackendForgetScreen();
      Send(Shown_);
    }
    const std::int64_t left = until - NowMs();
    if (left <= 0) return false;
    // With 2500 ms left and no input, the sleeps are at most 1000, 1000 and 500 ms, with the size
    // checked between them.
    BackendWaitForInput(static_cast<int>(std::min<std::int64_t>(left, kSizeLookMs)));
  }
}

void TTerminalCore::Present(const TFrame& frame) {
  if (BackendTakeRepaint()) BackendForgetScreen();
  Shown_ = frame;
  Send(frame);
}

void TTerminalCore::Send(const TFrame& frame) {
  for (int row = 1; row <= frame.Rows; ++row) {
    // Rows count from 1 but cells from 0: at 80 columns, row 3 starts at index 160.
    BackendShowCells(1, row, &frame.Cells[static_cast<std::size_t>(row - 1) * frame.Columns], frame.Columns);
  }
  BackendShowCursor(frame.CursorVisible);
  BackendPlaceCursor(frame.CursorCol, frame.CursorRow);
  BackendFlush();
}

void GiveTerminalBack() { BackendEnd(); }
