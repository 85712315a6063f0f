/*
 * Checks the program's Hungarian texts in two ways: decoded to UTF-8 and searched for in the
 * README, and, for the two notices, compared byte for byte with literals.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/startlister.h"
#include "textbasics/codepage.h"

namespace {

// ReadmeText returns the README, its quoted texts with \" read as ".
std::string ReadmeText() {
  std::ifstream in(TOPAGE_README, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Erasing the backslash leaves at on the quote, where the next search resumes: \"NAME\" becomes
  // "NAME".
  for (std::size_t at = text.find("\\\""); at != std::string::npos; at = text.find("\\\"", at)) text.erase(at, 1);
  return text;
}

}  // namespace

// The texts, read as code page 852, are the Hungarian the README gives in UTF-8.
TEST(ProgramTexts, AreCodePage852Bytes) {
  const std::string readme = ReadmeText();
  // An unopened file reads as an empty string, so this stops the test before every search below
  // fails.
  ASSERT_NE(readme.find("topage"), std::string::npos) << "no README at " << TOPAGE_README;
  for (const std::string& text : {std::string(kTitleText), std::string(kPromptText), ConversionNoticeText("NAME"),
                                  ListerNoticeText("NAME"), ListerNotStartedText("Morvelin")}) {
    const std::string shown = Cp852ToUtf8(text);
    // The added quotes make the README hold the text whole, not merely inside a longer quotation.
    EXPECT_NE(readme.find('"' + shown + '"'), std::string::npos) << shown;
  }
}

TEST(ProgramTexts, NoticesNameTheSourceAndThePagedFile) {
  EXPECT_EQ(ConversionNoticeText("level.txt"),
            "\"level.txt\" f\xA0jl konverzi\xA2ja a lapozott \"level.txt.page\" f\xA0jlba");
  EXPECT_EQ(ListerNoticeText("Proba"), "Lapozott list\xA0z\xA2 program ind\xA1t\xA0sa a \"Proba.page\" f\xA0jlhoz");
  // A blank name is kept as it is, neither trimmed nor replaced by the default.
  EXPECT_EQ(ConversionNoticeText(" "), "\" \" f\xA0jl konverzi\xA2ja a lapozott \" .page\" f\xA0jlba");
}
