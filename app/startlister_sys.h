// The operating system's side of starting the lister (startlister_posix.cpp, _win32.cpp).
#pragma once

#include <string>
#include <string_view>

// SysListerFile is the lister's file name as this system looks for it.
extern const std::string_view SysListerFile;

// SysRunProgramAndWait starts the lister with the composed command line (Windows)
// or with the argument vector {program, "--", argument} (POSIX), waits until it
// has ended, and releases everything it held. Returns false when it could not
// start; else exitCode is the lister's exit code (-1 when a signal ended it).
bool SysRunProgramAndWait(const std::string& commandLine, std::string_view argument, int& exitCode);
