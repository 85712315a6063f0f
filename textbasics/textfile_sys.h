// The operating system's side of text files: one implementation per platform
// (textfile_posix.cpp, textfile_win32.cpp). All calls return an I/O error number.
#pragma once

#include <string>

#include "textbasics/textfile.h"

// SysOpenForReading opens the existing file name (a bound name, not empty).
IoError SysOpenForReading(const std::string& name, SysHandle& handle);

// SysCreateForWriting creates name, or empties it, and opens it for writing.
IoError SysCreateForWriting(const std::string& name, SysHandle& handle);

// SysRead reads at most size bytes; got is 0 at the end of the data.
IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got);

// SysWrite hands size bytes to the system; any failure or short write is 101.
IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size);

// SysClose closes handle; a failure is ignored.
void SysClose(SysHandle handle);

// The standard input and output handles.
SysHandle SysStandardInput();
SysHandle SysStandardOutput();
