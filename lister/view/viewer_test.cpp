#include "lister/view/viewer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/glyphs.h"
#include "console/keycodes.h"
#include "lister/testing/testfiles.h"
#include "lister/testing/testkeys.h"
#include "lister/view/texts.h"

namespace {

// PageFile returns .page bytes with one page per text, each line of a text
// on its own CR LF line.
std::string PageFile(const std::vector<std::string>& pages) {
  std::string bytes;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) bytes += "\f\r\n";
    bytes += pages[i];
  }
  return bytes;
}

// Viewer returns a viewer on the given files (name, bytes) with file 1 open.
TViewer Viewer(const std::vector<std::pair<std::string, std::string>>& files, int columns = 80, int rows = 25) {
  TViewer v;
  v.Columns = columns;
  v.Rows = rows;
  for (const auto& [name, bytes] : files) v.Names.push_back(WriteTestFile(name, bytes));
  EXPECT_EQ(OpenListedFile(v, 1, false), 0);
  return v;
}

// Bytes returns glyphs as the code page 852 bytes that show them; a glyph no
// byte shows becomes its UTF-8 form.
std::string Bytes(std::u32string_view glyphs) {
  std::string out;
  for (char32_t g : glyphs) {
    const int b = ByteOfGlyph(g);
    if (b >= 0) out.push_back(static_cast<char>(b));
    else AppendUtf8(out, g);
  }
  return out;
}

// Texts returns the rows on screen as strings.
std::vector<std::string> Texts(const TViewer& v) {
  std::vector<std::string> out;
  for (const TScreenRow& r : VisibleRows(v)) out.push_back(Bytes(r.Glyphs));
  return out;
}

// Type sends each byte of keys as a key.
void Type(TViewer& v, std::string_view keys) {
  for (char c : keys) ApplyKey(v, Char(c));
}

