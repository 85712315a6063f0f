// topage.exe: converts a text file into a paged .page file and shows it in the
// lister. The arguments are taken as the system has them, in UTF-16, and
// handed on in UTF-8, whatever the ANSI code page.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/topagemain.h"

namespace {

// Utf8 returns the UTF-8 form of a UTF-16 argument.
std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), ' ');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

// main reads the wide command line and hands its arguments on.
int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < argc; ++i) args.push_back(Utf8(argv[i]));
  if (argv != nullptr) LocalFree(argv);
  return TopageMain(args);
}
