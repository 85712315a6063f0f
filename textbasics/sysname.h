// Names where they meet the system. The program keeps a name as the system's
// bytes: in the character set of the user's locale on POSIX, UTF-8 on Windows
// (where the files turn them into UTF-16). Its texts are code page 852 bytes,
// and a name is turned into them only to be shown.
#pragma once

#include <string>
#include <string_view>

// SystemNamesAreUtf8 returns true when the system's names are UTF-8: always on
// Windows; on POSIX when the user's locale (LC_ALL, LC_CTYPE, LANG) names
// UTF-8 as its character set, decided once.
bool SystemNamesAreUtf8();

// SystemName returns the system's bytes for the code page 852 text: its UTF-8
// form where names are UTF-8, the bytes unchanged under any other locale.
std::string SystemName(std::string_view text);

// ShownName returns the code page 852 bytes that show the system's name, one
// byte for each character. Where names are UTF-8, a character that code page
// 852 lacks, and each byte that starts no character, is kPlaceholderByte; so
// is, everywhere, a control byte that would move the cursor (7, 8, 10, 13).
std::string ShownName(std::string_view name);