// Status returns the status line without the blanks that fill it.
std::string Status(const TViewer& v) {
  std::int32_t cursor = 0;
  std::string line = Bytes(StatusLine(v, cursor));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

TEST(Viewer, MovesThroughPagesAndStopsAtBothEnds) {
  TViewer v = Viewer({{"three.page", PageFile({"one\r\n", "two\r\n", "three\r\n"})}});
  EXPECT_EQ(Texts(v), std::vector<std::string>{"one"});
  struct Step {
    TKey Key;
    std::int32_t Page;
    std::string_view Message;
  };
  const std::vector<Step> steps = {
      {Pair(kScanPageDown), 2, ""}, {Char(' '), 3, ""},           {Char(kKeyEnter), 3, kTextLastPage},
      {Pair(kScanDown), 3, kTextLastPage}, {Pair(kScanUp), 2, ""}, {Char(kKeyBackspace), 1, ""},
      {Pair(kScanLeft), 1, kTextFirstPage}, {Pair(kScanEnd), 3, ""}, {Pair(kScanHome), 1, ""},
      {Pair(kScanRight), 2, ""},
  };
  for (const Step& s : steps) {
    ApplyKey(v, s.Key);
    EXPECT_EQ(v.Page, s.Page) << s.Key.Text << "/" << int(s.Key.Key);
    EXPECT_EQ(v.Message, s.Message) << s.Key.Text << "/" << int(s.Key.Key);
    EXPECT_FALSE(v.Quit);
  }
  EXPECT_EQ(Texts(v), std::vector<std::string>{"two"});
  ApplyKey(v, Char('q'));
  EXPECT_TRUE(v.Quit);
  CloseViewer(v);
}

TEST(Viewer, PageNumberTypedGoesThereOrSaysThereIsNone) {
  std::vector<std::string> pages;
  for (int i = 1; i <= 12; ++i) pages.push_back("page " + std::to_string(i) + "\r\n");
  TViewer v = Viewer({{"twelve.page", PageFile(pages)}});
  for (char c : std::string("11\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 11);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"page 11"});
  for (char c : std::string("40\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 11);
  EXPECT_EQ(v.Message, std::string(kTextNoSuchPage) + "40" + std::string(kTextPageCount) + "12");
  for (char c : std::string("0\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 11);
  EXPECT_FALSE(v.Message.empty());
  CloseViewer(v);
}

TEST(Viewer, SearchShowsTheNextPageHoldingTheTextAndMarksIt) {
  TViewer v = Viewer({{"search.page", PageFile({"alpha\r\n", "beta gamma\r\n", "delta\r\n", "gamma gamma\r\n"})}});
  for (char c : std::string("/gamma\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 2);
  std::vector<TScreenRow> rows = VisibleRows(v);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Marks, std::string("\0\0\0\0\0\1\1\1\1\1", 10));
  ApplyKey(v, Char('n'));
  EXPECT_EQ(v.Page, 4);
  rows = VisibleRows(v);
  EXPECT_EQ(rows[0].Marks, std::string("\1\1\1\1\1\0\1\1\1\1\1", 11));
  ApplyKey(v, Char('n'));  // past the last page: on from the first
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(v.Message, kTextWrappedToStart);
  // A new search starts on the page on screen.
  ApplyKey(v, Pair(kScanHome));
  for (char c : std::string("/alp\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(VisibleRows(v)[0].Marks, std::string("\1\1\1\0\0", 5));
  CloseViewer(v);
}

TEST(Viewer, SearchAgainWithoutATextSaysSo) {
  TViewer v = Viewer({{"again.page", PageFile({"a\r\n", "b\r\n"})}});
  ApplyKey(v, Char('n'));
  EXPECT_EQ(v.Message, kTextNothingSearched);
  EXPECT_EQ(v.Page, 1);
  CloseViewer(v);
}


// A character the code page lacks cannot stand in a code page 852 file:
// searching for the rest would find what the user did not ask for.
TEST(Viewer, SearchTextWithACharacterTheFileCannotHoldSearchesForNothingAndSaysSo) {
  TViewer v = Viewer({{"euro.page", PageFile({"a\r\n", "10 EUR\r\n", "10 \r\n"})}});
  Type(v, "/10 ");
  ApplyKey(v, Untypable("\xE2\x82\xAC"));  // the euro sign typed after "10 "
  EXPECT_EQ(Status(v), std::string(kTextSearch) + "10 \xE2\x82\xAC");  // shown as typed
  Type(v, "\r");
  EXPECT_EQ(v.Message, kTextSearchLeftOut);
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(v.Job.Kind, TJobKind::None);
  ApplyKey(v, Char('n'));  // nothing was searched for
  EXPECT_EQ(v.Message, kTextNothingSearched);
  // Outside a search text, and in the next one, nothing is left over.
  ApplyKey(v, Untypable("\xE2\x82\xAC"));
  Type(v, "/EUR\r");
  EXPECT_EQ(v.Page, 2);
  EXPECT_TRUE(v.Message.empty());
  CloseViewer(v);
}

// In a UTF-8 file the text is what was typed: any character, small letters
// matching capitals in every script; Backspace takes a whole character off.
TEST(Viewer, SearchTextKeepsTheUtf8TypedInAUtf8File) {
  const std::string utf8 = "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xC3\xA9s \xC3\xBCt\xC5\x91\n";  // árvíztűrő és ütő
  TViewer v = Viewer({{"prices.txt", utf8 + "a\n\f\n10 EUR\n\f\n10 \xE2\x82\xAC, \xCE\x9A\xCE\x91\xCE\x9B\xCE\x97\xCE\x9C\xCE\x95\xCE\xA1\xCE\x91\n"}});
  ASSERT_EQ(v.Encoding, TEncoding::Utf8);
  Type(v, "/10 ");
  ApplyKey(v, Untypable("\xE2\x82\xAC"));
  ApplyKey(v, Untypable("\xF0\x9F\x98\x80"));  // an emoji, then taken off whole
  ApplyKey(v, Char(kKeyBackspace));
  EXPECT_EQ(v.Entry.Text, "10 \xE2\x82\xAC");
  Type(v, "\r");
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(VisibleRows(v)[0].Marks, std::string("\1\1\1\1\0\0\0\0\0\0\0\0\0\0", 14));
  // "καλημέρα" in small letters finds "ΚΑΛΗΜΕΡΑ" (no accent on the capitals, so "καλημερα").
  ApplyKey(v, Pair(kScanHome));
  Type(v, "/");
  for (const char* letter : {"\xCE\xBA", "\xCE\xB1", "\xCE\xBB", "\xCE\xB7", "\xCE\xBC", "\xCE\xB5", "\xCF\x81", "\xCE\xB1"}) {
    ApplyKey(v, Untypable(letter));
  }
  Type(v, "\r");
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(VisibleRows(v)[0].Marks, std::string("\0\0\0\0\0\0\1\1\1\1\1\1\1\1", 14));
  // Not found: the message shows the text, what code page 852 lacks as its placeholder.
  Type(v, "/x");
  ApplyKey(v, Untypable("\xE2\x82\xAC"));
  Type(v, "\r");
  EXPECT_EQ(v.Message, std::string(kTextNotFound) + "x\xFE");
  CloseViewer(v);
}

TEST(Viewer, MatchesAreMarkedAcrossAWrappedRowAndOverlapping) {
  // Width 4: "xxab" / "cdyy"; the match "abcd" spans both rows.
  TViewer v = Viewer({{"wrap.txt", "xxabcdyy\naaa\n"}}, 4, 10);
  for (char c : std::string("/abcd\r")) ApplyKey(v, Char(c));
  std::vector<TScreenRow> rows = VisibleRows(v);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Bytes(rows[0].Glyphs), "xxab");
  EXPECT_EQ(rows[0].Marks, std::string("\0\0\1\1", 4));
  EXPECT_EQ(rows[1].Marks, std::string("\1\1\0\0", 4));
  EXPECT_EQ(rows[2].Marks, std::string("\0\0\0", 3));
  for (char c : std::string("/aa\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(VisibleRows(v)[2].Marks, std::string("\1\1\1", 3));
  CloseViewer(v);
}

TEST(Viewer, TallPageScrollsBeforeTheNextPage) {
  std::string tall;
  for (int i = 1; i <= 10; ++i) tall += "row " + std::to_string(i) + "\r\n";
  // Five screen rows: four for the page, one for the status line.
  TViewer v = Viewer({{"tall.page", PageFile({tall, "next\r\n"})}}, 80, 5);
  EXPECT_EQ(Texts(v).front(), "row 1");
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(Texts(v).front(), "row 5");
  ApplyKey(v, Char(' '));
  EXPECT_EQ(Texts(v), (std::vector<std::string>{"row 7", "row 8", "row 9", "row 10"}));
  ApplyKey(v, Pair(kScanUp));
  EXPECT_EQ(Texts(v).front(), "row 6");
  ApplyKey(v, Pair(kScanDown));
  ApplyKey(v, Pair(kScanDown));
  EXPECT_EQ(v.Page, 2);
  ApplyKey(v, Pair(kScanPageUp));
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(v.Top, 0);
  ApplyKey(v, Pair(kScanDown));
  ApplyKey(v, Pair(kScanPageUp));
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(v.Top, 0);
  CloseViewer(v);
}

TEST(Viewer, SearchScrollsATallPageToItsMatch) {
  std::string tall;
  for (int i = 1; i <= 30; ++i) tall += "row " + std::to_string(i) + "\r\n";
  TViewer v = Viewer({{"deep.page", PageFile({"start\r\n", tall})}}, 80, 5);
  for (char c : std::string("/row 20\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(Texts(v).front(), "row 20");
  for (char c : std::string("/row 29\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(Texts(v).back(), "row 30");  // no empty rows below the page's end
  CloseViewer(v);
}

// Five screen rows show four of the page: rows 1 to 4 at first, the rest
// only after scrolling. Whatever row holds the match, it ends up on screen.
TEST(Viewer, SearchMatchOnTheRowsAroundTheScreensEdgeIsShown) {
  std::string tall;
  for (int i = 1; i <= 10; ++i) tall += "row 0" + std::to_string(i) + "\r\n";
  struct Case {
    std::string Text;
    std::string FirstShown;
  };
  const Case cases[] = {
      {"row 04", "row 01"},  // the last row on screen: no scrolling
      {"row 05", "row 05"},  // the first row below the screen
      {"row 06", "row 06"},
  };
  for (const Case& c : cases) {
    TViewer v = Viewer({{"edge.page", PageFile({"start\r\n", tall})}}, 80, 5);
    for (char ch : "/" + c.Text + "\r") ApplyKey(v, Char(ch));
    EXPECT_EQ(v.Page, 2) << c.Text;
    const std::vector<std::string> shown = Texts(v);
    ASSERT_FALSE(shown.empty()) << c.Text;
    EXPECT_EQ(shown.front(), c.FirstShown) << c.Text;
    CloseViewer(v);
  }
}

TEST(Viewer, LongLinesWrapAtTheScreensWidth) {
  EXPECT_EQ(LayOutRows("", 5, TEncoding::Cp852).size(), 0u);
  const std::vector<TRowSpan> rows = LayOutRows("abcdefghijkl\n\nxy", 5, TEncoding::Cp852);
  std::vector<std::size_t> lengths;
  for (const TRowSpan& r : rows) lengths.push_back(r.Length);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{5, 5, 2, 0, 2}));
  EXPECT_EQ(rows[2].Offset, 10u);
  EXPECT_EQ(rows[4].Offset, 14u);
  EXPECT_EQ(LayOutRows("abcde", 5, TEncoding::Cp852).size(), 1u);
}

TEST(Viewer, SeveralFilesFollowOneAnother) {
  TViewer v = Viewer({{"first.page", PageFile({"f1\r\n", "f2\r\n"})},
                      {"second.page", PageFile({"s1\r\n", "s2\r\n", "s3\r\n"})}});
  EXPECT_NE(Status(v).find("(1/2. f\xA0jl)"), std::string::npos);
  ApplyKey(v, Pair(kScanPageDown));
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.FileNumber, 2);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"s1"});
  const std::string status = Status(v);
  EXPECT_LT(status.find("(2/2. f\xA0jl)"), status.find("second.page"));
  EXPECT_NE(status.find("second.page"), std::string::npos);
  ApplyKey(v, Pair(kScanEnd));
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.Message, kTextLastPage);
  EXPECT_EQ(v.FileNumber, 2);
  ApplyKey(v, Pair(kScanHome));
  ApplyKey(v, Pair(kScanPageUp));
  EXPECT_EQ(v.FileNumber, 1);
  EXPECT_EQ(v.Page, 2);  // the previous file's last page
  EXPECT_EQ(Texts(v), std::vector<std::string>{"f2"});
  CloseViewer(v);
}

TEST(Viewer, FileThatVanishedIsPassedOver) {
  TViewer v = Viewer({{"one.page", "1\r\n"}, {"gone.page", "2\r\n"}, {"three.page", "3\r\n"}});
  std::remove(v.Names[1].c_str());
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.FileNumber, 3);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"3"});
  CloseViewer(v);
}

TEST(Viewer, ResizeCutsAPlainFileAgainAndKeepsThePlace) {
  std::string plain;
  for (int i = 0; i < 100; ++i) plain += "line " + std::to_string(i) + "\n";
  TViewer v = Viewer({{"plain.txt", plain}}, 80, 11);  // ten lines a page
  for (char c : std::string("5\r")) ApplyKey(v, Char(c));
  EXPECT_EQ(Texts(v).front(), "line 40");
  ResizeViewer(v, 80, 8);  // seven lines a page: line 40 is on page 6 (35 to 41)
  EXPECT_EQ(v.Page, 6);
  EXPECT_EQ(Texts(v).front(), "line 35");
  EXPECT_EQ(Texts(v).size(), 7u);
  ResizeViewer(v, 3, 8);
  EXPECT_EQ(Texts(v).front(), "lin");
  CloseViewer(v);
}

TEST(Viewer, ResizeKeepsFormFeedPagesAndClampsTheScroll) {
  std::string tall;
  for (int i = 1; i <= 10; ++i) tall += "row " + std::to_string(i) + "\r\n";
  TViewer v = Viewer({{"keep.page", PageFile({"p1\r\n", tall})}}, 80, 5);
  ApplyKey(v, Pair(kScanEnd));
  ApplyKey(v, Pair(kScanPageDown));
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.Top, 6);
  ResizeViewer(v, 80, 9);
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(v.Top, 2);
  EXPECT_EQ(Texts(v).back(), "row 10");
  CloseViewer(v);
}

TEST(Viewer, StatusLineShowsPlaceNameAndKeys) {
  // More pages than the encoding's probe reads at the start.
  std::vector<std::string> pages(kEncodingProbeBytes / 16, std::string(30, 'x') + "\r\n");
  TViewer v = Viewer({{"status.page", PageFile(pages)}}, 160);
  ApplyKey(v, Pair(kScanPageDown));
  const std::string before = Status(v);
  EXPECT_EQ(before.substr(0, 9), "2/?. lap ");
  FindAllPages(v.Index);
  const std::string line = Status(v);
  EXPECT_TRUE(line.starts_with("2/" + std::to_string(pages.size()) + ". lap  " + v.Names[0] + "  852  ")) << line;
  EXPECT_NE(line.find(kTextKeys), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(kTextHelpAndQuitKeys)) << line;
  EXPECT_EQ(line.find("f\xA0jl)"), std::string::npos);  // one file: no file number
  ApplyKey(v, Char('/'));
  ApplyKey(v, Char('x'));
  std::int32_t cursor = 0;
  EXPECT_EQ(Bytes(StatusLine(v, cursor)), std::string(kTextSearch) + "x" + std::string(160 - kTextSearch.size() - 1, ' '));
  EXPECT_EQ(cursor, static_cast<std::int32_t>(kTextSearch.size()) + 2);
  CloseViewer(v);
}

TEST(Viewer, EmptyFileShowsOneEmptyPage) {
  TViewer v = Viewer({{"empty.page", ""}});
  EXPECT_TRUE(Texts(v).empty());
  ApplyKey(v, Pair(kScanPageDown));
  EXPECT_EQ(v.Message, kTextLastPage);
  EXPECT_EQ(Status(v).substr(0, 8), "1/1. lap");
  CloseViewer(v);
}

// Typed returns the keys that type text.
std::vector<TKey> Typed(std::string_view text) {
  std::vector<TKey> keys;
  for (char k : text) keys.push_back(Char(k));
  return keys;
}

// ManyPages returns a .page file of n pages, page k holding "page k".
std::string ManyPages(int n) {
  std::vector<std::string> pages;
  for (int k = 1; k <= n; ++k) pages.push_back("page " + std::to_string(k) + "\r\n");
  return PageFile(pages);
}

TEST(Viewer, LongCommandsRunASliceAtATimeAndStop) {
  TViewer v = Viewer({{"slices.page", ManyPages(3000)}});
  struct Case {
    std::vector<TKey> Keys;
    std::string_view Shown;  // the status line's message while the job runs
  };
  const std::vector<Case> cases = {
      {{Pair(kScanEnd)}, kTextCounting}, {Typed("/none\r"), kTextSearching}, {Typed("2999\r"), kTextCounting},
      {Typed("?none\r"), kTextCounting}};  // backwards from page 1: on from the end, once it is found
  for (const Case& c : cases) {
    for (TKey key : c.Keys) StartKey(v, key);
    ASSERT_NE(v.Job.Kind, TJobKind::None) << c.Shown;
    EXPECT_EQ(StepJob(v, 100), TJobState::Busy) << c.Shown;
    EXPECT_EQ(JobMessage(v).substr(0, c.Shown.size()), c.Shown) << c.Shown;
    EXPECT_NE(JobMessage(v).find("Esc"), std::string::npos);
    EXPECT_EQ(v.Page, 1);
    StopJob(v);
    EXPECT_EQ(v.Job.Kind, TJobKind::None);
    EXPECT_EQ(v.Message, kTextInterrupted);
    EXPECT_EQ(v.Page, 1) << "stopped where it was";
  }
  for (char k : std::string("?page 2999\r")) ApplyKey(v, Char(k));
  EXPECT_EQ(v.Page, 2999);
  EXPECT_EQ(v.Message, kTextWrappedToEnd);
  ApplyKey(v, Pair(kScanEnd));
  EXPECT_EQ(v.Page, 3000);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"page 3000"});
  ApplyKey(v, Pair(kScanHome));
  for (char k : std::string("/page 2500\r")) ApplyKey(v, Char(k));
  EXPECT_EQ(v.Page, 2500);
  for (char k : std::string("4000\r")) ApplyKey(v, Char(k));
  EXPECT_EQ(v.Message, std::string(kTextNoSuchPage) + "4000" + std::string(kTextPageCount) + "3000");
  CloseViewer(v);
}

TEST(Viewer, AJobsStatusLineKeepsTheKeysThatStopIt) {
  TViewer v = Viewer({{"narrow.page", ManyPages(3000)}}, 40);
  StartKey(v, Pair(kScanEnd));
  ASSERT_EQ(StepJob(v, 100), TJobState::Busy);
  v.Message = JobMessage(v);  // as the lister draws it
  const std::string line = Status(v);
  EXPECT_TRUE(line.starts_with("1/?. lap")) << line;
  EXPECT_TRUE(line.ends_with("(q, Esc: megszak\xA1t\xA0s)")) << line;
  EXPECT_EQ(line.find("h: s\xA3g\xA2"), std::string::npos) << line;
  CloseViewer(v);
}

TEST(Viewer, SearchFindsBytesOnlyWithinOnePage) {
  std::string big(kWindowBytes - 3, 'x');
  TViewer v = Viewer({{"edges.page", PageFile({"ab\r\n", big + "cross\r\n", "tail\r\n"})}});
  struct Case {
    std::string Text;
    TPageNumber Page;  // 0: not found
  };
  const std::vector<Case> cases = {
      {"ab", 1}, {"b\r\n\f", 0}, {"\r\n\f\r\nx", 0}, {"cross", 2}, {"xxcr", 2}, {"tail", 3}, {"ss\r\n\f", 0}};
  for (const Case& c : cases) {
    ApplyKey(v, Pair(kScanHome));
    ApplyCommand(v, {TCommandKind::Search, 0, c.Text});  // line ends cannot be typed
    FinishJob(v);
    if (c.Page == 0) {
      EXPECT_EQ(v.Message, std::string(kTextNotFound) + c.Text) << c.Text;
      EXPECT_EQ(v.Page, 1) << c.Text;
    } else {
      EXPECT_EQ(v.Page, c.Page) << c.Text;
      EXPECT_TRUE(v.Message.empty()) << c.Text;
    }
  }
  CloseViewer(v);
}

TEST(Viewer, ReloadDropsStalePagesAndFollowShowsNewOnes) {
  TViewer v = Viewer({{"grows.page", ManyPages(5)}});
  for (char k : std::string("4\r")) ApplyKey(v, Char(k));
  WriteTestFile("grows.page", ManyPages(2));
  ApplyKey(v, Char('R'));
  EXPECT_EQ(v.Page, 2) << "the file has two pages now";
  EXPECT_EQ(Texts(v), std::vector<std::string>{"page 2"});
  EXPECT_TRUE(v.Index.Complete);
  EXPECT_EQ(v.Message, kTextShrunk);
  WriteTestFile("grows.page", ManyPages(3));
  ApplyKey(v, Char('R'));
  EXPECT_EQ(v.Page, 2) << "back on the page that was shown";
  EXPECT_EQ(v.Message, "") << "a file that grew is no news";
  StartKey(v, Char('F'));
  EXPECT_EQ(StepJob(v, UINT64_MAX), TJobState::Waiting);
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(JobMessage(v), kTextFollowing);
  WriteTestFile("grows.page", ManyPages(7));
  EXPECT_EQ(StepJob(v, UINT64_MAX), TJobState::Waiting);
  EXPECT_EQ(v.Page, 7);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"page 7"});
  WriteTestFile("grows.page", ManyPages(4));  // shorter: no stale page stays
  EXPECT_EQ(StepJob(v, UINT64_MAX), TJobState::Busy);
  FinishJob(v);
  EXPECT_EQ(v.Job.Kind, TJobKind::Follow);
  EXPECT_EQ(v.Page, 4);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"page 4"});
  EXPECT_EQ(JobMessage(v), std::string(kTextShrunk) + " " + std::string(kTextFollowingAfterMessage));
  StopJob(v);
  EXPECT_EQ(v.Message, kTextShrunk) << "following ends without a word of its own";
  CloseViewer(v);
}

