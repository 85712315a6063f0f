/*
 * Runs the notices against an in-memory console and reads back its cells, cursor, sleeps and
 * queued events. A test fills the screen with '#' or queues keys, calls the notice code, then
 * compares what is left, so untouched cells and unread keys show up as well. The console is shared
 * state: it has to be set up and started before use and ended before the next start. The paths
 * that exit the process run as death tests.
 */
#include "app/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_memory.h"

namespace {

// "Szövegfájl -> lapozott szövegfájl" in code page 852: 33 bytes.
const std::string kTitle = "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl";

// Start sets up an in-memory console and starts the console on it.
void Start(const TMemoryConsoleSetup& setup = TMemoryConsoleSetup{}) {
  SetUpMemoryConsole(setup);
  StartConsole();
}

// Filled returns a setup whose cells all hold '#' in attribute 0x1E.
TMemoryConsoleSetup Filled(int columns = 80, int rows = 25) {
  TMemoryConsoleSetup setup;
  setup.Columns = columns;
  setup.Rows = rows;
  setup.View = TRect{1, 1, columns, rows};
  setup.Fill = TCell{'#', 0x1E};
  return setup;
}

// KeyPress returns a press of a key without a character.
TKeyEvent KeyPress(std::uint16_t vk, std::uint16_t scan, std::uint32_t keys, bool down = true) {
  TKeyEvent e;
  e.VirtualKey = vk;
  e.ScanCode = scan;
  e.ControlKeys = keys;
  e.Down = down;
  return e;
}

// AllCellsHave returns true when every cell of the rectangle has attribute attr.
bool AllCellsHave(int right, int bottom, std::uint8_t attr) {
  for (int row = 1; row <= bottom; ++row) {
    for (int col = 1; col <= right; ++col) {
      if (MemoryCell(col, row).Attr != attr) return false;
    }
  }
  return true;
}

// The console outlives a test body, so it is ended here even when an assertion fails; tests that
// start it in a loop also end it on each pass.
class Notices : public testing::Test {
 protected:
  void TearDown() override { EndConsole(); }
};

TEST(NoticesDeathTest, TheInputsEndBeforeAnAnswerEndsTheProgramWithCode1) {
  // The threadsafe style runs the statement in a freshly started process, so no console state from
  // other tests reaches it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TMemoryConsoleSetup setup;
  setup.InputIsTerminal = false;
  for (const char* typed : {"", "ab\x1b"}) {
    // The pattern is anchored at both ends, so anything else written to standard error fails the
    // test too.
    EXPECT_EXIT(
        {
          Start(setup);
          QueueKeyText(typed);
          ReadConsoleLine();
          if (ConsoleInputEnded()) StopAtInputEnd();
        },
        testing::ExitedWithCode(kExitNoAnswer), "^A bemenet v\xC3\xA9get \xC3\xA9rt, nincs v\xC3\xA1lasz.\n$")
        << typed;
  }
}

TEST_F(Notices, TitleIsCentredOnRowOneInBlackOnLightGrey) {
  Start(Filled());
  ShowNotice(kTitle, 1);
  // The title's 33 bytes give a field of 33 / 2 + 40 = 56, hence 23 blanks before it and 80 - 56 =
  // 24 after.
  EXPECT_EQ(MemoryRowText(1), std::string(23, ' ') + kTitle + std::string(24, ' '));
  EXPECT_EQ(MemoryScreenText(2, 25), std::string(24, '\n'));
  EXPECT_TRUE(AllCellsHave(80, 25, 0x70));
  EXPECT_EQ(MemoryCursorCol(), 1);
  EXPECT_EQ(MemoryCursorRow(), 2);
  EXPECT_EQ(gColourAttribute, 0x70);
  EXPECT_EQ(MemorySleeps(), (std::vector<int>{100}));
}

TEST_F(Notices, TextLengthsAroundTheRowWidth) {
  struct Case {
    int Length;
    int Blanks;
    int CursorRow;
  };
  // The field is Length / 2 + 40 wide: 1 gives 40 and 39 blanks, 2 gives 41 and again 39, 79 gives
  // 79 and none. From 80 on the text fills the row, so the cursor is already on row 2 and the line
  // end takes it to row 3.
  const Case cases[] = {{0, 40, 2}, {1, 39, 2}, {2, 39, 2}, {78, 1, 2}, {79, 0, 2}, {80, 0, 3}, {81, 0, 3}};
  for (const Case& c : cases) {
    Start(Filled());
    const std::string text(static_cast<std::size_t>(c.Length), 'm');
    ShowNotice(text, 1);
    std::string written = std::string(static_cast<std::size_t>(c.Blanks), ' ') + text;
    // Three rows of 80 are compared, so text that wraps onto row 2 is checked as well.
    written.resize(240, ' ');
    EXPECT_EQ(MemoryRowText(1) + MemoryRowText(2) + MemoryRowText(3), written) << c.Length;
    EXPECT_EQ(MemoryCursorCol(), 1) << c.Length;
    EXPECT_EQ(MemoryCursorRow(), c.CursorRow) << c.Length;
    EndConsole();
  }
}

TEST_F(Notices, PauseCountChoosesBetweenAKeyWaitAndAPause) {
  struct Case {
    std::int32_t Count;
    std::vector<int> Sleeps;
    int KeysLeft;
  };
  // 655 is the largest count whose product, 65500, still fits 16 bits; 656 wraps to 64. Zero and
  // negative counts sleep not at all and take one of the two queued keys.
  const Case cases[] = {{1, {100}, 2}, {656, {64}, 2}, {0, {}, 1}, {-7, {}, 1}, {655, {65500}, 2}};
  for (const Case& c : cases) {
    Start();
    QueueKeyText("ab");
    ShowNotice("x", c.Count);
    EXPECT_EQ(MemorySleeps(), c.Sleeps) << c.Count;
    EXPECT_EQ(MemoryQueuedEvents(), c.KeysLeft) << c.Count;
    EndConsole();
  }
}

TEST_F(Notices, DuringTheWaitTheScreenStillShowsWhatItShowedBefore) {
  TMemoryConsoleSetup setup = Filled();
  setup.InputEndsWhenEmpty = false;
  Start(setup);
  QueueKeyText("k", 500);
  ShowNotice("x", 0);
  // The clock stands at the key's arrival time, which shows that the notice waited for it.
  EXPECT_EQ(MemoryNowMs(), 500);
  // Nothing was sent before the key came: one flush, after it.
  EXPECT_EQ(MemoryFlushes(), 1);
}

TEST_F(Notices, APairSatisfiesTwoWaitsAndModifiersOrReleasesNone) {
  Start();
  QueueKeyEvent(KeyPress(kVkRight, 77, kEnhanced));
  QueueKeyEvent(KeyPress(kVkShift, 42, kShift));
  QueueKeyEvent(KeyPress(kVkControl, 29, kLeftCtrl));
  QueueKeyEvent(KeyPress(kVkMenu, 56, kLeftAlt));
  QueueKeyEvent(KeyPress('A', 30, 0, false));
  QueueKeyEvent(KeyPress(kVkMenu, 56, 0, false));
  QueueKeyText("q");
  QueueKeyText("r");
  // The Right key has no character and yields two codes, so two waits use up one of the eight
  // events and leave seven. The third wait passes over the modifiers and releases, takes q and
  // leaves r.
  WaitKey();
  WaitKey();
  EXPECT_EQ(MemoryQueuedEvents(), 7);
  WaitKey();
  EXPECT_EQ(MemoryQueuedEvents(), 1);
}

TEST_F(Notices, AltNumberSatisfiesAWaitOnlyWhenAltIsReleased) {
  Start();
  QueueKeyEvent(KeyPress(kVkMenu, 56, kLeftAlt));
  QueueKeyEvent(KeyPress(kVkNumpad0 + 6, 77, kLeftAlt));
  QueueKeyEvent(KeyPress(kVkNumpad0 + 5, 76, kLeftAlt));
  QueueKeyEvent(KeyPress(kVkMenu, 56, 0, false));
  QueueKeyText("z");
  // The digits 6 and 5 typed under Alt make one code, 65, delivered at Alt's release; the z stays
  // queued.
  EXPECT_EQ(ReadKeyChar(), 65);
  EXPECT_EQ(MemoryQueuedEvents(), 1);
}

TEST_F(Notices, OnAShortScreenTheNoticeIsDrawnInTheWindowInForce) {
  Start(Filled(80, 24));
  // Row 25 does not exist here, so the 80 x 25 window is not set and the clearing covers the 24
  // rows of the window already in force.
  ShowNotice(kTitle, 1);
  EXPECT_EQ(MemoryRowText(1), std::string(23, ' ') + kTitle + std::string(24, ' '));
  EXPECT_TRUE(AllCellsHave(80, 24, 0x70));
  EXPECT_EQ(MemoryCursorRow(), 2);
}

TEST_F(Notices, OnANarrowScreenTheFieldStillCountsOn80Columns) {
  // Four bytes give a field of 4 / 2 + 40 = 42, so the text ends at column 42 and not around the
  // middle of 60.
  Start(Filled(60, 25));
  ShowNotice("abcd", 1);
  // 38 blanks, then the text wraps at column 60 of the start-up window.
  EXPECT_EQ(MemoryRowText(1), std::string(38, ' ') + "abcd" + std::string(18, ' '));
  EXPECT_TRUE(AllCellsHave(60, 25, 0x70));
}

TEST_F(Notices, OnALargeScreenOnlyTheTopLeft80By25CellsAreCleared) {
  Start(Filled(100, 30));
  ShowNotice(kTitle, 1);
  EXPECT_TRUE(AllCellsHave(80, 25, 0x70));
  EXPECT_EQ(MemoryRowText(1).substr(80), std::string(20, '#'));
  EXPECT_EQ(MemoryRowText(26), std::string(100, '#'));
  // Column 81 is the first cell to the right of the cleared area on its last row.
  EXPECT_EQ(MemoryCell(81, 25), (TCell{'#', 0x1E}));
}

TEST_F(Notices, PromptsGoBelowTheTitleAndThe24thAnswerScrollsItAway) {
  Start(Filled());
  ShowNotice(kTitle, 1);
  const std::string prompt = "List\xA0zand\xA2 f\xA0jl (Proba):";
  // The title's line end leaves the cursor on row 2 and each answer takes one row, so 23 of them
  // fill rows 2 to 24. The next is typed on row 25, and its line end scrolls the first prompt up
  // to row 1.
  for (int i = 0; i < 23; ++i) {
    QueueKeyText("n\r");
    WriteConsoleText(0, prompt);
    FlushConsoleOutput();
    EXPECT_EQ(ReadConsoleLine(), "n");
  }
  EXPECT_EQ(MemoryRowText(1).substr(23, 33), kTitle);
  EXPECT_EQ(MemoryScreenText(24, 25), prompt + "n\n\n");
  QueueKeyText("n\r");
  WriteConsoleText(0, prompt);
  FlushConsoleOutput();
  ReadConsoleLine();
  EXPECT_EQ(MemoryScreenText(1, 1), prompt + "n\n");
  EXPECT_EQ(MemoryScreenText(25, 25), "\n");
  // The row that the scroll brings in must have the notice's colours too.
  EXPECT_TRUE(AllCellsHave(80, 25, 0x70));
  EXPECT_EQ(MemoryCursorRow(), 25);
}

TEST(NoticesDeathTest, AConsoleStreamErrorEndsTheProgramThroughTheRuntimeStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetUpMemoryConsole(TMemoryConsoleSetup{});
        ShowNotice("x", 1);  // the console was never started: its streams are closed
      },
      testing::ExitedWithCode(kErrFileClosed), "");
}

}  // namespace
