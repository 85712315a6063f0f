// Names where they meet Windows' wide calls: UTF-8 in the program, UTF-16 in
// the system (sysname_win32.cpp). For the Windows side of the code only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// WideText returns UTF-8 text in UTF-16, nothing else changed.
std::wstring WideText(std::string_view text);

// WideName returns a system name in UTF-16, every slash a backslash, as the
// wide calls take it.
std::wstring WideName(std::string_view name);

// SystemArguments returns the program's arguments after its own name, read
// from the wide command line and turned into UTF-8, whatever the ANSI code
// page.
std::vector<std::string> SystemArguments();
