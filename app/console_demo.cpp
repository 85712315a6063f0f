// console_demo: a small program on the terminal backend for the real-terminal
// test. It shows the title notice, asks for a line, and waits for keys.
//   console_demo notice  notice, prompt, echo the answer in <>, wait, end
//   console_demo stop    notice, wait, then a runtime stop with number 101
//   console_demo ending  an end clean-up that writes "cleaned up" to standard
//                        error, then notice, wait, end
//   console_demo leave   notice, wait, hand the terminal to "stty -g", take it
//                        back, wait, end
//   console_demo keys    notice, then show each key code until Esc
//   console_demo size    notice, then show the screen's size after each resize
//                        (a key wait of a minute each time) until Esc
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "app/notices.h"
#include "console/console.h"
#include "textbasics/runtimestop.h"
#include "textbasics/sysname.h"

extern char** environ;

namespace {

// "Szövegfájl -> lapozott szövegfájl" in code page 852.
constexpr std::string_view kTitle = "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl";
// "Listázandó fájl (Proba):" in code page 852.
constexpr std::string_view kPrompt = "List\xA0zand\xA2 f\xA0jl (Proba):";

// AskAndEcho writes the prompt, reads a line and writes it back in <>.
void AskAndEcho() {
  WriteConsoleText(0, kPrompt);
  FlushConsoleOutput();
  const std::string answer = ReadConsoleLine();
  if (ConsoleInputEnded()) StopAtInputEnd();
  WriteConsoleText(0, "<" + ShownName(answer) + ">");
  WriteConsoleLineEnd();
}

// RunChild runs "stty -g" on the terminal and waits for it.
void RunChild() {
  char program[] = "stty";
  char flag[] = "-g";
  char* argv[] = {program, flag, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  waitpid(pid, &status, 0);
}

// SayCleanedUp writes "cleaned up" to standard error; async-signal-safe.
void SayCleanedUp() {
  static const char kText[] = "cleaned up\n";
  (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
}

// ShowKeys writes each key code in decimal until Esc comes.
void ShowKeys() {
  for (;;) {
    const std::uint8_t code = ReadKeyChar();
    WriteConsoleText(0, std::to_string(code) + " ");
    FlushConsoleOutput();
    if (code == kKeyEsc) return;
  }
}

// ShowSizes writes the screen's size whenever a key wait ends without a key,
// until Esc comes.
void ShowSizes() {
  for (;;) {
    std::uint8_t code = 0;
    if (ReadKeyCharWithin(60000, code)) {
      if (code == kKeyEsc) return;
      continue;
    }
    const TConsoleSize size = ConsoleScreenSize();
    WriteConsoleText(0, std::to_string(size.Columns) + "x" + std::to_string(size.Rows) + " ");
    FlushConsoleOutput();
  }
}

}  // namespace

// main runs the demo in the mode its first argument names.
int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "notice";
  if (mode == "ending") RegisterEndCleanup(SayCleanedUp);  // in place before the title shows
  StartConsole();
  ShowNotice(kTitle, 1);
  if (mode == "notice") {
    AskAndEcho();
    WaitKey();
  } else if (mode == "stop") {
    WaitKey();
    RunTimeStop(kErrWriteFailed);
  } else if (mode == "ending") {
    WaitKey();
  } else if (mode == "leave") {
    WaitKey();
    LeaveConsole();
    RunChild();
    ReenterConsole();
    WriteConsoleText(0, "back");
    FlushConsoleOutput();
    WaitKey();
  } else if (mode == "keys") {
    ShowKeys();
  } else if (mode == "size") {
    ShowSizes();
  }
  EndConsole();
  return 0;
}
