// The line-end marking this build uses, against a byte-by-byte reference, and
// the search for the next marked line end.
#include "textbasics/linebreak.h"

#include <gtest/gtest.h>

#include <vector>

#include "textbasics/testing/linebreak_cases.h"

namespace {

TEST(LineBreakTest, MarksEveryBreakWhereverItStands) { linebreak_cases::ExpectMarksEveryBreak(MarkLineBreaks); }

TEST(LineBreakTest, BreakBytesAreExactlyLfCrAnd26) {
  for (int c = 0; c < 256; ++c) {
    const bool isBreak = c == 10 || c == 13 || c == 26;
    EXPECT_EQ(IsLineBreakByte(static_cast<unsigned char>(c)), isBreak) << c;
    std::vector<unsigned char> bytes(100, static_cast<unsigned char>(c));
    std::uint64_t map[kLineBreakWords];
    MarkLineBreaks(bytes.data(), 100, map);
    EXPECT_EQ(NextMarkedBreak(map, 0, 100), isBreak ? 0 : 100) << c;
  }
}

// NextMarkedBreak over a map with breaks at 3, 63, 64, 130 and 255: each start
// finds the next one before the end, and none at or past the end.
TEST(LineBreakTest, NextMarkedBreakFindsTheNextBreakBeforeTheEnd) {
  std::vector<unsigned char> bytes(256, 'x');
  for (const int at : {3, 63, 64, 130, 255}) bytes[static_cast<std::size_t>(at)] = '\n';
  std::uint64_t map[kLineBreakWords];
  MarkLineBreaks(bytes.data(), 256, map);
  struct Row { int from, end, want; };
  const Row rows[] = {
      {0, 256, 3},   {3, 256, 3},     {4, 256, 63},    {64, 256, 64},  {65, 256, 130},
      {131, 256, 255}, {0, 3, 3},     {4, 63, 63},     {65, 130, 130}, {131, 255, 255},
      {256, 256, 256}, {10, 10, 10},  {200, 220, 220},
  };
  for (const Row& r : rows) EXPECT_EQ(NextMarkedBreak(map, r.from, r.end), r.want) << r.from << ".." << r.end;
}

}  // namespace
