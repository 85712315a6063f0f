// The line-end search against a byte-by-byte reference, over every break
// position, fill byte and range start in ranges up to 80 bytes long.
#include "textbasics/linebreak.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ReferenceBreak returns the first LF, CR or 26 in bytes[from, end), or end.
int ReferenceBreak(const unsigned char* bytes, int from, int end) {
  for (int i = from; i < end; ++i) {
    if (bytes[i] == 10 || bytes[i] == 13 || bytes[i] == 26) return i;
  }
  return end;
}

// Filler bytes: a letter, high code page 852 bytes (which compare as negative
// when signed), and control bytes at and around the break bytes that are not breaks.
constexpr unsigned char kFills[] = {'a', 0xA0, 0xFF, 0x80, 0, 9, 11, 12, 14, 25, 27};
constexpr unsigned char kBreaks[] = {10, 13, 26};

// The buffers hold exactly the range's end bytes, so that a read past the end
// of the range is caught by AddressSanitizer; the bytes before the range are
// breaks, which must not count.
TEST(FindLineBreakTest, FindsTheFirstBreakWhereverItStands) {
  for (const unsigned char fill : kFills) {
    for (int end = 0; end <= 80; ++end) {
      for (int from = 0; from <= end && from <= 20; from += 3) {
        auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(end));
        for (int at = from - 1; at < end; ++at) {  // at == from - 1: no break in the range
          for (const unsigned char brk : kBreaks) {
            for (int i = 0; i < end; ++i) bytes[i] = i < from ? 10 : fill;
            if (at >= from) bytes[at] = brk;
            if (at >= from && at + 7 < end) bytes[at + 7] = 13;  // a later break
            ASSERT_EQ(FindLineBreak(bytes.get(), from, end), ReferenceBreak(bytes.get(), from, end))
                << "fill " << int(fill) << " from " << from << " end " << end << " break at " << at;
          }
        }
      }
    }
  }
}

TEST(FindLineBreakTest, EmptyRangeAndRangeWithoutBreak) {
  const unsigned char text[] = "plain words, no line end here at all: 0123456789";
  const int size = static_cast<int>(sizeof text) - 1;
  EXPECT_EQ(FindLineBreak(text, 5, 5), 5);
  EXPECT_EQ(FindLineBreak(text, 0, size), size);
  EXPECT_EQ(FindLineBreak(text, 17, size), size);
}

TEST(FindLineBreakTest, BreakBytesAreExactlyLfCrAnd26) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(IsLineBreakByte(static_cast<unsigned char>(c)), c == 10 || c == 13 || c == 26) << c;
    unsigned char block[40];
    for (unsigned char& b : block) b = static_cast<unsigned char>(c);
    EXPECT_EQ(FindLineBreak(block, 0, 40), IsLineBreakByte(static_cast<unsigned char>(c)) ? 0 : 40) << c;
  }
}

}  // namespace
