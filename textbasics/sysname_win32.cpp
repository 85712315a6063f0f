// Names on Windows: UTF-8 on their way to the wide calls.
#include "textbasics/sysname.h"

#include <windows.h>

#include "textbasics/codepage.h"

bool SystemNamesAreUtf8() { return true; }

std::string SystemName(std::string_view text) { return Cp852ToUtf8(text); }

std::wstring WideText(std::string_view text) {
  std::wstring wide;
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
    if (c == L'/') c = L'\\';
  }
  return wide;
}