// Lines returns the lines prefix1 to prefixN, each with an LF.
std::string Lines(const std::string& prefix, int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) bytes += prefix + std::to_string(i) + "\n";
  return bytes;
}

TEST(Viewer, FollowAndReloadStartAgainOnAFileThatShrank) {
  // Copy and truncate, before F is pressed, then as much again and more.
  TViewer v = Viewer({{"rotated.log", Lines("", 200)}});
  ApplyKey(v, Char('G'));
  ASSERT_EQ(v.Page, 9);
  WriteTestFile("rotated.log", "");
  StartKey(v, Char('F'));
  FinishJob(v);
  EXPECT_EQ(v.Message, kTextShrunk);
  EXPECT_EQ(v.Page, 1);
  WriteTestFile("rotated.log", Lines("new", 200));
  EXPECT_EQ(StepJob(v, UINT64_MAX), TJobState::Waiting);
  EXPECT_EQ(v.Page, 9);
  EXPECT_EQ(Texts(v).front(), "new193");
  EXPECT_EQ(PageStart(v.Index, 1), 0u);
  StopJob(v);
  // Less than was there before: seen as soon as F looks.
  WriteTestFile("rotated.log", Lines("x", 30));
  StartKey(v, Char('F'));
  FinishJob(v);
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(Texts(v).front(), "x25");
  StopJob(v);
  CloseViewer(v);
}

