#include "console/terminalcore.h"

#include <gtest/gtest.h>

#include "console/console_memory.h"

namespace {

TKeyEvent Press(std::uint16_t vk, std::uint8_t ch) {
  TKeyEvent e;
  e.VirtualKey = vk;
  e.Char = ch;
  return e;
}

}  // namespace

TEST(TerminalCore, EventsComeOnTheClockAndResizesAreEvents) {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  SetUpMemoryConsole(setup);
  TTerminalCore term;
  term.Start(true);
  QueueKeyEvent(Press('U', 'u'), 150);
  TInputEvent e;
  EXPECT_FALSE(term.NextEvent(100, e));  // the key is not there yet
  EXPECT_GE(term.NowMs(), 100);
  ASSERT_TRUE(term.NextEvent(100, e));
  EXPECT_EQ(e.Text, "u");
  ResizeMemoryScreen(100, 30);
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Kind, TInputKind::Resize);
  EXPECT_EQ(term.Columns(), 100);
  EXPECT_EQ(term.Rows(), 30);
  term.End();
}

TEST(TerminalCore, ATestSetsTheClock) {
  std::int64_t now = 5000;
  TTerminalCore term([&now] { return now; });
  EXPECT_EQ(term.NowMs(), 5000);
  now = 7000;
  EXPECT_EQ(term.NowMs(), 7000);
}

TEST(TerminalCore, PresentShowsTheFrameWithItsCursor) {
  TMemoryConsoleSetup setup;
  setup.Columns = 10;
  setup.Rows = 2;
  setup.View = {1, 1, 10, 2};
  SetUpMemoryConsole(setup);
  TTerminalCore term;
  term.Start(true);
  TFrame frame;
  SetFrameSize(frame, term.Columns(), term.Rows(), TCell{32, term.StartAttribute()});
  PutCells(frame, 1, 2, TextCells("ab\xE4\xB8\xAD|", kTerminalColours));
  frame.CursorCol = 3;
  frame.CursorRow = 2;
  frame.CursorVisible = true;
  term.Present(frame);
  EXPECT_EQ(MemoryCell(5, 2).Char, '|');
  EXPECT_EQ(MemoryCursorCol(), 3);
  EXPECT_TRUE(MemoryCursorVisible());
  term.End();
}

TEST(TerminalCore, AScreenLostWhileWaitingIsDrawnAgain) {
  TMemoryConsoleSetup setup;
  setup.Columns = 10;
  setup.Rows = 2;
  setup.View = {1, 1, 10, 2};
  setup.InputEndsWhenEmpty = false;
  SetUpMemoryConsole(setup);
  TTerminalCore term;
  term.Start(true);
  TFrame frame;
  SetFrameSize(frame, 10, 2, TCell{32, term.StartAttribute()});
  PutCells(frame, 1, 1, TextCells("kept", kTerminalColours));
  term.Present(frame);
  LoseMemoryScreen(TCell{'x', 0x07});  // a stop and continue: the terminal shows something else
  TInputEvent e;
  EXPECT_FALSE(term.NextEvent(10, e));
  EXPECT_EQ(MemoryRowText(1), "kept      ");
  EXPECT_EQ(MemoryRowText(2), std::string(10, ' '));
  term.End();
}

// Pastes and mouse events come in their place among the keys; the core asks
// for pastes while it holds the terminal, and for the mouse only when told.
TEST(TerminalCore, PastesAndMouseEventsComeInOrder) {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  SetUpMemoryConsole(setup);
  TTerminalCore term;
  term.Start(true);
  EXPECT_TRUE(MemoryPasteReports());
  EXPECT_FALSE(MemoryMouseReports());
  term.SetMouseReports(true);
  EXPECT_TRUE(MemoryMouseReports());
  TInputEvent paste;
  paste.Kind = TInputKind::Paste;
  paste.Text = "pasted\x1b";
  TInputEvent wheel;
  wheel.Kind = TInputKind::Mouse;
  wheel.Button = 5;
  QueueKeyEvent(Press('A', 'a'));
  QueueOtherEvent(paste);
  QueueOtherEvent(wheel);
  QueueKeyEvent(Press('B', 'b'));
  TInputEvent e;
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Text, "a");
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Kind, TInputKind::Paste);
  EXPECT_EQ(e.Text, "pasted\x1b");
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Kind, TInputKind::Mouse);
  EXPECT_EQ(e.Button, 5);
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Text, "b");
  term.End();
  EXPECT_FALSE(MemoryPasteReports());
  EXPECT_FALSE(MemoryMouseReports());
}

// A resize that ends at the size the terminal had is still a Resize event,
// and the next frame is sent whole: the terminal may have lost its screen.
TEST(TerminalCore, AResizeBackToTheSameSizeStillRedraws) {
  TMemoryConsoleSetup setup;
  setup.Columns = 10;
  setup.Rows = 2;
  setup.View = {1, 1, 10, 2};
  setup.InputEndsWhenEmpty = false;
  SetUpMemoryConsole(setup);
  TTerminalCore term;
  term.Start(true);
  TFrame frame;
  SetFrameSize(frame, 10, 2, TCell{32, term.StartAttribute()});
  PutCells(frame, 1, 1, TextCells("kept", kTerminalColours));
  term.Present(frame);
  ResizeMemoryScreen(5, 2);
  ResizeMemoryScreen(10, 2);
  const int erases = MemoryErases();
  TInputEvent e;
  ASSERT_TRUE(term.NextEvent(0, e));
  EXPECT_EQ(e.Kind, TInputKind::Resize);
  EXPECT_EQ(e.Col, 10);
  EXPECT_EQ(MemoryErases(), erases + 1);  // what the terminal shows is forgotten: all is sent again
  term.Present(frame);
  EXPECT_EQ(MemoryRowText(1), "kept      ");
  EXPECT_EQ(MemoryRowText(2), std::string(10, ' '));
  EXPECT_FALSE(term.NextEvent(0, e));  // one resize, one event
  term.End();
}
