// The operating system's side of starting the lister (startlister_posix.cpp, _win32.cpp).
#pragma once

#include <string>
#include <string_view>

// kSysListerFile is the lister's file name as this system looks for it.
extern const std::string_view kSysListerFile;

// SysRunProgramAndWait starts the lister on argument, after the end-of-options
// mark (on Windows with the command line of ListerCommandLine), waits until it
// has ended, and releases everything it held. Returns false when it could not
// start; else exitCode is the lister's exit code (-1 when a signal ended it).
bool SysRunProgramAndWait(std::string_view argument, int& exitCode);
