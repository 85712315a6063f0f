// Starting the paged lister on the new .page file and waiting until it ends.
#pragma once

#include <string>
#include <string_view>

// kListerProgramName is the lister's file name as the command line names it.
inline constexpr std::string_view kListerProgramName = "Morvelin.exe";

// kListerName is the lister's name as the user reads it, on every system.
inline constexpr std::string_view kListerName = "Morvelin";

// kListerEndOfOptions is the lister's mark after which every argument is a
// name, so that a name starting with '-' or '+' is never read as an option.
inline constexpr std::string_view kListerEndOfOptions = "--";

// kListerRefusedExit is the lister's exit code when it listed nothing: its
// command line was wrong or the file did not open.
inline constexpr int kListerRefusedExit = 2;

// ListerCommandLine returns the lister's command line for argument:
// the program name in double quotes (unless it holds one), two blanks, the
// end-of-options mark and a blank, the argument (in double quotes when it
// holds a blank), and a zero byte.
std::string ListerCommandLine(std::string_view programName, std::string_view argument);

// ListerNotStartedText returns the line that says the lister named name could
// not be started (code page 852).
std::string ListerNotStartedText(std::string_view name);

// StartLister runs the lister on argument in this terminal and returns when it
// has ended; the console's screen is then drawn again. When the lister cannot
// be started, or ends with kListerRefusedExit, one line under the notice says
// so, naming it kListerName. Any other exit code is not looked at.
void StartLister(std::string_view argument);
