#include "textbasics/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, EveryByteGoesToUnicodeAndBack) {
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp852ByteOf(Cp852CodePoint(byte)), byte) << b;
    std::string back;
    ASSERT_TRUE(Utf8ToCp852(Cp852ToUtf8(std::string(1, static_cast<char>(b))), back)) << b;
    EXPECT_EQ(back, std::string(1, static_cast<char>(b)));
  }
  EXPECT_EQ(Cp852CodePoint('a'), U'a');
  EXPECT_EQ(Cp852CodePoint(160), U'\u00E1');  // á
  EXPECT_EQ(Cp852CodePoint(139), U'\u0151');  // ő
  EXPECT_EQ(Cp852ByteOf(U'\u20AC'), 0);       // the euro sign is not in code page 852
}

TEST(CodePage, NamesInUtf8AndUtf16) {
  const std::string name = "\xA0rv\xA1z.txt";  // árvíz.txt
  EXPECT_EQ(Cp852ToUtf8(name), "\xC3\xA1rv\xC3\xADz.txt");
  EXPECT_EQ(Cp852ToUtf16(name), u"\u00E1rv\u00EDz.txt");
  EXPECT_EQ(Cp852ToUtf8("pr\xA2" "ba"), "pr\xC3\xB3" "ba");
  EXPECT_EQ(Cp852ToUtf16(""), u"");
}

TEST(CodePage, Utf8IsTakenOnlyWhenWellFormedAndInTheCodePage) {
  struct Row {
    std::string utf8;
    bool ok;
    std::string cp852;
  };
  const Row rows[] = {
      {"plain", true, "plain"},
      {"pr\xC3\xB3" "ba", true, "pr\xA2" "ba"},
      {"\xC5\x91", true, "\x8B"},          // ő
      {"\xE2\x96\x91", true, "\xB0"},      // a shade block, three bytes
      {"\xE2\x82\xAC", false, ""},         // the euro sign
      {"\xF0\x9F\x98\x80", false, ""},     // outside the code page, four bytes
      {"\xC3", false, ""},                 // cut short
      {"\xC3" "a", false, ""},             // missing continuation
      {"\x80", false, ""},                 // stray continuation
      {"\xC1\x81", false, ""},             // overlong A
      {"\xE0\x81\x81", false, ""},         // overlong A in three bytes
      {"\xED\xA0\x80", false, ""},         // a surrogate
      {"\xF4\x90\x80\x80", false, ""},     // past U+10FFFF
      {"\xFF", false, ""},
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_EQ(Utf8ToCp852(r.utf8, out), r.ok) << r.utf8;
    if (r.ok) {
      EXPECT_EQ(out, r.cp852) << r.utf8;
    }
  }
}

TEST(CodePage, DecodeUtf8GivesLengthAndCharacter) {
  char32_t cp = 0;
  EXPECT_EQ(DecodeUtf8("A", cp), 1u);
  EXPECT_EQ(cp, U'A');
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80z", cp), 4u);
  EXPECT_EQ(cp, U'\U0001F600');
  EXPECT_EQ(DecodeUtf8("", cp), 0u);
  EXPECT_EQ(DecodeUtf8("\xE2\x96", cp), 0u);
}

}  // namespace
