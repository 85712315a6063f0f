// Test support: the viewer on the in-memory console, for the tests that send
// console key events through the key loop and read the screen's cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_memory.h"
#include "console/terminalcore.h"
#include "lister/view/drawview.h"
#include "lister/listermain.h"
#include "lister/testing/testkeys.h"
#include "lister/view/viewer.h"

// PairKey returns the press of a key of the cursor block, which comes as 0 and scan.
inline TKeyEvent PairKey(std::uint16_t virtualKey, std::uint16_t scan) {
  TKeyEvent e;
  e.VirtualKey = virtualKey;
  e.ScanCode = scan;
  e.ControlKeys = kEnhanced;
  return e;
}

class MemoryViewerTest : public ::testing::Test {
 public:
  static constexpr int kColumns = 40;  // the memory console's size when a test names none
  static constexpr int kRows = 10;

 protected:

  // Starts a memory console of columns x rows and opens the given files in
  // the viewer, with the options already set in v.
  void Open(const std::vector<std::string>& names, int columns = kColumns, int rows = kRows) {
    TMemoryConsoleSetup setup;
    setup.Columns = columns;
    setup.Rows = rows;
    setup.View = {1, 1, columns, rows};
    SetUpMemoryConsole(setup);
    term.Start(true);
    v.Names = names;
    v.Columns = columns;
    v.Rows = rows;
    ASSERT_EQ(OpenListedFile(v, 1, false), 0);
  }
  void TearDown() override {
    CloseViewer(v);
    term.End();
  }
  // Run runs the key loop on the queued keys; the end of the input leaves it.
  void Run() {
    v.Quit = false;
    RunViewerLoop(term, v);
  }
  // Draw renders the viewer and presents the frame.
  void Draw() {
    TFrame frame;
    DrawViewer(v, frame);
    term.Present(frame);
  }
  std::string Row(int row) { return MemoryRowText(row); }
  TTerminalCore term;
  TViewer v;
};
