#include "wordspages/page.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// TakeAll empties the page and returns its lines in order.
std::vector<std::string> TakeAll(TPageLines& page) {
  std::vector<std::string> lines;
  std::string line;
  for (int n = PageLineCount(page); n > 0; --n) {
    TakeFirstLine(page, line);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(Page, NewAndClearedPagesAreEmpty) {
  TPageLines page;
  EXPECT_EQ(PageLineCount(page), 0);
  AddLine(page, "a");
  ClearPage(page);
  EXPECT_EQ(PageLineCount(page), 0);
}

TEST(Page, LinesComeOutInTheOrderTheyWentIn) {
  TPageLines page;
  for (const char* s : {"a", "b", "c"}) AddLine(page, s);
  EXPECT_EQ(PageLineCount(page), 3);
  EXPECT_EQ(TakeAll(page), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(PageLineCount(page), 0);
}

TEST(Page, HoldsTwentyOneLinesAndEmptyOnes) {
  TPageLines page;
  std::vector<std::string> want;
  for (int i = 0; i < 21; ++i) want.push_back(i == 5 ? "" : std::string(static_cast<std::size_t>(i + 1), 'a' + i % 26));
  for (const std::string& s : want) AddLine(page, s);
  EXPECT_EQ(PageLineCount(page), 21);
  EXPECT_EQ(TakeAll(page), want);
}

TEST(Page, AddingAndTakingInTurn) {
  TPageLines page;
  std::string line;
  AddLine(page, "a");
  AddLine(page, "b");
  TakeFirstLine(page, line);
  EXPECT_EQ(line, "a");
  AddLine(page, "c");
  TakeFirstLine(page, line);
  EXPECT_EQ(line, "b");
  TakeFirstLine(page, line);
  EXPECT_EQ(line, "c");
  EXPECT_EQ(PageLineCount(page), 0);
}

TEST(Page, ClearThenAddStartsAtSlotOne) {
  TPageLines page;
  for (const char* s : {"1", "2", "3", "4", "5"}) AddLine(page, s);
  ClearPage(page);
  AddLine(page, "x");
  EXPECT_EQ(PageLineCount(page), 1);
  EXPECT_EQ(TakeAll(page), (std::vector<std::string>{"x"}));
}

TEST(Page, StoredAndTakenLinesAreCopies) {
  TPageLines page;
  std::string line = "kept";
  AddLine(page, line);
  line = "changed";
  AddLine(page, "second");
  std::string taken;
  TakeFirstLine(page, taken);
  EXPECT_EQ(taken, "kept");
  AddLine(page, "third");
  EXPECT_EQ(taken, "kept");
  // The last slot keeps its string after the take, outside the page.
  EXPECT_EQ(page.Lines[1], "third");
  EXPECT_EQ(TakeAll(page), (std::vector<std::string>{"second", "third"}));
}

// A slot takes a new line over its old one, shorter or longer, even when the
// new line is a part of the old one.
TEST(Page, SlotsTakeShorterLongerAndOverlappingLines) {
  TPageLines page;
  AddLine(page, "a rather long first line");
  AddLine(page, "second");
  ClearPage(page);
  AddLine(page, "short");                        // over a longer line
  AddLine(page, "a line longer than the old");   // over a shorter one
  const std::string stale = page.Lines[0];
  ClearPage(page);
  AddLine(page, std::string_view(page.Lines[0]).substr(1, 3));  // a part of the slot's own line
  EXPECT_EQ(stale, "short");
  EXPECT_EQ(TakeAll(page), (std::vector<std::string>{"hor"}));
}
