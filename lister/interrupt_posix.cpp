// Interrupts on POSIX: a SIGINT handler that sets a flag, put in front of the
// console's own for the time of a long command.
#include <csignal>

#include "lister/interrupt.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
struct sigaction gBefore;
bool gCatching = false;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

// SIGINT stays ignored when the user's shell had set it to be ignored.
void CatchInterrupts(bool on) {
  if (on == gCatching) return;
  if (on) {
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &gBefore);
    if (gBefore.sa_handler == SIG_IGN) sigaction(SIGINT, &gBefore, nullptr);
  } else {
    sigaction(SIGINT, &gBefore, nullptr);
  }
  gCatching = on;
}

bool TakeInterrupt() {
  const bool interrupted = gInterrupted != 0;
  gInterrupted = 0;
  return interrupted;
}
