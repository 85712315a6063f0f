#include "textbasics/sysname.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "textbasics/codepage.h"

namespace {

// The locale is looked at once, at the first question; this test's is UTF-8.
class ShownNameInUtf8 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(SystemNamesAreUtf8());
  }
};

TEST_F(ShownNameInUtf8, EachCharacterIsOneByteAndWhatCannotShowIsThePlaceholder) {
  const std::string p(1, static_cast<char>(kPlaceholderByte));
  struct Case {
    std::string Name;
    std::string Shown;
  };
  const Case cases[] = {
      {"Proba", "Proba"},
      {"pr\xC3\xB3" "ba", "pr\xA2" "ba"},         // ó is in the code page
      {"a\xC3\xB1o", "a" + p + "o"},               // ñ is not
      {"x\xE2\x82\xAC", "x" + p},                  // nor the euro sign
      {"l\xE1t", "l" + p + "t"},                   // a byte that starts no character
      {"\xE2\x82" "a", p + p + "a"},               // a character cut short: one per byte
      {"\xF0\x9F\x98\x80", p},                     // one character, one placeholder
      {"a\x07" "b\x08" "c\x09", "a" + p + "b" + p + "c\x09"},  // bell and backspace would not show
      {"a\r" "b\n" "c", "a" + p + "b" + p + "c"},  // CR and LF would move the cursor
      {"\xE2\x96\xA0", p},                         // the black square itself
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.Name), c.Shown) << c.Name;
}

TEST_F(ShownNameInUtf8, ALetterOfTheCodePageComesBackAsItsSystemName) {
  for (int b = 32; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(ShownName(SystemName(byte)), byte) << b;
  }
}

}  // namespace
