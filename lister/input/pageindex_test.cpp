#include "lister/input/pageindex.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/testing/testfiles.h"

namespace {

// PagesOf opens bytes as a file and returns the text of every page.
std::vector<std::string> PagesOf(std::string_view bytes, std::int32_t linesPerPage, bool* byFormFeeds = nullptr) {
  TPageIndex index;
  EXPECT_EQ(OpenPageIndex(index, WriteTestFile("pages.txt", bytes), linesPerPage), 0);
  if (byFormFeeds != nullptr) *byFormFeeds = index.ByFormFeeds;
  const std::int32_t count = FindAllPages(index);
  std::vector<std::string> pages;
  for (std::int32_t k = 1; k <= count; ++k) pages.push_back(ReadPageText(index, k));
  ClosePageIndex(index);
  return pages;
}

struct PageCase {
  const char* Name;
  std::string Bytes;
  std::int32_t LinesPerPage;
  bool ByFormFeeds;
  std::vector<std::string> Pages;
};

TEST(PageIndex, FindsThePagesOfEachKindOfFile) {
  const std::vector<PageCase> cases = {
      {"empty file", "", 3, false, {""}},
      {"no form feed, cut by lines", "a\nb\nc\nd\ne\n", 2, false, {"a\nb\n", "c\nd\n", "e\n"}},
      {"no form feed, exact pages", "a\nb\nc\nd\n", 2, false, {"a\nb\n", "c\nd\n"}},
      {"last line without line end", "a\nb\nc", 2, false, {"a\nb\n", "c"}},
      {"form feed at the end", "a\r\nb\r\n\f\r\n", 1, true, {"a\r\nb\r\n"}},
      {"form feed at the end without line end", "a\r\n\f", 1, true, {"a\r\n"}},
      {"two form feeds in a row", "a\r\n\f\r\n\f\r\nb\r\n", 1, true, {"a\r\n", "", "b\r\n"}},
      {"form feed first", "\f\r\na\r\n", 1, true, {"", "a\r\n"}},
      {"pages longer than the screen stay whole", "1\r\n2\r\n3\r\n\f\r\n4\r\n", 1, true, {"1\r\n2\r\n3\r\n", "4\r\n"}},
      {"form feed inside a text line", "a\fb\r\n\f \r\nc\r\n", 1, false, {"a\fb\r\n", "\f \r\n", "c\r\n"}},
      {"form feeds that make no form-feed line in a paged file", "x\r\n\f\r\na\fb\r\n\f \r\n\f\f\r\nc\f\r\n\f\r\nd",
       1, true, {"x\r\n", "a\fb\r\n\f \r\n\f\f\r\nc\f\r\n", "d"}},
      {"LF line ends", "a\nb\n\f\nc\n", 5, true, {"a\nb\n", "c\n"}},
      {"CR line ends", "a\rb\r\f\rc", 5, true, {"a\rb\r", "c"}},
      {"CR LF counts as one line end", "a\r\nb\r\nc\r\n", 1, false, {"a\r\n", "b\r\n", "c\r\n"}},
      {"LF CR is two line ends", "a\n\rb\n", 1, false, {"a\n", "\r", "b\n"}},
      {"empty lines count", "\n\n\n", 2, false, {"\n\n", "\n"}},
  };
  for (const PageCase& c : cases) {
    bool byFormFeeds = false;
    EXPECT_EQ(PagesOf(c.Bytes, c.LinesPerPage, &byFormFeeds), c.Pages) << c.Name;
    EXPECT_EQ(byFormFeeds, c.ByFormFeeds) << c.Name;
  }
}

// SimplePages returns the pages of bytes by the plain rules, read whole: a page
// ends after a form-feed line and, when the file has none, after linesPerPage
// lines; the closing form-feed line is not part of the page's text.
std::vector<std::string> SimplePages(const std::string& bytes, std::int32_t linesPerPage) {
  struct Line {
    std::size_t Start, Next;
    bool FormFeed;
  };
  std::vector<Line> lines;
  for (std::size_t s = 0; s < bytes.size();) {
    std::size_t e = bytes.find_first_of("\r\n", s);
    std::size_t next = e == std::string::npos ? bytes.size() : e + 1;
    if (e != std::string::npos && bytes[e] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    if (e == std::string::npos) e = bytes.size();
    lines.push_back({s, next, e == s + 1 && bytes[s] == '\f'});
    s = next;
  }
  bool byFormFeeds = false;
  for (const Line& l : lines) byFormFeeds |= l.FormFeed;
  std::vector<std::string> pages;
  std::size_t start = 0;
  std::int32_t count = 0;
  for (const Line& l : lines) {
    const bool closes = l.FormFeed || (!byFormFeeds && ++count == linesPerPage);
    if (!closes) continue;
    pages.push_back(bytes.substr(start, (l.FormFeed ? l.Start : l.Next) - start));
    start = l.Next;
    count = 0;
  }
  if (start < bytes.size() || pages.empty()) pages.push_back(bytes.substr(start));
  return pages;
}

TEST(PageIndex, AgreesWithASimpleReadingAcrossTheReadWindow) {
  // Random files a little longer than one read window, with and without
  // form-feed lines, short lines and long ones.
  std::mt19937 random(12345);
  const std::vector<std::string> alphabets = {"aaaa\n\r\f ", "aaaaaaaaaaaaaaaaaaaa\r\n", "aaaaa\n\f", "a\r\n\f\f"};
  for (int round = 0; round < 12; ++round) {
    const std::string& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
    std::string bytes(kWindowBytes + 3000 + round * 7, 'a');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    const std::int32_t linesPerPage = 1 + static_cast<std::int32_t>(random() % 40);
    EXPECT_EQ(PagesOf(bytes, linesPerPage), SimplePages(bytes, linesPerPage)) << "round " << round;
  }
}

TEST(PageIndex, CrLfAcrossTheReadWindowIsOneLineEnd) {
  std::string bytes(kWindowBytes - 1, 'x');
  bytes += "\r\nb\r\n";
  const auto pages = PagesOf(bytes, 1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), static_cast<std::size_t>(kWindowBytes + 1));
  EXPECT_EQ(pages[1], "b\r\n");
}

TEST(PageIndex, FormFeedLineOnTheWindowEdgeEndsAPage) {
  // The form-feed line starts on the window's last byte; the probe must see it.
  std::string bytes(kWindowBytes - 2, 'x');
  bytes += "\n\f\nb\n";
  const auto pages = PagesOf(bytes, 1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], "b\n");
}

