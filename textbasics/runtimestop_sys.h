// The operating system's side of the run-time stop (runtimestop_posix.cpp, _win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textbasics/runtimestop.h"

// SysCodeLocations fills at most max code locations, innermost first, as offsets
// in their module: the call before return address failed, then the calls that led
// to it; returns the count.
int SysCodeLocations(void* failed, std::uint32_t* locations, int max);

// SysWriteStandardOutput writes the bytes straight to standard output.
void SysWriteStandardOutput(const char* bytes, std::size_t size);

// SysEndProcess ends the process with exit code n (modulo 256 where that is all it can carry).
[[noreturn]] void SysEndProcess(IoError n);

// StopMessage returns the stop's message lines for n at the given locations.
std::string StopMessage(IoError n, const std::uint32_t* locations, int count);