TEST(Viewer, BackwardSearchAndRepeatsInBothDirectionsWrapWithAMessage) {
  TViewer v = Viewer({{"dirs.page", PageFile({"gamma 1\r\n", "x\r\n", "gamma 3\r\n", "y\r\n", "gamma 5\r\n"})}});
  ApplyKey(v, Pair(kScanEnd));
  ApplyKey(v, Char('k'));  // page 4
  Type(v, "?gamma\r");
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(v.Message, "");
  struct Step {
    char Key;
    std::int32_t Page;
    std::string_view Message;
  };
  const std::vector<Step> steps = {
      {'n', 1, ""},  {'n', 5, kTextWrappedToEnd},   {'N', 1, kTextWrappedToStart},
      {'N', 3, ""},  {'n', 1, ""},
  };
  for (const Step& s : steps) {
    ApplyKey(v, Char(s.Key));
    EXPECT_EQ(v.Page, s.Page) << s.Key;
    EXPECT_EQ(v.Message, s.Message) << s.Key;
  }
  // '/' turns the direction round for the next n.
  Type(v, "/gamma\r");
  EXPECT_EQ(v.Page, 1);
  ApplyKey(v, Char('n'));
  EXPECT_EQ(v.Page, 3);
  Type(v, "/nowhere\r");
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(v.Message, std::string(kTextNotFound) + "nowhere");
  CloseViewer(v);
}

