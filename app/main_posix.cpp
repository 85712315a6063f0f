// topage: converts a text file into a paged .page file and shows it in the lister.
#include <new>
#include <string>
#include <vector>

#include "app/topagemain.h"
#include "textbasics/runtimestop.h"
#include "textbasics/stdhandles.h"

// main opens the null device on closed standard descriptors, installs the
// run-time stop for memory run out (203) with its reserve, hands the command
// line's arguments on and ends with the code it gets.
int main(int argc, char** argv) {
  SysOpenClosedStandardHandles();
  std::set_new_handler(StopOnOutOfMemory);
  ReserveStopMemory();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return TopageMain(args);
}
