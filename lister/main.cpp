// Morvelin: the paged lister. Morvelin FILE [FILE...]
#include <string>
#include <vector>

#include "lister/listermain.h"

// main hands the command line's file names to the lister and ends with its code.
int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) names.emplace_back(argv[i]);
  return ListerMain(names);
}
