// Morvelin.exe: the paged lister. The arguments are taken as the system has
// them, in UTF-16, and handed on in UTF-8, whatever the ANSI code page.
#include <new>

#include "lister/listermain.h"
#include "textbasics/runtimestop.h"
#include "textbasics/sysname_win32.h"

int main() {
  std::set_new_handler(StopListerOutOfMemory);
  ReserveStopMemory();
  return ListerMain(SystemArguments());
}
