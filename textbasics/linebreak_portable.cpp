// The line-end search for processors without a known vector unit: eight bytes
// at a time in a 64-bit word, then byte by byte.
#include <cstdint>
#include <cstring>

#include "textbasics/linebreak.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// HasZeroByte returns a word whose high bits mark the zero bytes of word; bits
// above the first zero byte may be set wrongly, so only "any" is read from it.
std::uint64_t HasZeroByte(std::uint64_t word) { return (word - kOnes) & ~word & kHighs; }

// WordHasBreak returns true when one of the eight bytes at p is LF, CR or 26.
bool WordHasBreak(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (HasZeroByte(word ^ (kOnes * 10)) | HasZeroByte(word ^ (kOnes * 13)) | HasZeroByte(word ^ (kOnes * 26))) != 0;
}

}  // namespace

// FindLineBreak skips words that hold no break byte and finds the byte itself
// one at a time.
int FindLineBreak(const unsigned char* bytes, int from, int end) {
  int i = from;
  while (i + 8 <= end && !WordHasBreak(bytes + i)) i += 8;
  for (; i < end; ++i) {
    if (IsLineBreakByte(bytes[i])) return i;
  }
  return end;
}