TEST(Viewer, BackwardSearchShowsTheLastMatchOfATallPage) {
  std::string tall;
  for (int i = 1; i <= 30; ++i) tall += (i == 3 || i == 25 ? "mark " : "row ") + std::to_string(i) + "\r\n";
  TViewer v = Viewer({{"last.page", PageFile({tall, "end\r\n"})}}, 80, 5);
  ApplyKey(v, Pair(kScanEnd));
  Type(v, "?mark\r");
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(Texts(v).front(), "mark 25");
  CloseViewer(v);
}

TEST(Viewer, SmallLettersSearchIgnoreCaseCapitalsDoNotUnlessForced) {
  // ÁRVÍZTŰRŐ on page 2, árvíztűrő on page 3.
  TViewer v = Viewer({{"case.page", PageFile({"-\r\n", "\xB5RV\xD6ZT\xEBR\x8A\r\n", "\xA0rv\xA1zt\xFBr\x8B\r\n"})}});
  Type(v, "/\xA0rv\xA1zt\xFBr\x8B\r");
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(VisibleRows(v)[0].Marks, std::string(9, '\1'));
  ApplyKey(v, Pair(kScanHome));
  Type(v, "/\xB5RV\r");
  EXPECT_EQ(v.Page, 2);
  ApplyKey(v, Char('n'));  // not on page 3: round to page 2 again
  EXPECT_EQ(v.Page, 2);
  EXPECT_EQ(v.Message, kTextWrappedToStart);
  v.IgnoreCase = true;
  ApplyKey(v, Char('n'));
  EXPECT_EQ(v.Page, 3);
  EXPECT_EQ(VisibleRows(v)[0].Marks, std::string("\1\1\1\0\0\0\0\0\0", 9));
  CloseViewer(v);
}

