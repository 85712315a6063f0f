// The line-end search this build uses, against a byte-by-byte reference.
#include "textbasics/linebreak.h"

#include <gtest/gtest.h>

#include "textbasics/testing/linebreak_cases.h"

namespace {

TEST(FindLineBreakTest, FindsTheFirstBreakWhereverItStands) {
  linebreak_cases::ExpectFindsEveryBreak(FindLineBreak);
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
