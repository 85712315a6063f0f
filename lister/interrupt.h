// Ctrl+C while a long command runs: it stops the command instead of ending
// the lister. One implementation per platform (interrupt_posix.cpp,
// interrupt_win32.cpp).
#pragma once

// CatchInterrupts makes an interrupt (SIGINT, a console's Ctrl+C) be noted
// rather than end the program, while on is true; false puts back the handling
// there was before.
void CatchInterrupts(bool on);

// TakeInterrupt returns true when an interrupt was noted since the last call.
bool TakeInterrupt();