TEST(Viewer, HelpShowsUntilAnyKeyWhichDoesNothingElse) {
  TViewer v = Viewer({{"help.page", PageFile({"a\r\n", "b\r\n"})}});
  for (TKey open : {Char('h'), Char('H'), Pair(kScanF1)}) {
    ApplyKey(v, open);
    EXPECT_TRUE(v.Help);
    for (TKey k : {Char('q'), Pair(kScanPageDown), Char('/')}) {
      ApplyKey(v, k);
      EXPECT_FALSE(v.Help);
      EXPECT_FALSE(v.Quit);
      EXPECT_EQ(v.Page, 1);
      EXPECT_EQ(v.Entry.Kind, TEntryKind::None);
      ApplyKey(v, open);
    }
    ApplyKey(v, Char(kKeyEsc));
  }
  EXPECT_FALSE(v.Quit);
  EXPECT_NE(Status(v).find("h: s\xA3g\xA2"), std::string::npos);
  CloseViewer(v);
}

TEST(Viewer, ColonNAndColonPChangeFilesAtTheirFirstPage) {
  TViewer v = Viewer({{"a.page", PageFile({"a1\r\n", "a2\r\n"})}, {"b.page", PageFile({"b1\r\n", "b2\r\n"})}});
  Type(v, ":p");
  EXPECT_EQ(v.Message, kTextFirstFile);
  ApplyKey(v, Char('G'));
  Type(v, ":n");
  EXPECT_EQ(v.FileNumber, 2);
  EXPECT_EQ(v.Page, 1);
  Type(v, ":n");
  EXPECT_EQ(v.Message, kTextLastFile);
  ApplyKey(v, Char('>'));
  Type(v, ":p");
  EXPECT_EQ(v.FileNumber, 1);
  EXPECT_EQ(v.Page, 1);
  EXPECT_EQ(Texts(v), std::vector<std::string>{"a1"});
  CloseViewer(v);
}

