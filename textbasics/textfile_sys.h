// The operating system's side of text files: one implementation per platform
// (textfile_posix.cpp, textfile_win32.cpp). All calls return an I/O error number.
#pragma once

#include <cstdint>
#include <string>

#include "textbasics/textfile.h"

// Names are system names (SystemName of sysname.h), not empty and without a 0
// byte; Windows turns them from UTF-8 into UTF-16.

// SysOpenForReading opens the existing file name for reading when it is a file
// on disk; anything else (a folder, a pipe, a device) fails to open, and the
// opening never waits for a writer or a device.
IoError SysOpenForReading(const std::string& name, SysHandle& handle);

// SysCreateForWriting opens a new temporary file in name's folder for writing.
// name itself is untouched until SysFinishWriting puts the new file in its
// place. Refused with 5: a name that is a folder, a file held open for reading
// (through any name), a file that may not be written, or a file that is not on
// disk. A link named name is replaced by the new file, never written through.
IoError SysCreateForWriting(const std::string& name, SysHandle& handle);

// SysFinishWriting closes a handle of SysCreateForWriting and puts its file in
// the place of the name at once: a replaced file's mode is kept, a new file
// gets the usual one. On failure the temporary file is removed.
IoError SysFinishWriting(SysHandle handle);

// A written file waits in its folder under kTemporaryPrefix and
// kTemporaryRandom random letters until it is closed whole. The name is short,
// so it fits wherever the name it replaces fits.
inline constexpr char kTemporaryPrefix[] = ".page";
inline constexpr int kTemporaryRandom = 5;
inline constexpr int kTemporaryAttempts = 100;  // names tried before giving up

// TemporaryLetters returns kTemporaryRandom letters and digits for a temporary
// name, different at each call; seed, taken at the first call, tells this
// process's names from another's.
std::string TemporaryLetters(std::uint64_t seed);

// SysNameTooLongError returns the system's number for a name that is too long.
IoError SysNameTooLongError();

// SysRead reads at most size bytes; got is 0 at the end of the data.
IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got);

// SysWrite hands size bytes to the system; any failure or short write is 101.
IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size);

// SysClose closes handle; a failure is ignored. A handle of SysCreateForWriting
// is finished as SysFinishWriting does.
void SysClose(SysHandle handle);

// The standard input and output handles.
SysHandle SysStandardInput();
SysHandle SysStandardOutput();
