// Morvelin: the paged lister. Morvelin [OPTIONS] [FILE...]
#include <string>
#include <vector>

#include "lister/listermain.h"

// main hands the command line's arguments to the lister and ends with its code.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ListerMain(args);
}
