// The bytes that end a line of text: LF, CR and 26, which ends the data. When
// a buffer is filled they are marked once in a bit map, so that each line end
// is then found with a few bit operations. Marking has a version for the
// processor's vector unit where there is one.
#pragma once

#include <cstdint>

inline constexpr unsigned char kLF = 10;
inline constexpr unsigned char kCR = 13;
inline constexpr unsigned char kEndOfData = 26;  // Ctrl-Z: the data ends before it

// IsLineBreakByte returns true for LF, CR and 26.
constexpr bool IsLineBreakByte(unsigned char c) { return c == kLF || c == kCR || c == kEndOfData; }

// The number of 64-bit words in the map of a buffer of up to 256 bytes.
inline constexpr int kLineBreakWords = 4;

// MarkLineBreaks fills map, kLineBreakWords words, with one bit per byte of
// bytes[0, size), size at most 256: bit k % 64 of word k / 64 is set when
// bytes[k] is LF, CR or 26. Every other bit is cleared.
void MarkLineBreaks(const unsigned char* bytes, int size, std::uint64_t* map);

// NextMarkedBreak returns the index of the first set bit of map at or after
// from and before end, or end when there is none.
inline int NextMarkedBreak(const std::uint64_t* map, int from, int end) {
  for (int i = from; i < end; i = (i | 63) + 1) {
    const std::uint64_t rest = map[i >> 6] >> (i & 63);
    if (rest != 0) {
      const int at = i + __builtin_ctzll(rest);
      return at < end ? at : end;
    }
  }
  return end;
}
