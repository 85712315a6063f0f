// Interrupts on Windows: a console control handler, called before the
// console layer's own, that notes Ctrl+C and Ctrl+Break.
#include <windows.h>

#include "lister/interrupt.h"

namespace {

volatile LONG gInterrupted = 0;
bool gCatching = false;

// OnControl notes Ctrl+C and Ctrl+Break and tells the system they are handled.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&gInterrupted, 1);
  return TRUE;
}

}  // namespace

void CatchInterrupts(bool on) {
  if (on == gCatching) return;
  SetConsoleCtrlHandler(&OnControl, on ? TRUE : FALSE);
  gCatching = on;
}

bool TakeInterrupt() { return InterlockedExchange(&gInterrupted, 0) != 0; }
