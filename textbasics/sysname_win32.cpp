// Names on Windows: UTF-8 on their way to the wide calls.
#include "textbasics/sysname.h"
#include "textbasics/sysname_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "textbasics/codepage.h"

// Carries names both ways between the program's UTF-8 and the system's UTF-16: arguments come in
// through Utf8, and names go out through WideName, which builds on WideText. Each conversion calls
// the system twice, first for the length, then for the text.
bool SystemNamesAreUtf8() { return true; }

std::string SystemName(std::string_view text) { return Cp852ToUtf8(text); }

std::wstring WideText(std::string_view text) {
  std::wstring wide;
  // The length is passed, so no final 0 is counted; empty text gives 0 and stays empty.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n > 0) {
    wide.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

std::wstring WideName(std::string_view name) {
  std::wstring wide = WideText(name);
  for (wchar_t& c : wide) {
    // FolderOf in sysfile_win32.cpp looks for backslashes and colons only, so a slash left here
    // would hide the folder.
    if (c == L'/') c = L'\\';
  }
  return wide;
}

namespace {

// Utf8 returns the UTF-8 form of a UTF-16 text that ends with a 0.
std::string Utf8(const wchar_t* wide) {
  // With -1 the final 0 is counted: "abc" gives 4, hence a string of 3; 1 is an empty text, 0 a
  // failure.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), ' ');
  // The n-th byte, a 0, lands on the string's own terminator.
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::vector<std::string> SystemArguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < argc; ++i) args.push_back(Utf8(argv[i]));
  // One block holds the array and its strings, so it is freed once, after the copies are made.
  if (argv != nullptr) LocalFree(argv);
  return args;
}
