#include "lister/view/pagetext.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/glyphs.h"
#include "lister/view/viewer.h"

namespace {

TEST(PageText, EachCharacterIsOneVisibleGlyphInBothEncodings) {
  struct Case {
    std::string Text;
    TEncoding Encoding;
    std::u32string Want;
  };
  const std::vector<Case> cases = {
      {"\xA0" "b", TEncoding::Cp852, U"\u00E1b"},                                 // code page 852 letter
      {"\xC3\xA1" "b", TEncoding::Cp852, U"\u251C\u00EDb"},                       // UTF-8 read as 852: two glyphs
      {"\xC3\xA1" "b", TEncoding::Utf8, U"\u00E1b"},                              // ... as UTF-8: one
      {"\xE2\x82\xAC\xE2\x80\x94", TEncoding::Utf8, U"\u20AC\u2014"},             // euro sign, em dash
      {"\x1B[1m\x07\x7F", TEncoding::Utf8, U"\u2190[1m\u2022\u2302"},             // controls as their glyphs
      {"\xC2\x9B" "2J", TEncoding::Utf8, U"\uFFFD" "2J"},                         // a C1 control
      {"\xA0\xC3", TEncoding::Utf8, U"<A0><C3>"},                                 // stray bytes: their values
      {"a\xE1" "b\xC3\xA1", TEncoding::Utf8, U"a<E1>b\u00E1"},                      // ... among characters
      {"e\xCC\x81x", TEncoding::Utf8, U"ex"},                                     // a combining mark: with its letter
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", TEncoding::Utf8,
       std::u32string{0x4E2D, kWideRestGlyph, 0x1F600, kWideRestGlyph}},             // wide: CJK, emoji
      {"\xE2\x80\x8B\xE2\x80\xAE\xC2\xAD", TEncoding::Utf8, U"\uFFFD\uFFFD-"},    // zero width, bidi override, soft hyphen
  };
  for (const Case& c : cases) EXPECT_EQ(TextGlyphs(c.Text, c.Encoding), c.Want) << c.Text;
}

TEST(PageText, NamesAreReadAsUtf8WhenTheyAreValid) {
  EXPECT_EQ(NameGlyphs("\xC3\xA1rv\xC3\xADz.page"), U"\u00E1rv\u00EDz.page");
  EXPECT_EQ(NameGlyphs("\xA0rv\xA1z.page"), U"\u00E1rv\u00EDz.page");
  EXPECT_EQ(NameGlyphs("a\nb"), U"a\u25D9b");
}

TEST(PageText, ACharacterIsAClusterInItsTrueColumns) {
  struct Case {
    std::string Text;
    std::size_t Length;   // bytes of the character at the start
    std::size_t Columns;
    std::u32string Marks;
  };
  const std::vector<Case> cases = {
      {"e\xCC\x81z", 3, 1, U"\u0301"},                          // e and a combining acute
      {"\xE4\xB8\xAD|", 3, 2, U""},                             // 中
      {"\xF0\x9F\x98\x80|", 4, 2, U""},                         // 😀
      {"\xE2\x9D\xA4\xEF\xB8\x8F|", 6, 2, U"\uFE0F"},           // ❤ made an emoji
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 11, 2, U"\u200D\U0001F469"},  // a ZWJ sequence
      {"\xF0\x9F\x87\xAD\xF0\x9F\x87\xBA\xF0\x9F\x87\xAD", 8, 2, U"\U0001F1FA"},   // a flag, then a third letter
      {"\xCC\x81x", 2, 1, U"\u0301"},                           // a mark with nothing before it: on a blank
      {"\xE2\x80\x8Bx", 3, 1, U""},                             // a zero-width space shows as U+FFFD
  };
  for (const Case& c : cases) {
    const TShownCharacter shown = ShownCharacterAt(c.Text, 0, TEncoding::Utf8);
    EXPECT_EQ(shown.Length, c.Length) << c.Text;
    EXPECT_EQ(shown.Columns, c.Columns) << c.Text;
    EXPECT_EQ(ShownMarks(c.Text, 0, shown), c.Marks) << c.Text;
  }
}

TEST(PageText, RowsAreCutByColumnsTabsReachTheNextStop) {
  struct Case {
    std::string Text;
    std::int32_t Width;
    TEncoding Encoding;
    std::vector<std::size_t> Lengths;  // bytes of each row
  };
  const std::vector<Case> cases = {
      {"\xC3\xA1\xC3\xA1\xC3\xA1", 2, TEncoding::Utf8, {4, 2}},   // áá / á
      {"\xC3\xA1\xC3\xA1\xC3\xA1", 2, TEncoding::Cp852, {2, 2, 2}},
      {"a\tb", 9, TEncoding::Cp852, {3}},                         // a, tab to column 8, b
      {"a\tb", 8, TEncoding::Cp852, {2, 1}},                      // the tab fills the row
      {"\t\t\tx", 20, TEncoding::Cp852, {3, 1}},                  // 8, 16, then the row's end
      {"abc\t", 3, TEncoding::Cp852, {3, 1}},
      {"ab\xE1" "c", 5, TEncoding::Utf8, {2, 2}},                 // a stray byte's four columns stay together
      {"\xE1\xE1", 3, TEncoding::Utf8, {1, 1}},                   // ... and take a row narrower than them
      {"\xE1" "a\tb", 9, TEncoding::Utf8, {4}},                    // <E1>a, the tab to column 8, b
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> lengths;
    for (const TRowSpan& r : LayOutRows(c.Text, c.Width, c.Encoding)) lengths.push_back(r.Length);
    EXPECT_EQ(lengths, c.Lengths) << c.Text << " width " << c.Width;
  }
}

}  // namespace
