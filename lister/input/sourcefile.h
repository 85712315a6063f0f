// The system's side of the lister's inputs: one implementation per platform
// (sourcefile_posix.cpp, sourcefile_win32.cpp). A file is read at any offset;
// a stream (a pipe, a FIFO, a character device, standard input that is not a
// file) is read once, as its bytes come, and never waited on longer than asked.
#pragma once

#include <cstdint>
#include <string>

#include "textbasics/sysfile.h"

enum class TSourceKind : std::uint8_t { File, Stream };

// How one read of a stream went.
enum class TStreamStep : std::uint8_t { Data, Waiting, End, Failed };

// The lister's own I/O error numbers, beside the text files' ones.
inline constexpr IoError kErrorDevice = 1001;      // a terminal or other device that is no file
inline constexpr IoError kErrorNoTerminal = 1002;  // keys cannot be read: no terminal to read them from
inline constexpr IoError kErrorNoRoom = 1003;      // the disk or the quota is full
inline constexpr IoError kErrorNoSpool = 1004;     // a stream's spool cannot be made
inline constexpr IoError kErrorSpoolWrite = 1005;  // a stream's spool takes no more bytes
inline constexpr IoError kErrorFolder = 1006;      // a folder, named as a file

// SysOpenSource opens the existing file name for reading without waiting (a
// FIFO with no writer opens at once) and tells its kind; a folder gives
// kErrorFolder, a terminal or console device kErrorDevice.
IoError SysOpenSource(const std::string& name, SysHandle& handle, TSourceKind& kind);

// SysKeysFromTerminal makes the terminal (/dev/tty; on Windows CONIN$)
// standard input, where the console reads keys, when standard input is not
// the terminal; what standard input held is kept for SysTakeStandardInput.
// Returns false when there is no terminal to take.
bool SysKeysFromTerminal();

// SysTakeStandardInput takes standard input as an input: its handle, kind and
// the offset its data starts at (a file's current position), the keys then
// coming from the terminal as SysKeysFromTerminal has them. A standard input
// that is the terminal gives kErrorDevice; no terminal to take gives
// kErrorNoTerminal.
IoError SysTakeStandardInput(SysHandle& handle, TSourceKind& kind, std::uint64_t& start);

// SysReadAt reads at most size bytes of a file starting at offset; got is 0 at
// the end of the data. Returns the I/O error number.
IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got);

// SysReadStream reads at most size bytes of a stream, waiting at most waitMs
// milliseconds for them (-1: as long as it takes); error is set on Failed.
TStreamStep SysReadStream(SysHandle handle, unsigned char* buffer, int size, int waitMs, int& got, IoError& error);

// SysCreateSpool creates a nameless temporary file, removed when it is
// closed, in the temporary folder (TMPDIR on POSIX), or where that fails in
// the system's own (/tmp; on Windows the Temp folder of the system's folder);
// on failure folder is the last folder tried, and the error that of that try.
IoError SysCreateSpool(SysHandle& handle, std::string& folder);

// SysWriteAt writes size bytes at offset; written is how many were written.
// A full disk or quota gives kErrorNoRoom, any other failure 101.
IoError SysWriteAt(SysHandle handle, std::uint64_t offset, const unsigned char* buffer, int size, int& written);

// TFileState is an open file's or a name's identity (its device and its
// number on it) and size, when the system could tell (Known).
struct TFileState {
  bool Known = false;
  std::uint64_t Device = 0;
  std::uint64_t Node = 0;
  std::uint64_t Size = 0;
};

// SysStateOfHandle returns the state of the open file handle.
TFileState SysStateOfHandle(SysHandle handle);

// SysStateOfName returns the state of the file name names now (not Known when
// there is none), following links.
TFileState SysStateOfName(const std::string& name);

// SysCloseSource closes handle; a failure is ignored.
void SysCloseSource(SysHandle handle);
