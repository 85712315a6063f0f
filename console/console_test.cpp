/*
 * Runs the console on an in-memory backend and checks what reaches its cells, cursor, clock and
 * counters. A test describes the screen, starts the console, queues keys with optional arrival
 * times, then calls the console functions and looks at the backend. Written text sits in a buffer
 * until it fills up, is flushed or a line ends, so most tests flush before they look at a cell.
 * The current attribute is the global gColourAttribute, which some tests set directly. Time is the
 * backend's own: waiting moves its clock, so the expected times are exact.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_memory.h"
#include "textbasics/codepage.h"

namespace {

// Start sets up an in-memory console and starts the console on it.
void Start(const TMemoryConsoleSetup& setup = TMemoryConsoleSetup{}) {
  // The backend has to be set up first, because StartConsole takes attribute, view and cursor from
  // it.
  SetUpMemoryConsole(setup);
  StartConsole();
}

// Press returns a key press without a character.
TKeyEvent Special(std::uint16_t vk, std::uint16_t scan, std::uint32_t keys = kEnhanced) {
  // Char is left at its default, so ReadKeyChar delivers the key in two reads: 0 first, then the
  // scan code, as 0 and 72 for Up.
  TKeyEvent e;
  e.VirtualKey = vk;
  e.ScanCode = scan;
  e.ControlKeys = keys;
  return e;
}

class Console : public testing::Test {
 protected:
  // Some tests call EndConsole themselves, so a second call on an ended console has to be
  // harmless.
  void TearDown() override { EndConsole(); }
};

TEST_F(Console, StartTakesAttributeViewAndCursorFromTheConsole) {
  TMemoryConsoleSetup setup;
  setup.Columns = 100;
  setup.Rows = 50;
  setup.View = TRect{1, 11, 80, 35};
  setup.StartAttribute = 0x1E;
  setup.CursorCol = 5;
  setup.CursorRow = 20;
  Start(setup);
  EXPECT_EQ(gColourAttribute, 0x1E);
  EXPECT_EQ(WhereX(), 5);
  // WhereY counts from the top of the screen, not of the view: within a view starting at row 11 it
  // still gives 20.
  EXPECT_EQ(WhereY(), 20);
  ClearTextWindow();
  FlushConsoleOutput();
  EXPECT_EQ(MemoryCell(1, 11), (TCell{32, 0x1E}));
  EXPECT_EQ(MemoryCell(80, 35), (TCell{32, 0x1E}));
  // Column 81 and row 10 lie just outside the view and keep the old attribute, so the clear stops
  // at the view's edges.
  EXPECT_EQ(MemoryCell(81, 11).Attr, 0x07);
  EXPECT_EQ(MemoryCell(1, 10).Attr, 0x07);
  EXPECT_EQ(MemoryCursorCol(), 1);
  EXPECT_EQ(MemoryCursorRow(), 11);
}

TEST_F(Console, ColourArithmetic) {
  struct Case {
    std::uint8_t Before;
    bool Background;
    std::uint8_t Colour;
    std::uint8_t After;
  };
  // A text colour replaces bits 0-3 and bit 7 and keeps bits 4-6: 0x12 with 0x3C keeps 0x10 and
  // takes 0x0C, giving 0x1C. A background replaces bits 4-6 alone: 0x8E with 1 gives 0x9E.
  const Case cases[] = {
      {0x07, true, 15, 0x77},   // only the low three bits of the background count
      {0x77, false, 0, 0x70},
      {0xFF, false, 0, 0x70},   // colour 0 clears bit 7 too
      {0x70, false, 0x8E, 0xFE},  // bit 7 comes from the colour
      {0x8E, true, 1, 0x9E},    // the background leaves bit 7 alone
      {0x12, true, 0x80, 0x02},
      {0x12, false, 0x3C, 0x1C},
  };
  Start();
  for (const Case& c : cases) {
    gColourAttribute = c.Before;
    if (c.Background) SetTextBackground(c.Colour);
    else SetTextColour(c.Colour);
    EXPECT_EQ(gColourAttribute, c.After) << int(c.Before) << " " << int(c.Colour);
  }
}

TEST_F(Console, WindowBeyondTheScreenIsRefusedAndTheOldOneStays) {
  TMemoryConsoleSetup setup;
  setup.Rows = 24;
  setup.View = TRect{1, 1, 80, 24};
  setup.Fill = TCell{'#', 0x07};
  Start(setup);
  SetTextWindow(3, 3, 10, 5);
  // Row 25 does not exist on 24 rows. The call is refused as a whole rather than cut to fit, so
  // the clear below still works on columns 3-10 of rows 3-5.
  SetTextWindow(1, 1, 80, 25);
  SetTextBackground(1);
  ClearTextWindow();
  FlushConsoleOutput();
  EXPECT_EQ(MemoryRowText(3).substr(0, 11), "##        #");
  EXPECT_EQ(MemoryRowText(6).substr(0, 11), "###########");
  EXPECT_EQ(MemoryCursorCol(), 3);
  EXPECT_EQ(MemoryCursorRow(), 3);
}

TEST_F(Console, UnknownScreenSizeCountsAs80By25) {
  TMemoryConsoleSetup setup;
  setup.SizeKnown = false;
  setup.Columns = 90;
  setup.Rows = 30;
  Start(setup);
  EXPECT_EQ(ConsoleScreenSize().Columns, 80);
  EXPECT_EQ(ConsoleScreenSize().Rows, 25);
  SetTextWindow(1, 1, 81, 25);  // refused on 80 columns
  // This window fits in 80 by 25 and is accepted, which moves the cursor to its top left corner;
  // hence WhereX gives 2.
  SetTextWindow(2, 2, 80, 25);
  EXPECT_EQ(WhereX(), 2);
}

TEST_F(Console, OutputStreamHandsBytesOnWhenFullOrFlushed) {
  Start();
  // Width 0 adds no padding. Of the 300 bytes 256 go out, three rows of 80 and 16 more, and 44
  // stay in the buffer.
  WriteConsoleText(0, std::string(300, 'x'));
  // The first 256 bytes went to the screen when the buffer filled up.
  EXPECT_EQ(MemoryScreenText(1, 5), std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" +
                                        std::string(80, 'x') + "\n" + std::string(16, 'x') + "\n\n");
  // The remaining 44 bytes join the 16 on row 4, which makes 60 and leaves the cursor in column
  // 61.
  FlushConsoleOutput();
  EXPECT_EQ(MemoryRowText(4).substr(0, 61), std::string(60, 'x') + " ");
  EXPECT_EQ(MemoryCursorCol(), 61);
  EXPECT_EQ(MemoryCursorRow(), 4);
}

TEST_F(Console, WriteConsoleTextPadsToTheWidth) {
  Start();
  WriteConsoleText(5, "ab");
  WriteConsoleText(1, "cd");
  // A width below the text's length neither cuts nor pads, and a negative one acts the same way.
  // Only the first call adds blanks, three of them before "ab".
  WriteConsoleText(-3, "e");
  // The line end also sends the buffered text, so the checks need no flush.
  WriteConsoleLineEnd();
  EXPECT_EQ(MemoryScreenText(1, 1), "   abcde\n");
  EXPECT_EQ(MemoryCursorCol(), 1);
  EXPECT_EQ(MemoryCursorRow(), 2);
}

TEST_F(Console, ReadConsoleLineEchoesInTheAttributeAndReturnsTheLine) {
  Start();
  gColourAttribute = 0x70;
  WriteConsoleText(0, "Q:");
  FlushConsoleOutput();
  QueueKeyText("abd");
  // After Left the next character takes the place of the last one instead of being inserted: "abd"
  // becomes "abc", not "abcd".
  QueueKeyEvent(Special(kVkLeft, 75));
  QueueKeyText("c\r");
  EXPECT_EQ(ReadConsoleLine(), "abc");
  EXPECT_EQ(MemoryScreenText(1, 2), "Q:abc\n\n");
  EXPECT_EQ(MemoryCell(5, 1), (TCell{'c', 0x70}));
  EXPECT_EQ(MemoryCursorCol(), 1);
  EXPECT_EQ(MemoryCursorRow(), 2);
}

// An answer longer than its row: erasing and moving back cross the wrap, so
// the screen always shows the answer, and the cursor stands at its edit
// position.
TEST_F(Console, TheEchoOfAWrappedAnswerFollowsItAcrossRows) {
  Start();
  WriteConsoleText(0, std::string(24, 'P'));
  FlushConsoleOutput();
  // With the prompt's 24 columns, the 56 a's fill row 1 exactly and the b's wrap to row 2. Eight
  // backspaces take the four b's and four a's, leaving 52 a's; Left and X then replace the last of
  // these.
  const std::string typed = std::string(56, 'a') + std::string(4, 'b');
  QueueKeyText(typed + "\b\b\b\b\b\b\b\b");
  QueueKeyEvent(Special(kVkLeft, 75));
  QueueKeyText("X\r");
  EXPECT_EQ(ReadConsoleLine(), std::string(51, 'a') + "X");
  EXPECT_EQ(MemoryRowText(1), std::string(24, 'P') + std::string(51, 'a') + "X" + std::string(4, ' '));
  EXPECT_EQ(MemoryRowText(2), std::string(80, ' '));
  // Esc after an answer of three rows leaves no row of it, Home reaches its start.
  WriteConsoleText(0, std::string(24, 'P'));
  FlushConsoleOutput();
  // Prompt and answer take 278 columns: rows 2 to 4 in full and 38 columns of row 5. That is why
  // rows 3 to 5 are checked for leftovers.
  QueueKeyText(std::string(254, 'c'));
  QueueKeyEvent(Special(kVkHome, 71));
  QueueKeyText("H");
  QueueKeyEvent(Special(kVkEnd, 79));
  // The literal is split because d is a hex digit and would otherwise be read as part of the \x
  // escape.
  QueueKeyText("\x1b" "d\r");
  EXPECT_EQ(ReadConsoleLine(), "d");
  EXPECT_EQ(MemoryRowText(2), std::string(24, 'P') + "d" + std::string(55, ' '));
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(MemoryRowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(MemoryCursorRow(), 3);
  // Enter in the middle of a wrapped answer goes past its end first, so the
  // next line stands below the whole answer.
  WriteConsoleText(0, std::string(24, 'P'));
  FlushConsoleOutput();
  // The prompt is on row 3, so 84 columns put the last four e's on row 4. Home returns to row 3,
  // and a line end made from there would land on row 4, on top of the answer.
  QueueKeyText(std::string(60, 'e'));
  QueueKeyEvent(Special(kVkHome, 71));
  QueueKeyText("\r");
  EXPECT_EQ(ReadConsoleLine(), std::string(60, 'e'));
  EXPECT_EQ(MemoryRowText(4), std::string(4, 'e') + std::string(76, ' '));
  EXPECT_EQ(MemoryCursorRow(), 5);
  EXPECT_EQ(MemoryCursorCol(), 1);
}

TEST_F(Console, AStoredLineFeedSplitsTheAnswerInTwo) {
  Start();
  // The line feed ends the first read as Enter would, and "b" stays queued for the second.
  QueueKeyText("a\nb\r");
  EXPECT_EQ(ReadConsoleLine(), "a");
  EXPECT_EQ(ReadConsoleLine(), "b");
  QueueKeyText("\r");
  EXPECT_EQ(ReadConsoleLine(), "");
}

TEST_F(Console, APairSatisfiesTwoReadsAndStaysPendingBetweenThem) {
  Start();
  QueueKeyEvent(Special(kVkUp, 72));
  QueueKeyText("z");
  EXPECT_EQ(ReadKeyChar(), 0);
  // The pair was one event and has left the queue; its second half is held by the console, and
  // only "z" is still queued.
  EXPECT_EQ(MemoryQueuedEvents(), 1);
  EXPECT_EQ(ReadKeyChar(), 72);
  EXPECT_EQ(ReadKeyChar(), 'z');
}

TEST_F(Console, AKeyOfACharacterCodePage852LacksCarriesItsBytesToTheReader) {
  Start();
  TKeyEvent euro;
  euro.Char = kPlaceholderByte;
  SetKeyText(euro, "\xE2\x82\xAC");
  QueueKeyEvent(euro);
  QueueKeyText("z");
  QueueKeyEvent(euro);
  QueueKeyEvent(Special(kVkUp, 72));
  std::uint8_t code = 0;
  // A limit of 0 still takes a key that is already waiting.
  ASSERT_TRUE(ReadKeyCharWithin(0, code));
  EXPECT_EQ(code, kPlaceholderByte);
  EXPECT_EQ(LastKeyText(), "\xE2\x82\xAC");
  EXPECT_EQ(ReadKeyChar(), 'z');  // a key of code page 852 carries nothing
  EXPECT_EQ(LastKeyText(), "");
  EXPECT_EQ(ReadKeyChar(), kPlaceholderByte);
  EXPECT_EQ(LastKeyText(), "\xE2\x82\xAC");
  EXPECT_EQ(ReadKeyChar(), 0);  // nor does a pair
  EXPECT_EQ(LastKeyText(), "");
}

TEST_F(Console, KeysPressedDuringAPauseStayQueued) {
  TMemoryConsoleSetup setup;
  // An empty queue now means that keys may still come, so waits run on the clock instead of
  // meeting the end of the input.
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  QueueKeyText("k", 30);
  // The key arrives at 30 ms but does not shorten the pause, which is one sleep of the full 100
  // ms.
  PauseMs(100);
  EXPECT_EQ(MemoryNowMs(), 100);
  EXPECT_EQ(MemoryQueuedEvents(), 1);
  EXPECT_EQ(ReadKeyChar(), 'k');
  EXPECT_EQ(MemorySleeps(), (std::vector<int>{100}));
  PauseMs(0);
  EXPECT_EQ(MemorySleeps().size(), 1u);
}

TEST_F(Console, KeyWaitTakesAKeyAsSoonAsItComes) {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  QueueKeyText("w", 7);
  EXPECT_EQ(ReadKeyChar(), 'w');
  EXPECT_EQ(MemoryNowMs(), 7);
}

TEST_F(Console, ReadKeyCharWithinGivesUpAfterItsTime) {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  std::uint8_t code = 0;
  EXPECT_FALSE(ReadKeyCharWithin(0, code));
  QueueKeyText("v", 40);
  EXPECT_FALSE(ReadKeyCharWithin(25, code));
  EXPECT_EQ(MemoryNowMs(), 25);
  // This wait could last from 25 to 50 ms; the key due at 40 ends it after 15.
  EXPECT_TRUE(ReadKeyCharWithin(25, code));
  EXPECT_EQ(code, 'v');
  EXPECT_EQ(MemoryNowMs(), 40);
}

TEST_F(Console, AResizeEndsAKeyWaitWithATimeLimit) {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  std::uint8_t code = 0;
  ResizeMemoryScreen(100, 30);
  // The pending resize ends the wait at once with false, long before its limit. It is reported
  // once: the next wait runs its full 1000 ms.
  EXPECT_FALSE(ReadKeyCharWithin(1000, code));
  EXPECT_EQ(MemoryNowMs(), 0);
  EXPECT_EQ(ConsoleScreenSize().Columns, 100);
  EXPECT_FALSE(ReadKeyCharWithin(1000, code));
  EXPECT_EQ(MemoryNowMs(), 1000);
}

TEST_F(Console, AtTheEndOfTheInputKeyWaitsReturnAtOnce) {
  TMemoryConsoleSetup setup;
  setup.InputIsTerminal = false;
  Start(setup);
  // The end of the input reads as Esc, so a loop waiting for a key can finish.
  EXPECT_EQ(ReadKeyChar(), kKeyEsc);
  std::uint8_t code = 0;
  EXPECT_TRUE(ReadKeyCharWithin(100, code));
  EXPECT_EQ(MemoryNowMs(), 0);
}

TEST_F(Console, ALastLineWithoutItsLineEndStillCounts) {
  TMemoryConsoleSetup setup;
  setup.InputIsTerminal = false;
  Start(setup);
  QueueKeyText("ab");
  EXPECT_EQ(ReadConsoleLine(), "ab");
  // The echo gets its line end although no Enter was queued, so later output starts on a fresh
  // row.
  EXPECT_EQ(MemoryScreenText(1, 1), "ab\n");
  EXPECT_EQ(MemoryCursorRow(), 2);
}

// The console says that the input has ended and goes on; what follows is the
// program's to decide.
TEST_F(Console, AnAnswerAtTheEndOfTheInputIsReportedAsTheInputsEnd) {
  TMemoryConsoleSetup setup;
  setup.InputIsTerminal = false;
  struct Row {
    const char* typed;
    std::vector<std::string> lines;  // what the reads return, one after the other
    std::vector<bool> ended;
  };
  // Text before the end still counts as an answer, so "ab" reports the end on the second read
  // only. An empty line closed by Enter is no end either: "ab\r\r" reports it on the third read.
  const Row rows[] = {
      {"", {""}, {true}},
      {"ab\x1b", {""}, {true}},  // typed, then erased: nothing left when the input ends
      {"ab", {"ab", ""}, {false, true}},
      {"ab\r\r", {"ab", "", ""}, {false, false, true}},
  };
  for (const Row& r : rows) {
    Start(setup);
    QueueKeyText(r.typed);
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      EXPECT_EQ(ReadConsoleLine(), r.lines[i]) << r.typed << " " << i;
      EXPECT_EQ(ConsoleInputEnded(), r.ended[i]) << r.typed << " " << i;
    }
    // Reaching the end of the input is no I/O error.
    EXPECT_EQ(ConsoleIoResult(), 0) << r.typed;
    WriteConsoleText(0, "on");  // the console stays usable
    FlushConsoleOutput();
    EXPECT_EQ(ConsoleIoResult(), 0) << r.typed;
    EndConsole();
  }
}

// Runs outside the fixture, so it starts and ends the console itself.
TEST(ConsoleStreams, ClosedStreamsSetError103) {
  SetUpMemoryConsole(TMemoryConsoleSetup{});
  StartConsole();
  EndConsole();
  EXPECT_EQ(ConsoleIoResult(), 0);
  WriteConsoleText(0, "x");
  EXPECT_EQ(ConsoleIoResult(), kErrFileClosed);
  // Asking for the result also clears it, so each failing call below is checked on its own.
  EXPECT_EQ(ConsoleIoResult(), 0);
  EXPECT_EQ(ReadConsoleLine(), "");
  EXPECT_EQ(ConsoleIoResult(), kErrFileClosed);
  FlushConsoleOutput();
  EXPECT_EQ(ConsoleIoResult(), kErrFileClosed);
  EXPECT_EQ(MemoryRowText(1).substr(0, 1), " ");
}

TEST_F(Console, EndFlushesWhatIsBufferedAndGivesTheConsoleBack) {
  Start();
  WriteConsoleText(0, "bye");
  EXPECT_EQ(MemoryRowText(1).substr(0, 3), "   ");
  EndConsole();
  EXPECT_EQ(MemoryRowText(1).substr(0, 3), "bye");
  EXPECT_FALSE(MemoryStarted());
}

TEST_F(Console, LeaveAndReenterFlushFirstAndKeepTheKeyState) {
  Start();
  QueueKeyEvent(Special(kVkDown, 80));
  // Takes only the first half of the pair; the pending 80 has to survive leaving and reentering.
  EXPECT_EQ(ReadKeyChar(), 0);
  WriteConsoleText(0, "before");
  LeaveConsole();
  EXPECT_FALSE(MemoryStarted());
  EXPECT_EQ(MemoryRowText(1).substr(0, 6), "before");
  ReenterConsole();
  EXPECT_TRUE(MemoryStarted());
  EXPECT_EQ(ReadKeyChar(), 80);
}

// StartGrey starts a console whose keys are still to come, on a screen
// cleared to black on light grey.
void StartGrey() {
  TMemoryConsoleSetup setup;
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  // Has to come before the clear, which fills the window with the current attribute.
  gColourAttribute = 0x70;
  ClearTextWindow();
}

TEST_F(Console, AScreenLostToAStopIsDrawnWholeAtTheNextLook) {
  StartGrey();
  WriteConsoleText(0, "title");
  FlushConsoleOutput();
  // Taken as a baseline, so that the check below counts only the one erase of the redraw.
  const int erases = MemoryErases();
  LoseMemoryScreen(TCell{'#', 0x4F});
  QueueKeyText("k", 30);
  EXPECT_EQ(ReadKeyChar(), 'k');
  EXPECT_EQ(MemoryErases(), erases + 1);
  EXPECT_EQ(MemoryRowText(1).substr(0, 6), "title ");
  EXPECT_EQ(MemoryCell(80, 25), (TCell{32, 0x70}));
  EXPECT_EQ(MemoryCursorCol(), 6);
  // Also while a key wait with a time limit waits.
  LoseMemoryScreen(TCell{'#', 0x4F});
  std::uint8_t code = 0;
  EXPECT_FALSE(ReadKeyCharWithin(50, code));
  EXPECT_EQ(MemoryRowText(1).substr(0, 6), "title ");
}

TEST_F(Console, AKeyWaitDrawsTheScreenAgainAfterAResizeFromWhatItHeld) {
  StartGrey();
  // Width 40 puts "centre" in columns 35-40, beyond the 20 columns of the smaller screen. It can
  // come back later only because the console holds more than the screen shows.
  WriteConsoleText(40, "centre");
  WriteConsoleLineEnd();
  WriteConsoleText(0, "prompt:");
  FlushConsoleOutput();
  ResizeMemoryScreen(20, 5);
  QueueKeyText("a", 100);
  EXPECT_EQ(ReadKeyChar(), 'a');
  EXPECT_EQ(MemoryRowText(2), "prompt:" + std::string(13, ' '));
  // Made larger again, the screen shows all it held, the cursor where it was.
  ResizeMemoryScreen(80, 25);
  QueueKeyText("b", 200);
  EXPECT_EQ(ReadKeyChar(), 'b');
  EXPECT_EQ(MemoryRowText(1).substr(34, 6), "centre");
  EXPECT_EQ(MemoryCell(80, 25), (TCell{32, 0x70}));
  EXPECT_EQ(MemoryCursorCol(), 8);
  EXPECT_EQ(MemoryCursorRow(), 2);
}

TEST_F(Console, ReenterDrawsTheWholeScreenAtOnce) {
  Start();
  WriteConsoleText(0, "notice");
  LeaveConsole();
  WatchConsoleChild(42);
  EXPECT_EQ(MemoryChild(), 42);
  LoseMemoryScreen(TCell{'c', 0x07});  // what the child left
  WatchConsoleChild(0);
  ReenterConsole();
  // Neither a key wait nor a flush comes before this look: ReenterConsole itself has replaced what
  // the child left.
  EXPECT_EQ(MemoryRowText(1).substr(0, 7), "notice ");
  EXPECT_EQ(MemoryRowText(2), std::string(80, ' '));
}

TEST_F(Console, AFrameDrawnWithDrawTextAtGoesOutInOneFlush) {
  Start();
  ShowConsoleCursor(false);
  // The 85 characters are cut at column 80 and do not wrap, or each row would spill into the next.
  // Row 2 shows 'c' and row 25 'z'.
  for (int row = 1; row <= 25; ++row) DrawTextAt(1, row, std::string(85, static_cast<char>('a' + row % 26)), 0x17);
  // Column 200 is held at the last one, 80.
  GotoXY(200, 3);
  EXPECT_EQ(MemoryFlushes(), 0);
  EXPECT_EQ(MemoryCell(1, 1).Char, ' ');
  PresentConsoleFrame();
  EXPECT_EQ(MemoryFlushes(), 1);
  EXPECT_EQ(MemoryRowText(2), std::string(80, 'c'));
  EXPECT_EQ(MemoryCell(80, 25), (TCell{'z', 0x17}));
  EXPECT_EQ(MemoryCursorCol(), 80);
  EXPECT_EQ(MemoryCursorRow(), 3);
  EXPECT_FALSE(MemoryCursorVisible());
  EndConsole();
  EXPECT_TRUE(MemoryCursorVisible());
}

TEST_F(Console, PresentingAFrameLeavesTheOutputStreamBuffered) {
  Start();
  WriteConsoleText(0, "buffered");
  DrawTextAt(1, 5, "drawn", 0x17);
  // Sends the drawn cells but not the text waiting in the output stream, which needs its own
  // flush.
  PresentConsoleFrame();
  EXPECT_EQ(MemoryRowText(5).substr(0, 5), "drawn");
  EXPECT_EQ(MemoryCell(1, 1).Char, ' ');
  FlushConsoleOutput();
  EXPECT_EQ(MemoryRowText(1).substr(0, 8), "buffered");
}

TEST_F(Console, RestoreStartColourGivesBackTheAttributeTheConsoleStartedWith) {
  TMemoryConsoleSetup setup;
  setup.StartAttribute = 0x1E;
  Start(setup);
  SetTextColour(4);
  SetTextBackground(2);
  // From 0x1E, colour 4 gives 0x14 and background 2 then gives 0x24.
  ASSERT_EQ(gColourAttribute, 0x24);
  RestoreStartColour();
  EXPECT_EQ(gColourAttribute, 0x1E);
  ClearTextWindow();
  PresentConsoleFrame();
  EXPECT_EQ(MemoryCell(80, 25), (TCell{32, 0x1E}));
}

TEST_F(Console, AResizedScreenIsSeenAtTheNextQuestion) {
  Start();
  ResizeMemoryScreen(120, 40);
  EXPECT_EQ(ConsoleScreenSize().Columns, 120);
  EXPECT_EQ(ConsoleScreenSize().Rows, 40);
  DrawTextAt(118, 40, "xyz", 0x07);
  FlushConsoleOutput();
  EXPECT_EQ(MemoryRowText(40).substr(117), "xyz");
  ResizeMemoryScreen(20, 5);
  SetTextWindow(1, 1, 20, 5);
  // 200 characters are ten full rows of 20. The wrap after the last one scrolls the window,
  // leaving row 5 blank with the cursor on it.
  WriteConsoleText(0, std::string(200, 'q'));
  FlushConsoleOutput();
  EXPECT_EQ(MemoryRowText(5), std::string(20, ' '));
  EXPECT_EQ(MemoryCursorRow(), 5);
}

TEST_F(Console, PlainTextOfTheWriterIsHandedToTheBackend) {
  TMemoryConsoleSetup setup;
  setup.OutputIsTerminal = false;
  Start(setup);
  WriteConsoleText(3, "a");
  WriteConsoleLineEnd();
  QueueKeyText("x\r");
  ReadConsoleLine();
  // The plain text holds the padding, the echoed answer and a CR LF for each line end.
  EXPECT_EQ(MemoryPlainText(), "  a\r\nx\r\n");
}

}  // namespace
