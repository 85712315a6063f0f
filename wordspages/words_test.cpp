/*
 * Runs the word and trimming operations over small tables of byte strings and compares whole
 * results. Splitting and joining are also tested against each other: the words and gaps taken off
 * a text must add up to that text again. The append tests pass views of the target itself, so
 * there the order of reserving, viewing and appending matters.
 */
#include "wordspages/words.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(Words, FirstWord) {
  struct Row { std::string s, want; };
  // The s suffix keeps the zero byte in the last row; a plain literal would be cut to "a" there.
  const Row rows[] = {
      {"", ""}, {" a", ""}, {"\fa", ""}, {"\ra", ""}, {"\na", ""},
      {"abc", "abc"}, {"abc def", "abc"}, {"a\tb c", "a\tb"}, {"a\0b c"s, "a\0b"s},
  };
  for (const Row& r : rows) EXPECT_EQ(FirstWord(r.s), r.want) << testing::PrintToString(r.s);
}

TEST(Words, SplitOffWord) {
  struct Row { std::string source, word, gap, rest; };
  const Row rows[] = {
      {"ab  cd", "ab", "  ", "cd"},
      {"cd", "cd", "", ""},
      {"", "", "", ""},
      {"   x", "", "   ", "x"},
      {"ab\f ", "ab", "\f ", ""},
      {" \r\n\f", "", " \r\n\f", ""},
      {"a\tb", "a\tb", "", ""},
  };
  for (const Row& r : rows) {
    std::string_view source = r.source;
    // The old text shows that an empty word or gap still overwrites its target, as the gap does
    // for "cd".
    std::string word = "stale", gap = "stale";
    SplitOffWord(source, word, gap);
    EXPECT_EQ(word, r.word) << testing::PrintToString(r.source);
    EXPECT_EQ(gap, r.gap) << testing::PrintToString(r.source);
    EXPECT_EQ(source, r.rest) << testing::PrintToString(r.source);
  }
}

TEST(Words, SplittingToTheEndGivesBackTheSource) {
  const std::string text = "  one two\t three\f\r\n four  ";
  std::string_view source = text;
  std::string joined, word, gap;
  int rounds = 0;
  // The text takes five rounds, the first with an empty word and the gap "  "; the limit ends the
  // loop if a split takes nothing off.
  while (!source.empty() && ++rounds < 100) {
    SplitOffWord(source, word, gap);
    AppendPair(joined, word, gap);
  }
  EXPECT_EQ(joined, text);
}

TEST(Words, AppendPair) {
  std::string s = "x";
  AppendPair(s, "", "");
  EXPECT_EQ(s, "x");
  s.clear();
  AppendPair(s, "ab", "  ");
  EXPECT_EQ(s, "ab  ");
}

TEST(Words, AppendPairTakesViewsOfItsOwnTarget) {
  // Whether the target has room or must grow, the views are read whole.
  for (const std::size_t room : {0u, 64u}) {
    std::string s = "ab";
    s.reserve(room);
    // Taken after reserve, which may move the bytes and leave an earlier view dangling.
    const std::string_view whole(s);
    AppendPair(s, whole, whole);
    EXPECT_EQ(s, "ababab") << "room " << room;
  }
  std::string t = "0123456789" + std::string(90, 'x');
  t.shrink_to_fit();
  const std::string_view view(t);
  // 100 + 3 + 5 bytes exceed a capacity shrunk to 100, so the views must be read before the old
  // storage goes.
  AppendPair(t, view.substr(0, 3), view.substr(95));
  EXPECT_EQ(t, "0123456789" + std::string(90, 'x') + "012xxxxx");
}

TEST(Words, TrimsRemoveBlanksOnly) {
  struct Row { std::string s, leading, trailing, both; };
  // A tab stops the trim, so "x \t" keeps its blank.
  const Row rows[] = {
      {"  ab ", "ab ", "  ab", "ab"},
      {"\t x", "\t x", "\t x", "\t x"},
      {"x \t", "x \t", "x \t", "x \t"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {" #12 ", "#12 ", " #12", "#12"},
  };
  for (const Row& r : rows) {
    std::string lead = r.s, trail = r.s;
    TrimLeadingSpaces(lead);
    TrimTrailingSpaces(trail);
    EXPECT_EQ(lead, r.leading) << testing::PrintToString(r.s);
    EXPECT_EQ(trail, r.trailing) << testing::PrintToString(r.s);
    EXPECT_EQ(TrimmedView(r.s), r.both) << testing::PrintToString(r.s);
  }
}
