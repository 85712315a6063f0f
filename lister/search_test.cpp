#include "lister/search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/encoding.h"

namespace {

// Matches returns whether typed is found in text (both in encoding, typed as
// code page 852 bytes), with the smart-case rule or (ignoreCase) without regard to case.
bool Matches(std::string_view typed, std::string_view text, TEncoding encoding, bool ignoreCase = false) {
  const TPattern p = MakePattern(typed, encoding, ignoreCase);
  return PatternText(text, p).find(p.Bytes) != std::string::npos;
}

TEST(Search, SmallLettersMatchAnyCaseCapitalsOnlyThemselvesInBothEncodings) {
  // "ÁRVÍZTŰRŐ tükörfúrógép" in code page 852 and in UTF-8.
  const std::string cp852 = "\xB5RV\xD6ZT\xEBR\x8A t\x81k\x94rf\xA3r\xA2g\x82p";
  const std::string utf8 = "\xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p";
  struct Case {
    std::string Typed;  // code page 852, as keys deliver it
    bool Found;
    bool ForceIgnoreCase;
  };
  const std::vector<Case> cases = {
      {"\xA0rv\xA1zt\xFBr\x8B", true, false},           // árvíztűrő: all small, matches capitals
      {"\xB5rv\xA1zt\xFBr\x8B", false, false},          // Árvíztűrő: a capital, so case counts
      {"\xB5RV\xD6ZT\xEBR\x8A", true, false},           // as written
      {"T\x9AK\x99RF\xE9R\xE0G\x90P", false, false},    // TÜKÖRFÚRÓGÉP: capitals, text is small
      {"T\x9AK\x99RF\xE9R\xE0G\x90P", true, true},      // ... unless case is ignored (-i)
      {"\x81k\x94r", true, false},                      // ükör
      {"ukor", false, false},                           // accents count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.Typed, cp852, TEncoding::Cp852, c.ForceIgnoreCase), c.Found) << "852: " << c.Typed;
    EXPECT_EQ(Matches(c.Typed, utf8, TEncoding::Utf8, c.ForceIgnoreCase), c.Found) << "UTF-8: " << c.Typed;
  }
}

TEST(Search, FoldingKeepsEveryCharactersLengthAndLeavesBrokenBytes) {
  const std::string utf8 = "\xC5\x90\xC4\xB0\xD0\x96\xCE\xA9\xC5\xB8\xFF" "A\xC3";  // Ő İ Ж Ω Ÿ, a stray byte, A, a cut character
  const std::string folded = FoldCase(utf8, TEncoding::Utf8);
  EXPECT_EQ(folded, "\xC5\x91\xC4\xB0\xD0\xB6\xCF\x89\xC3\xBF\xFF" "a\xC3");
  EXPECT_EQ(FoldCase("\xB5\x8A\xEB\xD6Z\x9D", TEncoding::Cp852), "\xA0\x8B\xFB\xA1z\x88");  // ÁŐŰÍZŁ
  // Lines, digits and signs have no case: a pattern of them ignores case.
  EXPECT_TRUE(MakePattern("12 +-", TEncoding::Cp852, false).IgnoreCase);
}

TEST(Search, TypedLettersBecomeUtf8ForAUtf8File) {
  EXPECT_EQ(MakePattern("\xA0" "b\t", TEncoding::Utf8, false).Bytes, "\xC3\xA1" "b\t");
  EXPECT_EQ(MakePattern("\xA0" "b\t", TEncoding::Cp852, false).Bytes, "\xA0" "b\t");
}

TEST(Search, MatchesAtChecksThePatternWhereItStandsOnly) {
  const TPattern small = MakePattern("\xA0" "b", TEncoding::Utf8, false);  // áb: any case
  const TPattern capital = MakePattern("\xB5" "b", TEncoding::Utf8, false);  // Áb: as typed
  const std::string text = "x\xC3\x81" "Bx\xC3\x81" "b";                    // xÁBxÁb
  struct Case {
    const TPattern* Pattern;
    std::size_t At;
    bool Want;
  };
  const std::vector<Case> cases = {
      {&small, 1, true},   {&small, 5, true},   {&small, 0, false}, {&small, 2, false},
      {&capital, 1, false}, {&capital, 5, true}, {&small, 6, false}, {&small, 99, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesAt(text, c.At, *c.Pattern), c.Want) << c.At;
}

TEST(Encoding, ValidUtf8WithHighBytesIsUtf8EverythingElseIs852) {
  struct Case {
    std::string Sample;
    bool Cut;
    TEncoding Want;
  };
  const std::vector<Case> cases = {
      {"plain ascii\r\n", false, TEncoding::Cp852},
      {"\xC3\xA1rv\xC3\xADz", false, TEncoding::Utf8},
      {"\xA0rv\xA1z", false, TEncoding::Cp852},                // code page 852 letters
      {"\xC3\xA1 and a cut \xE2\x82", true, TEncoding::Utf8},   // the sample ends inside a character
      {"\xC3\xA1 and a cut \xE2\x82", false, TEncoding::Cp852}, // ... which is the file's end
      {"\xC3\xA1 \xE2\x82" "x", true, TEncoding::Cp852},        // broken in the middle
      {"\xC0\x80", false, TEncoding::Cp852},                     // overlong
      {"\xED\xA0\x80", false, TEncoding::Cp852},                 // a surrogate
      {"\xC3\xA1\xC0", true, TEncoding::Cp852},                  // a byte that starts nothing, at the end
      {"\xC3\xA1\xC3\xA9\xC5\x91\xE2\x82\xAC\xC3\xB6\xC3\xBC\xC5\xB1\xC3\xB3 \xE1 x", false,
       TEncoding::Utf8},                                          // a stray byte among eight characters
      {"\xC3\xA1\xC3\xA9\xC5\x91\xE2\x82\xAC\xC3\xB6\xC3\xBC\xC5\xB1 \xE1 x", false,
       TEncoding::Cp852},                                         // ... among seven
      {"\xA0rv\xA1zt\x81r\x8B t\x81k\x94rf\xA3r\xA2g\x82p \xD6\xA0", false,
       TEncoding::Cp852},                                         // code page 852 with a chance UTF-8 pair
  };
  for (const Case& c : cases) EXPECT_EQ(GuessEncoding(c.Sample, c.Cut), c.Want) << c.Sample;
}

}  // namespace
