// Files through the operating system's handles, every step with its I/O error
// number and none of them stopping the program: the layer under the text files,
// for any program that reads or writes files its own way. One implementation
// per platform (sysfile_posix.cpp, sysfile_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textbasics/ioerror.h"

// The operating system's handle of an open file (a descriptor or a HANDLE).
using SysHandle = std::intptr_t;

// No handle.
inline constexpr SysHandle kNoSysHandle = -1;

// Names are the system's bytes (sysname.h), not empty and without a 0
// byte; Windows turns them from UTF-8 into UTF-16.

// SysOpenForReading opens the existing file name for reading when it is a file
// on disk; anything else (a folder, a pipe, a device) fails to open, and the
// opening never waits for a writer or a device.
IoError SysOpenForReading(const std::string& name, SysHandle& handle);

// SysCreateForWriting opens a new file for writing that takes name's place
// once SysFinishWriting has it whole; until then name is untouched. On Linux
// the new file has no name of its own until then, so that a process killed
// meanwhile leaves nothing; elsewhere it waits beside name under a temporary
// name that starts with name's own (textfile_sys.h). It is private until it
// is whole, then takes the mode, owner and group of the file it replaces
// or, as a new file,
// the usual mode narrowed to the permission bits of source (kNoSysHandle:
// none). Refused with kErrAccessDenied: a name that is a folder, a file held
// open for reading (through any name), a file that may not be written (on
// Windows, one with the read-only attribute), or a file that is not on disk.
// A link named name is replaced by the new file, never written through.
// On POSIX a regular file that has other links, whose folder does not let
// this process put a new file in its place, or whose owner and group this
// process may not give a new file, is written in place instead: its links,
// owner and group stay. The new file is written whole to a private file
// without a name first (in name's folder, or where that takes no new file,
// the temporary folder); SysFinishWriting then keeps a durable copy of the
// old file as name + kCopySuffix (textfile_sys.h) where the folder and the
// file allow, writes the old file over and removes the copy.
// On Windows a replaced file's attributes, access rights and creation time
// pass to the new file. A file with other links, one whose access rights the
// new file cannot be given, or one that the rename cannot replace (another
// program holds it open), is written in place from the whole new file, while
// a whole copy of it waits under name and "~" (made new, never one already
// there); an interruption leaves the new file whole, or the old one whole under
// name or under that copy's name.
IoError SysCreateForWriting(const std::string& name, SysHandle source, SysHandle& handle);

// SysCreateForWriting without a source: a new file gets the usual mode.
inline IoError SysCreateForWriting(const std::string& name, SysHandle& handle) {
  return SysCreateForWriting(name, kNoSysHandle, handle);
}

// SysFinishWriting closes a handle of SysCreateForWriting and puts its file in
// the place of the name at once. On failure the new file is removed.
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