TEST(Viewer, LessKeysMoveByPagesAndRows) {
  std::string tall;
  for (int i = 1; i <= 6; ++i) tall += "row " + std::to_string(i) + "\r\n";
  TViewer v = Viewer({{"less.page", PageFile({"p1\r\n", tall, "p3\r\n", "p4\r\n"})}}, 80, 5);
  struct Step {
    TKey Key;
    std::int32_t Page;
    std::int32_t Top;
  };
  const std::vector<Step> steps = {
      {Char('f'), 2, 0},         {Char(kKeyCtrlN), 2, 1}, {Char('j'), 2, 2}, {Char('j'), 3, 0},
      {Char('k'), 2, 0},         {Char(kKeyCtrlF), 2, 2}, {Char(kKeyCtrlP), 2, 1},
      {Char('b'), 2, 0},         {Char(kKeyCtrlB), 1, 0}, {Char('>'), 4, 0}, {Char('<'), 1, 0},
      {Char('G'), 4, 0},         {Char('g'), 1, 0},
  };
  for (const Step& s : steps) {
    ApplyKey(v, s.Key);
    EXPECT_EQ(v.Page, s.Page) << s.Key.Text;
    EXPECT_EQ(v.Top, s.Top) << s.Key.Text;
  }
  Type(v, "3g");
  EXPECT_EQ(v.Page, 3);
  Type(v, "2\r");
  EXPECT_EQ(v.Page, 2);
  CloseViewer(v);
}

