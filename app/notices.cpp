/*
 * Puts a notice on the screen and ends the program when the console fails or its input runs out.
 * ShowNotice waits before it clears, so the earlier screen stays readable, and checks for an error
 * after each write.
 */
#include "app/notices.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "textbasics/runtimestop.h"

namespace {

// NoticePauseMs returns pauseCount * 100 in 32-bit arithmetic, cut to 16 bits.
std::uint16_t NoticePauseMs(std::int32_t pauseCount) {
  // The unsigned product wraps where a signed one would overflow; 656 gives 65600, cut to 65600 -
  // 65536 = 64 ms.
  const std::uint32_t product = static_cast<std::uint32_t>(pauseCount) * 100u;
  return static_cast<std::uint16_t>(product & 0xFFFFu);
}

}  // namespace

void StopOnConsoleError() {
  const IoError n = ConsoleIoResult();
  if (n != 0) RunTimeStop(n);
}

void StopAtInputEnd() {
  EndConsole();
  static const char kMessage[] = "A bemenet v\xC3\xA9get \xC3\xA9rt, nincs v\xC3\xA1lasz.\n";
  std::fputs(kMessage, stderr);
  std::fflush(stderr);
  std::exit(kExitNoAnswer);
}

void WaitKey() { ReadKeyChar(); }

void ShowNotice(std::string_view text, std::int32_t pauseCount) {
  SetTextWindow(1, 1, 80, 25);
  SetTextBackground(15);
  SetTextColour(0);
  if (pauseCount <= 0) {
    WaitKey();
  } else {
    PauseMs(NoticePauseMs(pauseCount));
  }
  ClearTextWindow();
  const std::int32_t width = static_cast<std::int32_t>(text.size() / 2) + 40;
  WriteConsoleText(width, text);
  StopOnConsoleError();
  WriteConsoleLineEnd();
  StopOnConsoleError();
}
