// Morvelin: the paged lister. Morvelin [OPTIONS] [FILE...]
#include <new>
#include <string>
#include <vector>

#include "lister/listermain.h"

// main installs the lister's end on running out of memory, hands the command
// line's arguments to the lister and ends with its code.
int main(int argc, char** argv) {
  std::set_new_handler(StopListerOutOfMemory);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ListerMain(args);
}
