// topage: converts a text file into a paged .page file and shows it in the lister.
#include <string>
#include <vector>

#include "app/topagemain.h"

// main hands the command line's arguments on and ends with the code it gets.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return TopageMain(args);
}
