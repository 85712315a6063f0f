// The cases every line-end search must pass, for any of the searches.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace linebreak_cases {

using TFinder = int (*)(const unsigned char*, int, int);

// ReferenceBreak returns the first LF, CR or 26 in bytes[from, end), or end.
inline int ReferenceBreak(const unsigned char* bytes, int from, int end) {
  for (int i = from; i < end; ++i) {
    if (bytes[i] == 10 || bytes[i] == 13 || bytes[i] == 26) return i;
  }
  return end;
}

// ExpectFindsEveryBreak checks find against the reference over every break
// byte and position, range start and end up to 80, and filler byte: a letter,
// high code page 852 bytes (negative when signed), and control bytes at and
// around the break bytes that are not breaks. The buffers hold exactly the
// range's end bytes, so that a read past the range is caught by
// AddressSanitizer; the bytes before the range are breaks, which must not count.
inline void ExpectFindsEveryBreak(TFinder find) {
  constexpr unsigned char kFills[] = {'a', 0xA0, 0xFF, 0x80, 0, 9, 11, 12, 14, 25, 27};
  constexpr unsigned char kBreaks[] = {10, 13, 26};
  for (const unsigned char fill : kFills) {
    for (int end = 0; end <= 80; ++end) {
      for (int from = 0; from <= end && from <= 20; from += 3) {
        auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(end));
        for (int at = from - 1; at < end; ++at) {  // at == from - 1: no break in the range
          for (const unsigned char brk : kBreaks) {
            for (int i = 0; i < end; ++i) bytes[i] = i < from ? 10 : fill;
            if (at >= from) bytes[at] = brk;
            if (at >= from && at + 7 < end) bytes[at + 7] = 13;  // a later break
            ASSERT_EQ(find(bytes.get(), from, end), ReferenceBreak(bytes.get(), from, end))
                << "fill " << int(fill) << " from " << from << " end " << end << " break at " << at;
          }
        }
      }
    }
  }
}

}  // namespace linebreak_cases