TEST(Viewer, EqualsSaysTheOffsetAndSizeTheStatusLineLacks) {
  std::string tall;
  for (int i = 1; i <= 10; ++i) tall += "row " + std::to_string(i) + "\r\n";  // 9 or 10 bytes a line
  TViewer v = Viewer({{"where.page", PageFile({"p1\r\n", tall})}}, 80, 5);
  ApplyKey(v, Char('f'));
  ApplyKey(v, Char('j'));
  FindAllPages(v.Index);
  ApplyKey(v, Char('='));
  // Page 2 starts at byte 7 ("p1\r\n\f\r\n"); its second row at 7 + 7.
  EXPECT_EQ(v.Message, "b\xA0jt 14/" + std::to_string(7 + 9 * 7 + 8));
  CloseViewer(v);
}

TEST(Viewer, Utf8FileIsShownAsUtf8AndEToggles) {
  // "ÁRVÍZTŰRŐ\ttükör" in UTF-8, a tab between.
  TViewer v = Viewer({{"utf8.txt", "\xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90\tt\xC3\xBCk\xC3\xB6r\n"}});
  EXPECT_EQ(v.Encoding, TEncoding::Utf8);
  EXPECT_NE(Status(v).find("  UTF-8  "), std::string::npos);
  std::vector<TScreenRow> rows = VisibleRows(v);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Glyphs, U"\u00C1RV\u00CDZT\u0170R\u0150       t\u00FCk\u00F6r");
  // Small letters find the capitals; the marks cover whole characters.
  Type(v, "/\xA1zt\xFBr\r");  // ízűr, typed as code page 852
  rows = VisibleRows(v);
  EXPECT_EQ(rows[0].Marks, std::string("\0\0\0\1\1\1\1\1\0", 9) + std::string(12, '\0'));
  ApplyKey(v, Char('e'));
  EXPECT_EQ(v.Encoding, TEncoding::Cp852);
  EXPECT_NE(Status(v).find("  852  "), std::string::npos);
  EXPECT_EQ(VisibleRows(v)[0].Glyphs.substr(0, 3), U"\u251C\u00FCR");  // the bytes as code page 852
  ApplyKey(v, Char('e'));
  EXPECT_EQ(v.Encoding, TEncoding::Utf8);
  CloseViewer(v);
  // Code page 852 letters are not valid UTF-8: the file stays 852.
  TViewer old = Viewer({{"cp852.txt", "\xA0rv\xA1z\n"}});
  EXPECT_EQ(old.Encoding, TEncoding::Cp852);
  EXPECT_EQ(VisibleRows(old)[0].Glyphs, U"\u00E1rv\u00EDz");
  CloseViewer(old);
}

// The guess reads the file's first kEncodingProbeBytes in parts, the first of
// which is the window's first read: characters across the parts' edges, a
// character cut off at the sample's end and high bytes far into the sample
// count as in one piece.
TEST(Viewer, TheEncodingIsGuessedFromTheWholeSampleReadInParts) {
  const std::string good = "\xC3\xA1";       // a UTF-8 character
  const std::string euro = "\xE2\x82\xAC";  // one of three bytes
  struct Case {
    const char* Name;
    std::size_t At;         // where the characters begin
    std::string Characters;
    TEncoding Want;
  };
  std::string sevenGood;
  for (int i = 0; i < 7; ++i) sevenGood += good;
  // A stray byte at 100, in the first part, and eight characters from just
  // before a later part's end on.
  const std::string strayThenEight = "\xE1" + std::string(3 * kFirstReadBytes - 10 - 101, 'z') + sevenGood + good;
  const std::vector<Case> cases = {
      {"one character across the first part's end", kFirstReadBytes - 1, good, TEncoding::Utf8},
      {"a three-byte one across it", kFirstReadBytes - 2, euro, TEncoding::Utf8},
      {"one across a later part's end", 5 * kFirstReadBytes - 1, good, TEncoding::Utf8},
      {"one far into the sample", kEncodingProbeBytes - 100, good, TEncoding::Utf8},
      {"seven, and one cut off by the sample's end", kEncodingProbeBytes - 14 - 1, sevenGood + euro, TEncoding::Utf8},
      {"one past the sample", kEncodingProbeBytes, good, TEncoding::Cp852},
      {"a stray byte, and enough characters for it in a later part", 100, strayThenEight, TEncoding::Utf8},
      {"code page 852 far into it", kEncodingProbeBytes - 100, "\xA0rv\xA1z", TEncoding::Cp852},
  };
  for (const Case& c : cases) {
    std::string bytes = "p1\r\n\f\r\n";
    for (int line = 0; bytes.size() < c.At; ++line) bytes += "line " + std::to_string(line) + "\r\n";
    bytes.resize(c.At, 'x');
    bytes += c.Characters + std::string(kEncodingProbeBytes, 'y');
    TViewer v = Viewer({{"late.page", bytes}});
    EXPECT_EQ(v.Encoding, c.Want) << c.Name;
    CloseViewer(v);
  }
}

}  // namespace
