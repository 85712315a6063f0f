// The cases every line-end marking must pass, for any of the markings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace linebreak_cases {

using TMarker = void (*)(const unsigned char*, int, std::uint64_t*);

constexpr int kWords = 4;  // a map for a 256-byte buffer

// ReferenceMap returns the map of bytes[0, size) built one byte at a time.
inline std::vector<std::uint64_t> ReferenceMap(const unsigned char* bytes, int size) {
  std::vector<std::uint64_t> map(kWords, 0);
  for (int k = 0; k < size; ++k) {
    if (bytes[k] == 10 || bytes[k] == 13 || bytes[k] == 26) map[k / 64] |= std::uint64_t{1} << (k % 64);
  }
  return map;
}

// The sizes that matter: every size of a short read, and sizes around the
// 16- and 32-byte steps and the 64-bit words, up to the full buffer.
inline std::vector<int> Sizes() {
  std::vector<int> sizes;
  for (int n = 0; n <= 70; ++n) sizes.push_back(n);
  for (const int n : {95, 96, 97, 127, 128, 129, 160, 191, 192, 193, 224, 250, 255, 256}) sizes.push_back(n);
  return sizes;
}

// ExpectMarksEveryBreak checks mark against the reference over every break
// byte and position, for each size and filler byte: a letter, high code page
// 852 bytes (negative when signed), and control bytes at and around the break
// bytes that are not breaks. The buffers hold exactly size bytes, so that a
// read past them is caught by AddressSanitizer, and the map starts out full of
// set bits, which must all be cleared but for the breaks.
inline void ExpectMarksEveryBreak(TMarker mark) {
  constexpr unsigned char kFills[] = {'a', 0xA0, 0xFF, 0x80, 0, 9, 11, 12, 14, 25, 27};
  constexpr unsigned char kBreaks[] = {10, 13, 26};
  for (const int size : Sizes()) {
    auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
    for (const unsigned char fill : kFills) {
      for (int at = -1; at < size; ++at) {  // at == -1: no break at all
        for (const unsigned char brk : kBreaks) {
          for (int i = 0; i < size; ++i) bytes[i] = fill;
          if (at >= 0) bytes[at] = brk;
          if (at >= 0 && at + 37 < size) bytes[at + 37] = 13;  // a second break
          std::vector<std::uint64_t> map(kWords, ~std::uint64_t{0});
          mark(bytes.get(), size, map.data());
          ASSERT_EQ(map, ReferenceMap(bytes.get(), size))
              << "fill " << int(fill) << " size " << size << " break at " << at;
        }
      }
    }
  }
}

}  // namespace linebreak_cases
