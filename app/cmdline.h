// topage's command line: an optional file, taken as the first answer to the
// question for the source file, or a request for help or the version.
//
//   topage [--] [FILE]
//   topage --help | --version
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"

enum class TProgramAction : std::uint8_t { Run, Help, Version, Refuse };

// TProgramCommandLine is what the command line asks for.
struct TProgramCommandLine {
  TProgramAction Action = TProgramAction::Run;
  bool FileGiven = false;
  std::string File;     // the system's bytes of FILE (UTF-8 on Windows)
  std::string Refused;  // the argument refused (Action Refuse)
};

// The texts for standard output and standard error, in plain ASCII English.
inline constexpr std::string_view kProgramUsage = "Usage: topage [--] [FILE]\n";
inline constexpr std::string_view kProgramHelp =
    "Usage: topage [--] [FILE]\n"
    "Turns the text file FILE into the paged file FILE.page (lines broken again\n"
    "at word boundaries before 76 bytes, pages of 20 lines closed by a form-feed\n"
    "line), then shows FILE.page in the paged lister Morvelin.\n"
    "\n"
    "Without FILE, or when FILE does not open, it asks for the file's name (the\n"
    "dialogue is in Hungarian); an empty answer means Proba.\n"
    "At the question Enter takes the name, Backspace erases a character, Esc the\n"
    "line, and Left, Right, Home and End move. Each notice after it waits for any\n"
    "key. Ctrl+C ends the program at any point.\n"
    "\n"
    "  --          ends the options: a FILE that starts with - follows\n"
    "  --help      shows this help\n"
    "  --version   shows the version\n"
    "\n"
    "The manual: man topage (the lister: man Morvelin).\n";
inline constexpr std::string_view kProgramVersion = "topage " TOPAGE_VERSION "\n";

// The exit code of a command line that was refused.
inline constexpr int kExitUsage = 2;

// ParseProgramCommandLine reads the arguments after the program's name.
// Options come before "--"; --help and --version end the reading at once; an
// unknown option, or a second FILE, is refused.
TProgramCommandLine ParseProgramCommandLine(const std::vector<std::string>& args);

// RefusedText returns the line for standard error that names the refused
// argument (its bytes outside printable ASCII as '?'), then the usage.
std::string RefusedText(std::string_view refused);

// AnswerFromArgument returns the first answer for a FILE given by its
// system bytes, which it keeps.
TFirstAnswer AnswerFromArgument(std::string_view file);