TEST(PageIndex, LongPagesAreCutAtALineEndAndLongLinesAtTheLimit) {
  const std::string line(1000, 'y');
  std::string bytes = "\f\n";  // paged by form feeds
  std::string tall;
  while (tall.size() <= kMaxPageBytes) tall += line + "\n";
  bytes += tall;
  bytes += "\f\n";
  bytes += std::string(kMaxPageBytes + 10, 'z');
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("long.txt", bytes), 24), 0);
  EXPECT_TRUE(index.ByFormFeeds);
  const std::int32_t count = FindAllPages(index);
  ASSERT_EQ(count, 5);
  const std::string tallFirst = ReadPageText(index, 2);
  EXPECT_LE(tallFirst.size(), kMaxPageBytes);
  EXPECT_EQ(tallFirst.size() % (line.size() + 1), 0u);  // whole lines only
  EXPECT_EQ(tallFirst + ReadPageText(index, 3), tall);
  EXPECT_EQ(ReadPageText(index, 4).size(), kMaxPageBytes);
  EXPECT_EQ(ReadPageText(index, 5), std::string(10, 'z'));
  ClosePageIndex(index);
}

TEST(PageIndex, FormFeedFarIntoAPlainFileStillEndsAPage) {
  std::string bytes;
  while (bytes.size() <= kFormFeedProbeBytes) bytes += "line\n";
  const std::size_t lines = bytes.size() / 5;
  bytes += "\f\nlast\n";
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("far.txt", bytes), 1000), 0);
  EXPECT_FALSE(index.ByFormFeeds);
  const std::int32_t count = FindAllPages(index);
  const std::int32_t cutPages = static_cast<std::int32_t>((lines + 999) / 1000);
  ASSERT_EQ(count, cutPages + 1);
  EXPECT_EQ(ReadPageText(index, count), "last\n");
  ClosePageIndex(index);
}

