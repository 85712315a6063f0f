// Files through the operating system's handles, every step with its I/O error
// number and none of them stopping the program: the layer under the text files,
// for any program that reads or writes files its own way. One implementation
// per platform (textfile_posix.cpp, textfile_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textbasics/ioerror.h"

// The operating system's handle of an open file (a descriptor or a HANDLE).
using SysHandle = std::intptr_t;

// Names are system names (SystemName of sysname.h), not empty and without a 0
// byte; Windows turns them from UTF-8 into UTF-16.

// SysOpenForReading opens the existing file name for reading when it is a file
// on disk; anything else (a folder, a pipe, a device) fails to open, and the
// opening never waits for a writer or a device.
IoError SysOpenForReading(const std::string& name, SysHandle& handle);

// SysCreateForWriting opens a new temporary file in name's folder for writing.
// name itself is untouched until SysFinishWriting puts the new file in its
// place. Refused with kErrAccessDenied: a name that is a folder, a file held
// open for reading (through any name), a file that may not be written, or a
// file that is not on disk. A link named name is replaced by the new file,
// never written through.
IoError SysCreateForWriting(const std::string& name, SysHandle& handle);

// SysFinishWriting closes a handle of SysCreateForWriting and puts its file in
// the place of the name at once: a replaced file's mode is kept, a new file
// gets the usual one. On failure the temporary file is removed.
IoError SysFinishWriting(SysHandle handle);

// SysRead reads at most size bytes; got is 0 at the end of the data.
IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got);

// SysWrite hands size bytes to the system in one write; any failure or short
// write is kErrWriteFailed.
IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size);

// SysWriteAll writes all of bytes, write after write, through interruptions;
// a write that fails or takes nothing ends it with kErrWriteFailed. It is safe
// in a signal handler.
IoError SysWriteAll(SysHandle handle, std::string_view bytes);

// SysClose closes handle; a failure is ignored. A handle of SysCreateForWriting
// is finished as SysFinishWriting does.
void SysClose(SysHandle handle);

// The standard input and output handles.
SysHandle SysStandardInput();
SysHandle SysStandardOutput();

// SysErrorNumber returns the I/O error number for a system error number of
// Windows (GetLastError): 19 to 31 become 150 to 162; a sharing violation, a
// folder not empty and a name that exists become kErrAccessDenied; a full
// disk kErrWriteFailed; others stay as they are. Only on Windows.
IoError SysErrorNumber(std::uint32_t systemError);
