// Names on POSIX: in the character set of the user's locale.
#include "textbasics/sysname.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "textbasics/codepage.h"

bool SystemNamesAreUtf8() {
  // The program runs in the C locale; the user's is looked at once and the
  // C locale put back.
  static const bool utf8 = [] {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    const bool found = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, saved.c_str());
    return found;
  }();
  return utf8;
}

std::string SystemName(std::string_view text) {
  return SystemNamesAreUtf8() ? Cp852ToUtf8(text) : std::string(text);
}
