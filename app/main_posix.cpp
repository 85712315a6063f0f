// topage: converts a text file into a paged .page file and shows it in the lister.
#include <new>
#include <string>
#include <vector>

#include "app/topagemain.h"
#include "textbasics/runtimestop.h"

// main installs the run-time stop for memory run out (203), hands the command
// line's arguments on and ends with the code it gets.
int main(int argc, char** argv) {
  std::set_new_handler(StopOnOutOfMemory);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return TopageMain(args);
}
