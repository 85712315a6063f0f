// The operating system's side of the run-time stop (runtimestop_posix.cpp, _win32.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "textbasics/runtimestop.h"
#include "textbasics/sysfile.h"

// SysCaptureFrames fills at most max return addresses of the calls on the
// stack, innermost first (a null one ends the stack); returns the count.
int SysCaptureFrames(void** frames, int max);

// SysModuleOffset returns the offset of the call before return address ra
// inside the executable or library that holds it.
std::uint32_t SysModuleOffset(void* ra);

// SysStopOutput returns the handle of standard output as it is now, where the
// stop's message goes straight, past any buffer.
SysHandle SysStopOutput();

// SysEndProcess ends the process with exit code n (modulo 256 where that is all it can carry).
[[noreturn]] void SysEndProcess(IoError n);

// StopMessage returns the stop's message lines for n at the given locations.
std::string StopMessage(IoError n, const std::uint32_t* locations, int count);