TEST(PageIndex, FindsPagesOnlyAsFarAsAsked) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\n";
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("lazy.txt", bytes), 10), 0);
  EXPECT_EQ(KnownPageCount(index), 1);
  EXPECT_TRUE(FindPage(index, 3));
  EXPECT_EQ(KnownPageCount(index), 3);
  EXPECT_FALSE(index.Complete);
  EXPECT_EQ(ReadPageText(index, 3).substr(0, 8), "line 20\n");
  EXPECT_FALSE(FindPage(index, 11));
  EXPECT_TRUE(index.Complete);
  EXPECT_EQ(KnownPageCount(index), 10);
  ClosePageIndex(index);
}

TEST(PageIndex, NewPageLengthRecutsAndPageHoldingFindsTheSamePlace) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\n";
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("recut.txt", bytes), 10), 0);
  ASSERT_TRUE(FindPage(index, 5));
  const std::uint64_t offset = PageStart(index, 5);  // line 40
  EXPECT_TRUE(SetLinesPerPage(index, 7));
  EXPECT_EQ(KnownPageCount(index), 1);
  const std::int32_t k = PageHolding(index, offset);
  EXPECT_EQ(k, 6);  // lines 35 to 41
  EXPECT_EQ(ReadPageText(index, k).substr(0, 8), "line 35\n");
  EXPECT_EQ(PageHolding(index, bytes.size() + 100), 15);
  EXPECT_FALSE(SetLinesPerPage(index, 7));
  ClosePageIndex(index);
}

TEST(PageIndex, FormFeedPagesIgnoreTheScreenHeight) {
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("ff.txt", "a\nb\n\f\nc\n"), 1), 0);
  EXPECT_EQ(FindAllPages(index), 2);
  EXPECT_FALSE(SetLinesPerPage(index, 5));
  EXPECT_EQ(KnownPageCount(index), 2);
  ClosePageIndex(index);
}

TEST(PageIndex, FindPagesStopsAfterItsBudget) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "0123456789\n";
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("budget.txt", bytes), 10), 0);
  EXPECT_FALSE(FindPages(index, 500));
  EXPECT_EQ(KnownPageCount(index), 6);  // five pages of 110 bytes walked
  EXPECT_TRUE(FindPages(index, 1u << 20));
  EXPECT_EQ(KnownPageCount(index), 100);
  ClosePageIndex(index);
}

