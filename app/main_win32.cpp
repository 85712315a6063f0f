// topage.exe: converts a text file into a paged .page file and shows it in the
// lister. The arguments are taken as the system has them, in UTF-16, and
// handed on in UTF-8, whatever the ANSI code page.
#include <new>

#include "app/topagemain.h"
#include "textbasics/runtimestop.h"
#include "textbasics/sysname_win32.h"

int main() {
  std::set_new_handler(StopOnOutOfMemory);
  ReserveStopMemory();
  return TopageMain(SystemArguments());
}
