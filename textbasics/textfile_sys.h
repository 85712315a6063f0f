// What the text files' implementations share beyond the public file calls of
// sysfile.h (textfile_posix.cpp, textfile_win32.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "textbasics/sysfile.h"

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
