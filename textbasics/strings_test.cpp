/*
 * Pins down the edges of the string cuts: empty input, zero bytes inside a string, and starts and
 * counts outside the text. Strings holding a zero byte need the s suffix, since a plain literal
 * converted to a string would end at that byte.
 */
#include "textbasics/strings.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Strings, LengthCountsEveryByte) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength(" "), 1);
  EXPECT_EQ(TextLength("a\0b"s), 3);
}

TEST(Strings, EndCharacters) {
  EXPECT_EQ(FirstChar("x"), 'x');
  EXPECT_EQ(LastChar("x"), 'x');
  EXPECT_EQ(FirstChar("abc"), 'a');
  EXPECT_EQ(LastChar("abc"), 'c');
  EXPECT_EQ(FirstChar("\xFF" "a"), 0xFF);  // bytes are unsigned
}

TEST(Strings, DropsKeepEveryOtherByte) {
  EXPECT_EQ(DropFirstChar(""), "");
  EXPECT_EQ(DropFirstChar("a"), "");
  EXPECT_EQ(DropFirstChar("abc"), "bc");
  EXPECT_EQ(DropLastChar(""), "");
  EXPECT_EQ(DropLastChar("a"), "");
  EXPECT_EQ(DropLastChar("abc"), "ab");
  EXPECT_EQ(DropFirstChar("a\0b"s), "\0b"s);
}

TEST(Strings, LeftCharsClamps) {
  struct Row { std::string s; int n; std::string want; };
  const Row rows[] = {
      {"abc", -1, ""}, {"abc", 0, ""}, {"abc", 2, "ab"}, {"abc", 3, "abc"}, {"abc", 10, "abc"},
      {"", -5, ""}, {"", 0, ""}, {"", 7, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(LeftChars(r.s, r.n), r.want) << r.s << " " << r.n;
}

TEST(Strings, SubTextClampsStartAndCount) {
  // The start is raised to 1 without shortening the count, so two bytes still come back, not none.
  EXPECT_EQ(SubText("abcdef", -3, 2), "ab");
  EXPECT_EQ(SubText("abcdef", 5, 100), "ef");
  EXPECT_EQ(SubText("abcdef", 7, 1), "");
  EXPECT_EQ(SubText("abcdef", 2, 0), "");
  EXPECT_EQ(SubText("abcdef", 2, INT32_MAX), "bcdef");
  // The bytes left come out negative here, and the count follows them below 1 despite the huge
  // request.
  EXPECT_EQ(SubText("abcdef", INT32_MAX, INT32_MAX), "");
}

TEST(Strings, ArgumentsStayUnchanged) {
  const std::string s = "abc";
  (void)DropFirstChar(s);
  (void)DropLastChar(s);
  (void)LeftChars(s, 1);
  EXPECT_EQ(s, "abc");
}