TEST(PageIndex, CheckpointsStaySparseAndEveryPageIsFoundAgain) {
  // Many tiny pages (the page rule sets checkpoints) and a few tall ones
  // (the byte rule does): each page found from its checkpoint is the page
  // a plain reading gives.
  std::string bytes;
  for (int k = 0; k < 5000; ++k) bytes += "p" + std::to_string(k) + "\n\f\n";
  for (int k = 0; k < 6; ++k) bytes += std::string(400000, static_cast<char>('a' + k)) + "\n\f\n";
  for (int k = 0; k < 3000; ++k) bytes += "\f\n";
  const std::vector<std::string> simple = SimplePages(bytes, 24);
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("sparse.page", bytes), 24), 0);
  ASSERT_EQ(FindAllPages(index), static_cast<TPageNumber>(simple.size()));
  EXPECT_LE(index.Checkpoints.size(), simple.size() / kCheckpointPages + bytes.size() / kCheckpointBytes + 2);
  EXPECT_LE(index.Stretch.size(), static_cast<std::size_t>(kCheckpointPages) + 1);
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    const TPageNumber k = 1 + static_cast<TPageNumber>(random() % simple.size());
    ASSERT_EQ(ReadPageText(index, k), simple[static_cast<std::size_t>(k - 1)]) << "page " << k;
  }
  for (TPageNumber k = static_cast<TPageNumber>(simple.size()); k >= 1; --k) {
    ASSERT_EQ(ReadPageText(index, k), simple[static_cast<std::size_t>(k - 1)]) << "page " << k << " going back";
  }
  EXPECT_LE(index.Stretch.size(), static_cast<std::size_t>(kCheckpointPages) + 1);
  EXPECT_EQ(PageHolding(index, bytes.size() - 1), static_cast<TPageNumber>(simple.size()));
  ClosePageIndex(index);
}

TEST(PageIndex, AWalkOnAfterALookBackKeepsEachPageInItsPlace) {
  // A look back to an early page leaves the stretch there; walking on from
  // the last page found must not add the new starts to that early stretch.
  // Pages cut by lines and pages closed by form feeds, past a checkpoint.
  std::string byLines, byFormFeeds;
  for (int k = 1; k <= 1100; ++k) {
    byLines += "page " + std::to_string(k) + " a\npage " + std::to_string(k) + " b\n";
    byFormFeeds += "page " + std::to_string(k) + "\r\n\f\r\n";
  }
  for (const std::string& bytes : {byLines, byFormFeeds}) {
    const std::vector<std::string> simple = SimplePages(bytes, 2);
    ASSERT_EQ(simple.size(), 1100u);
    TPageIndex index;
    ASSERT_EQ(OpenPageIndex(index, WriteTestFile("lookback.txt", bytes), 2), 0);
    ASSERT_TRUE(FindPage(index, 1050));
    EXPECT_EQ(ReadPageText(index, 5), simple[4]);
    ASSERT_TRUE(FindPage(index, 1060));
    for (const TPageNumber k : {6, 7, 5, 1050, 1051, 1060, 1061}) {
      EXPECT_EQ(ReadPageText(index, k), simple[static_cast<std::size_t>(k - 1)]) << "page " << k;
    }
    ClosePageIndex(index);
  }
}

TEST(PageIndex, FormFeedPagesFoundManyAtOnceAgreeWithASimpleReading) {
  // Files paged by form feeds over several read windows: dense form-feed
  // lines, lines of form feeds that are none, LF, CR and CR LF, and a page
  // that passes the window. Every page is the one a plain reading gives,
  // walking to every page asked for finds no page past it, and the pages
  // are found again from their checkpoints.
  std::mt19937 random(2022);
  const std::vector<std::string> pieces = {"\f\r\n", "\f\n", "\f\r", "\r\n", "\n", "\r", "\f", "ab", "\f\f\n", " \f\n"};
  for (int round = 0; round < 6; ++round) {
    std::string bytes = "x\n\f\n";
    const std::size_t size = 3 * kWindowBytes + static_cast<std::size_t>(random() % 1000);
    while (bytes.size() < size) {
      if (random() % 200000 == 0) bytes += std::string(kWindowBytes + 100, 'y');
      bytes += pieces[random() % pieces.size()];
    }
    const std::vector<std::string> simple = SimplePages(bytes, 24);
    ASSERT_EQ(PagesOf(bytes, 24), simple) << "round " << round;
    TPageIndex index;
    ASSERT_EQ(OpenPageIndex(index, WriteTestFile("many.page", bytes), 24), 0);
    const auto count = static_cast<TPageNumber>(simple.size());
    for (TPageNumber k = 1; k < count; k += 1 + static_cast<TPageNumber>(random() % 5000)) {
      ASSERT_TRUE(FindPage(index, k));
      ASSERT_EQ(KnownPageCount(index), k) << "round " << round;
      ASSERT_EQ(ReadPageText(index, k), simple[static_cast<std::size_t>(k - 1)]) << "round " << round << " page " << k;
    }
    for (int look = 0; look < 200; ++look) {
      const TPageNumber k = 1 + static_cast<TPageNumber>(random() % simple.size());
      ASSERT_EQ(ReadPageText(index, k), simple[static_cast<std::size_t>(k - 1)]) << "round " << round << " page " << k;
    }
    EXPECT_EQ(FindAllPages(index), count);
    ClosePageIndex(index);
  }
}

