// What the text files' implementations share beyond the public file calls of
// sysfile.h (sysfile_posix.cpp, sysfile_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textbasics/sysfile.h"

// A written file that needs a name before it is whole waits in its folder
// under the name it will replace, a dot and kTemporaryRandom random letters,
// so that the user can tell what it is; the name it replaces is cut short
// when the whole would pass kMaxNameInFolder bytes.
inline constexpr char kTemporarySeparator = '.';
inline constexpr int kTemporaryRandom = 5;
inline constexpr int kTemporaryAttempts = 100;  // names tried before giving up
inline constexpr std::size_t kMaxNameInFolder = 255;

// A file written in place (one with other links, or one that no new file may
// replace) is written whole to a private file first; then a copy of the old
// file is kept beside it under its name and this suffix while it is written
// over, and removed once the new one is whole.
inline constexpr char kCopySuffix[] = "~";

// TemporaryFileName returns the temporary name (without a folder) for the
// file named fileName (without a folder). A cut never splits a UTF-8 character.
std::string TemporaryFileName(std::string_view fileName, std::uint64_t seed);

// TemporaryLetters returns kTemporaryRandom letters and digits for a temporary
// name, different at each call; seed, taken at the first call, tells this
// process's names from another's.
std::string TemporaryLetters(std::uint64_t seed);

// SysNameTooLongError returns the system's number for a name that is too long.
IoError SysNameTooLongError();
