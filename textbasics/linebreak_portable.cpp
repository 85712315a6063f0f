// Marking line ends for processors without a known vector unit: eight bytes
// at a time in a 64-bit word, then byte by byte where a word holds a break.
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

// MarkBytes marks the line ends among bytes[i, end) one at a time.
void MarkBytes(const unsigned char* bytes, int i, int end, std::uint64_t* map) {
  for (; i < end; ++i) {
    if (IsLineBreakByte(bytes[i])) map[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
}

}  // namespace

// Words that hold no break byte are skipped.
void MarkLineBreaks(const unsigned char* bytes, int size, std::uint64_t* map) {
  for (int w = 0; w < kLineBreakWords; ++w) map[w] = 0;
  int i = 0;
  for (; i + 8 <= size; i += 8) {
    if (WordHasBreak(bytes + i)) MarkBytes(bytes, i, i + 8, map);
  }
  MarkBytes(bytes, i, size, map);
}
