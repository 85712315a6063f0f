// Names where they meet the system: the program's names are code page 852
// bytes; the system's are bytes in the character set of the user's locale on
// POSIX, and UTF-8 on Windows, where the text files turn them into UTF-16.
#pragma once

#include <string>
#include <string_view>

// SystemNamesAreUtf8 returns true when the system's names are UTF-8: always on
// Windows; on POSIX when the user's locale (LC_ALL, LC_CTYPE, LANG) names
// UTF-8 as its character set, decided once.
bool SystemNamesAreUtf8();

// SystemName returns the bytes by which the system knows the name: its UTF-8
// form where names are UTF-8, the bytes unchanged under any other locale.
std::string SystemName(std::string_view name);

// WideName returns a system name in UTF-16, every slash a backslash, as the
// wide calls take it. Only on Windows.
std::wstring WideName(std::string_view name);
