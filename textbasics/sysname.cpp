// Names shown: the code page 852 form of a system name.
#include "textbasics/sysname.h"

#include <cstdint>

#include "textbasics/codepage.h"

namespace {

// IsMovingControl returns true for a byte that the console writer acts on
// rather than shows.
bool IsMovingControl(std::uint8_t b) { return b == 7 || b == 8 || b == 10 || b == 13; }

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    std::uint8_t b = static_cast<std::uint8_t>(name.front());
    std::size_t length = 1;
    if (SystemNamesAreUtf8() && b >= 0x80) {
      char32_t cp = 0;
      length = DecodeUtf8(name, cp);
      b = length == 0 ? 0 : Cp852ByteOf(cp);
      if (length == 0) length = 1;
    }
    shown.push_back(static_cast<char>(b == 0 || IsMovingControl(b) ? kPlaceholderByte : b));
    name.remove_prefix(length);
  }
  return shown;
}
