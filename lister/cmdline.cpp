// The command line, read argument by argument.
#include "lister/cmdline.h"

#include <algorithm>

namespace {

// StartPageOf reads "+N" into page; false when N is not 1 to 18 digits. +0
// is the first page, as in less.
bool StartPageOf(const std::string& arg, std::int64_t& page) {
  const std::string digits = arg.substr(1);
  if (digits.empty() || digits.size() > kMaxStartPageDigits) return false;
  std::int64_t n = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return false;
    n = n * 10 + (d - '0');
  }
  page = std::max<std::int64_t>(n, 1);
  return true;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  bool options = true;
  for (const std::string& arg : args) {
    if (!options || arg.empty() || arg == "-" || (arg[0] != '-' && arg[0] != '+')) {
      line.Names.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help") {
      line.Action = TCommandAction::Help;
      return line;
    } else if (arg == "--version") {
      line.Action = TCommandAction::Version;
      return line;
    } else if (arg == "-i") {
      line.IgnoreCase = true;
    } else if (arg == "-R") {
      line.RawColours = true;
    } else if (arg == "-S") {
      line.Chop = true;
    } else if (arg[0] != '+' || !StartPageOf(arg, line.StartPage)) {
      line.Action = TCommandAction::Refuse;
      line.Refused = arg;
      return line;
    }
  }
  return line;
}
