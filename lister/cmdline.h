// The lister's command line: options, then the names of the inputs.
//
//   Morvelin [-i] [-R] [-S] [+N] [--] [FILE...]   ("-" is standard input)
//   Morvelin --help | --version
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TCommandAction : std::uint8_t { List, Help, Version, Refuse };

// TCommandLine is what the command line asks for.
struct TCommandLine {
  TCommandAction Action = TCommandAction::List;
  std::vector<std::string> Names;  // in order; kStandardInputName for standard input
  std::int64_t StartPage = 1;      // +N: the page to show first
  bool IgnoreCase = false;         // -i: searches match regardless of case
  bool RawColours = false;         // -R: colour escapes in the text show as colours
  bool Chop = false;               // -S: long lines are cut at the screen's edge
  std::string Refused;             // the argument refused (Action Refuse)
};

inline constexpr std::size_t kMaxStartPageDigits = 18;

// ParseCommandLine reads the arguments after the program's name. Options
// come anywhere before "--"; the first one not known is refused; --help and
// --version end the reading at once.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