// SmallAscii makes ASCII capitals small, as a search that ignores case does.
void SmallAscii(char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = static_cast<char>(bytes[i] + ('a' - 'A'));
  }
}

// SmallAsciiTable returns SmallAscii as a table.
const unsigned char* SmallAsciiTable() {
  static const std::string table = [] {
    std::string t(256, '\0');
    for (int b = 0; b < 256; ++b) t[b] = static_cast<char>(b);
    SmallAscii(t.data(), t.size());
    return t;
  }();
  return reinterpret_cast<const unsigned char*>(table.data());
}

// Scan returns every match's offset that FindBytes (or FindBytesBack) finds
// from one end of the input to the other, in small slices.
std::vector<std::uint64_t> Scan(TPageIndex& index, std::string_view pattern, bool back, TByteFold fold,
                                std::uint64_t from, std::uint64_t bound) {
  constexpr std::uint64_t kSlice = 1000;
  std::vector<std::uint64_t> found;
  std::uint64_t at = from;
  for (int steps = 0; steps < 100000; ++steps) {
    const TScanEnd end = back ? FindBytesBack(index, pattern, at, kSlice, bound, fold)
                              : FindBytes(index, pattern, at, kSlice, bound, fold);
    if (end == TScanEnd::DataEnd) return found;
    if (end != TScanEnd::Found) continue;
    found.push_back(at);
    at = back ? at + pattern.size() - 1 : at + 1;
  }
  ADD_FAILURE() << "the scan does not end";
  return found;
}

TEST(PageIndex, FindBytesFindsEveryMatchBothWaysAcrossTheReadWindows) {
  std::string bytes(3 * kWindowBytes, 'x');
  const std::uint64_t window = kWindowBytes;
  const std::vector<std::uint64_t> exact = {0, 10, window - 1, 2 * window - 2, 3 * window - 3};
  const std::vector<std::uint64_t> capitals = {window + 5, 2 * window + 7};
  for (std::uint64_t at : exact) bytes.replace(at, 3, "abc");
  for (std::uint64_t at : capitals) bytes.replace(at, 3, "aBC");
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("scan.txt", bytes), 20), 0);
  std::vector<std::uint64_t> any = exact;
  any.insert(any.end(), capitals.begin(), capitals.end());
  std::sort(any.begin(), any.end());
  struct Case {
    TByteFold Fold;
    std::vector<std::uint64_t> Want;
  };
  const Case cases[] = {{{}, exact}, {{nullptr, SmallAscii}, any}, {{SmallAsciiTable(), nullptr}, any}};
  for (const Case& c : cases) {
    EXPECT_EQ(Scan(index, "abc", false, c.Fold, 0, UINT64_MAX), c.Want);
    const std::vector<std::uint64_t> back(c.Want.rbegin(), c.Want.rend());
    EXPECT_EQ(Scan(index, "abc", true, c.Fold, bytes.size(), 0), back);
  }
  // A limit ends the forward scan: matches start before it; a floor the
  // backward one: matches start at or after it.
  EXPECT_EQ(Scan(index, "abc", false, {}, 5, window), (std::vector<std::uint64_t>{10, window - 1}));
  EXPECT_EQ(Scan(index, "abc", true, {}, window + 2, 10), (std::vector<std::uint64_t>{window - 1, 10}));
  ClosePageIndex(index);
}

