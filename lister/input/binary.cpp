// Counting the bytes that texts do not hold.
#include "lister/input/binary.h"

#include <algorithm>

namespace {

constexpr unsigned char kDelete = 127;
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kEscape = 27;

// TextControl returns true for the control bytes texts hold.
bool TextControl(unsigned char b) {
  return b == '\b' || b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == kCtrlZ || b == kEscape;
}

}  // namespace

// LooksBinary counts until the verdict is clear.
bool LooksBinary(std::string_view start) {
  std::size_t controls = 0;
  for (const char c : start.substr(0, std::min(start.size(), kBinaryProbeBytes))) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) return true;
    if ((b < kFirstPrintable || b == kDelete) && !TextControl(b) && ++controls > kMaxTextControlBytes) return true;
  }
  return false;
}
