// The command line, read argument by argument.
#include "app/cmdline.h"

namespace {

constexpr char kFirstPrintable = 32;
constexpr char kLastPrintable = 126;

// Printable returns text with every byte outside printable ASCII as '?'.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up are negative and meet the first test; where it is
    // unsigned, they meet the second. Either way they become '?'.
    if (c < kFirstPrintable || c > kLastPrintable) c = '?';
  }
  return out;
}

}  // namespace

TProgramCommandLine ParseProgramCommandLine(const std::vector<std::string>& args) {
  TProgramCommandLine line;
  bool options = true;
  for (const std::string& arg : args) {
    // A lone "-" or an empty argument counts as a FILE, and nothing after "--" is an option, so
    // "-- -x" gives File "-x".
    const bool option = options && arg.size() > 1 && arg[0] == '-';
    if (option && arg == "--") {
      options = false;
    } else if (option && arg == "--help") {
      line.Action = TProgramAction::Help;
      return line;
    } else if (option && arg == "--version") {
      line.Action = TProgramAction::Version;
      return line;
    } else if (option || line.FileGiven) {
      // FileGiven is tested rather than File, since an empty argument is a FILE too. The first
      // FILE stays in File: "a b" gives File "a" and Refused "b".
      line.Action = TProgramAction::Refuse;
      line.Refused = arg;
      return line;
    } else {
      line.FileGiven = true;
      line.File = arg;
    }
  }
  return line;
}

std::string RefusedText(std::string_view refused) {
  const bool option = refused.size() > 1 && refused[0] == '-';
  return std::string(option ? "topage: unknown option: " : "topage: one FILE only, not also: ") +
         Printable(refused) + "\n" + std::string(kProgramUsage) + "Try topage --help.\n";
}

TFirstAnswer AnswerFromArgument(std::string_view file) {
  TFirstAnswer answer;
  answer.Given = true;
  answer.Name = file;
  return answer;
}
