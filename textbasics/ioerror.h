// I/O error numbers: what a failed file or console step reports, and the exit
// code of the run-time stop. The numbers are the ones DOS and Windows give, so
// that a Windows error number passes through unchanged.
#pragma once

#include <cstdint>

// An I/O error number; 0 means success.
using IoError = std::uint16_t;

inline constexpr IoError kErrFileNotFound = 2;
inline constexpr IoError kErrPathNotFound = 3;  // also a name too long on POSIX
inline constexpr IoError kErrTooManyOpenFiles = 4;
inline constexpr IoError kErrAccessDenied = 5;  // also a folder, a read-only disk, a file held
inline constexpr IoError kErrInvalidHandle = 6;
inline constexpr IoError kErrNotEnoughMemory = 8;  // the system's memory
inline constexpr IoError kErrFileExists = 80;
inline constexpr IoError kErrInvalidParameter = 87;
inline constexpr IoError kErrReadFailed = 100;
inline constexpr IoError kErrWriteFailed = 101;  // also a full disk
inline constexpr IoError kErrFileClosed = 103;
inline constexpr IoError kErrNotOpenForInput = 104;
inline constexpr IoError kErrNotOpenForOutput = 105;
inline constexpr IoError kErrInvalidName = 123;  // a 0 byte in a name; on POSIX a loop of links
inline constexpr IoError kErrNoDevice = 152;
inline constexpr IoError kErrDeviceFault = 161;    // the device reported an input/output error
inline constexpr IoError kErrOtherFailure = 162;   // any failure without a number of its own
inline constexpr IoError kErrOutOfMemory = 203;    // the program's own memory, for a line
inline constexpr IoError kErrNameTooLong = 206;    // Windows' number for a name too long
