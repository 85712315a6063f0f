/*
 * Checks the verdict of LooksBinary on a table of byte strings, with rows on both sides of its
 * limits: five stray control bytes against six, and a NUL inside the probed start against one just
 * after it.
 */
#include "lister/input/binary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Binary, NulOrMoreThanAFewStrayControlBytesAtTheStartLookBinary) {
  std::string allHigh;
  for (int b = 128; b < 256; ++b) allHigh += static_cast<char>(b);
  // The filler takes indexes 0 to 511, so the NUL lands at 512, the first byte not looked at.
  std::string lateNul(kBinaryProbeBytes, 'a');
  lateNul += '\0';
  // The length is given because the literal holds NUL bytes, and without it the string would end
  // at the first.
  const std::string gzipStart("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x57", 16);
  struct Case {
    std::string Start;
    bool Binary;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"plain text\n", false},
      {"one\r\ntwo\r\n\f\r\nthree\r\n", false},                     // a .page
      {"\x82rv\xA1z\xA0t t\x81k\x94rf\xA3r\xA2g\x82p\r\n", false},   // code page 852
      {"\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91\n", false},           // UTF-8
      {allHigh, false},
      {"\x1b[31mred\x1b[0m\tback\bspace\x1a", false},              // colour escapes, tab, backspace, Ctrl+Z
      {"\x01\x02\x03\x04\x05 five stray controls", false},
      {"\x01\x02\x03\x04\x05\x06 six", true},
      {"\x7f\x7f\x7f\x7f\x7f\x7f", true},
      {std::string("a\0b", 3), true},
      {gzipStart, true},
      {lateNul, false},                                              // past the probe: not looked at
  };
  for (const Case& c : cases) EXPECT_EQ(LooksBinary(c.Start), c.Binary) << ::testing::PrintToString(c.Start);
}

}  // namespace
