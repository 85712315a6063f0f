// The command line, read argument by argument.
#include "lister/cmdline.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// StartPageOf reads "+N" into page; false when N is not digits. +0 is the
// first page, as in less; a number of more than kMaxStartPageDigits digits
// (past any file's last page) is taken as the largest of that many.
bool StartPageOf(const std::string& arg, std::int64_t& page) {
  std::string_view digits(arg);
  digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; })) {
    return false;
  }
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  static const std::string kLargest(kMaxStartPageDigits, '9');
  if (digits.size() > kMaxStartPageDigits) digits = kLargest;
  std::int64_t n = 0;
  for (char d : digits) n = n * 10 + (d - '0');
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
