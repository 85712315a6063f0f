// Standard streams on POSIX: isatty, write(2), and the locale's codeset.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lister/input/stdstreams.h"
#include "textbasics/sysfile.h"


bool SysOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool SysErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void SysWriteError(std::string_view bytes) { (void)SysWriteAll(STDERR_FILENO, bytes); }

void SysWriteOutput(std::string_view bytes) { (void)SysWriteAll(STDOUT_FILENO, bytes); }

// The character type is taken from the environment just long enough to ask
// its codeset, then the program's own is put back.
bool SysTextIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return utf8;
}

bool SysTerminalCanDraw() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool SysInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
