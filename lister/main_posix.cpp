// Morvelin: the paged lister. Morvelin [OPTIONS] [FILE...]
#include <new>
#include <string>
#include <vector>

#include "lister/listermain.h"
#include "textbasics/runtimestop.h"
#include "textbasics/stdhandles.h"

// main opens the null device on closed standard descriptors, installs the
// lister's end on running out of memory with its reserve, hands the command
// line's arguments to the lister and ends with its code.
int main(int argc, char** argv) {
  SysOpenClosedStandardHandles();
  std::set_new_handler(StopListerOutOfMemory);
  ReserveStopMemory();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ListerMain(args);
}