TEST(PageIndex, InputBytesAreReadAcrossTheReadWindowsAndLeaveTheWindowAlone) {
  std::string bytes;
  for (int i = 0; bytes.size() < 2 * kWindowBytes + 1000; ++i) bytes += "line " + std::to_string(i) + "\n";
  // Opened on a file whose first page a form-feed line closes, the window
  // holds the file's first read: what it holds is not read again, and
  // finding the first pages reads no more.
  const std::string paged = "one\n\f\ntwo\n\f\n" + bytes;
  TPageIndex pagedIndex;
  ASSERT_EQ(OpenPageIndex(pagedIndex, WriteTestFile("start.page", paged), 5), 0);
  ASSERT_EQ(ReadPageText(pagedIndex, 1), "one\n");
  ASSERT_EQ(ReadPageText(pagedIndex, 2), "two\n");
  EXPECT_EQ(pagedIndex.Source.Length, kFirstReadBytes) << "the first pages were read with more";
  std::string read;
  EXPECT_EQ(InputBytes(pagedIndex, 0, 100, read), paged.substr(0, 100));
  EXPECT_EQ(InputBytes(pagedIndex, kFirstReadBytes - 100, 100, read), paged.substr(kFirstReadBytes - 100, 100));
  EXPECT_TRUE(read.empty()) << "read again although the window held it";
  EXPECT_EQ(InputBytes(pagedIndex, kFirstReadBytes - 100, 101, read), paged.substr(kFirstReadBytes - 100, 101));
  EXPECT_EQ(read.size(), 101u) << "a part of the bytes asked for lay past the window";
  ClosePageIndex(pagedIndex);
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, WriteTestFile("start.txt", bytes), 5), 0);
  const std::string page2 = ReadPageText(index, 2);
  // Compared as sizes and then whole: a diff of two half-megabyte texts would take minutes.
  const std::size_t count = 2 * kWindowBytes + 10;
  const std::string start(InputBytes(index, 0, count, read));
  EXPECT_EQ(start.size(), count);
  EXPECT_TRUE(start == bytes.substr(0, count));
  const std::string whole(InputBytes(index, 0, bytes.size() + 5, read));
  EXPECT_EQ(whole.size(), bytes.size()) << "a file shorter than asked for comes whole";
  EXPECT_TRUE(whole == bytes);
  EXPECT_EQ(InputBytes(index, 0, 0, read), "");
  EXPECT_EQ(InputBytes(index, bytes.size() - 3, 10, read), bytes.substr(bytes.size() - 3));
  EXPECT_EQ(InputBytes(index, bytes.size() + 3, 10, read), "");
  // With the window moved on, the start is read beside it.
  const TPageNumber farPage = PageHolding(index, kWindowBytes + kWindowBytes / 2);
  const std::string far = ReadPageText(index, farPage);
  ASSERT_FALSE(far.empty());
  EXPECT_EQ(InputBytes(index, 0, 100, read), bytes.substr(0, 100));
  EXPECT_EQ(ReadPageText(index, farPage), far);
  EXPECT_EQ(ReadPageText(index, 2), page2);
  EXPECT_FALSE(IsStream(index));
  EXPECT_EQ(KeptBytes(index), 0u);
  EXPECT_EQ(ReadError(index), 0);
  ClosePageIndex(index);
}

TEST(PageIndex, MissingFileIsReported) {
  TPageIndex index;
  EXPECT_EQ(OpenPageIndex(index, TestFilePath("no such file"), 24), 2);
  EXPECT_EQ(index.Source.Input.Handle, -1);
}

TEST(SplitLines, CutsAtEveryLineEnd) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines("a"), V{"a"});
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("\n\r\n"), (V{"", ""}));
  EXPECT_EQ(SplitLines(std::string_view("x\0y\n", 4)), V{std::string_view("x\0y", 3)});
}

}  // namespace
