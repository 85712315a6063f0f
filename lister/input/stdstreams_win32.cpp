// Standard streams on Windows: a console is told by GetConsoleMode, and text
// for a console goes through WriteConsoleW so that its code page does not matter.
#include <windows.h>

#include <string>

#include "lister/input/stdstreams.h"

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// WriteTo writes UTF-8 text as UTF-16 to a console, or the bytes to a file or
// pipe; a failure is passed over.
void WriteTo(DWORD which, std::string_view bytes) {
  const HANDLE h = GetStdHandle(which);
  DWORD done = 0;
  if (!IsConsole(which)) {
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    return;
  }
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L' ');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
}

}  // namespace

bool SysOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool SysErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

void SysWriteError(std::string_view bytes) { WriteTo(STD_ERROR_HANDLE, bytes); }

void SysWriteOutput(std::string_view bytes) { WriteTo(STD_OUTPUT_HANDLE, bytes); }

// Text for files and pipes is UTF-8, as the converter's.
bool SysTextIsUtf8() { return true; }

bool SysTerminalCanDraw() { return true; }

bool SysInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
