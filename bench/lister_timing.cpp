// Morvelin's walks timed inside the process, with no terminal: the page
// index and the search as the lister drives them, slice by slice. Built for
// Linux and cross-built for Windows, it gives both sets of figures from the
// same code (the Windows one under Wine), each beside a plain read of the
// same file in the same run.
//
// Usage: lister_timing [MB]   (64 unless given; the files go into TMPDIR,
// or the current folder, and are removed at the end)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/prose_gen.h"
#include "lister/input/pageindex.h"
#include "lister/search/search.h"
#include "textbasics/codepage.h"

namespace {

constexpr std::uint64_t kSlice = 1u << 20;  // the lister's slice of a job
constexpr int kRounds = 3;                  // each time is the best of this many
constexpr int kLinesPerPage = 20;
constexpr std::size_t kLineWidth = 76;
constexpr std::string_view kExact = "Xilofonz\x94rej";  // with a capital, code page 852
constexpr std::string_view kSmall = "xilofonz\x94rej";  // in small letters, accented

// ProseBlock returns pages of prose in code page 852, each of kLinesPerPage
// lines with CR LF and a form-feed line; without paged, one line of words.
std::string ProseBlock(bool paged) {
  prose_gen::TWordSource source;
  std::string text;
  constexpr int kPages = 2000;
  for (int page = 0; page < kPages; ++page) {
    for (int line = 0; line < kLinesPerPage; ++line) {
      std::string row;
      for (;;) {
        const std::string_view word = prose_gen::NextWord(source);
        if (row.size() + 1 + word.size() > kLineWidth) break;
        if (!row.empty()) row += ' ';
        row += word;
      }
      text += row + (paged ? "\r\n" : " ");
    }
    if (paged) text += "\f\r\n";
  }
  return text;
}

// WriteFile writes block over and over into a file of mb megabytes; returns its name.
std::string WriteFile(const char* name, const std::string& block, std::uint64_t mb) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr ? dir : ".") + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  for (std::uint64_t left = mb << 20; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    std::fwrite(block.data(), 1, n, f);
    left -= n;
  }
  std::fclose(f);
  return path;
}

// Seconds returns the best time of kRounds runs of work.
double Seconds(const std::function<void()>& work) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto began = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  return best;
}

// ReadOnce reads the whole file through the window, as a yardstick.
void ReadOnce(const std::string& path) {
  TSource s;
  if (OpenSource(s, path) != 0) return;
  std::vector<unsigned char> buffer(kWindowBytes);
  std::uint64_t offset = 0;
  int got = 0;
  IoError e = 0;
  while (ReadSourceAt(s, offset, buffer.data(), kWindowBytes, got, e) == TSourceRead::Data && got > 0) offset += static_cast<std::uint64_t>(got);
  CloseSource(s);
}

// LastPage finds every page and reads the last, as End does.
void LastPage(const std::string& path) {
  TPageIndex index;
  OpenPageIndex(index, path, kLinesPerPage);
  while (!FindPages(index, kSlice)) {
  }
  ReadPageText(index, KnownPageCount(index));
  ClosePageIndex(index);
}

// FirstPage opens the file and reads its first page.
void FirstPage(const std::string& path) {
  TPageIndex index;
  OpenPageIndex(index, path, kLinesPerPage);
  ReadPageText(index, 1);
  ClosePageIndex(index);
}

// SearchMiss looks for typed through the whole file, forwards from the start
// or backwards from the end, slice by slice; returns true when it found nothing.
bool SearchMiss(const std::string& path, std::string_view typed, TEncoding encoding, bool backward) {
  TPageIndex index;
  OpenPageIndex(index, path, kLinesPerPage);
  const TPattern p = MakePattern(typed, encoding, false);
  std::uint64_t at = 0;
  TScanEnd end = TScanEnd::Spent;
  if (backward) {
    at = std::filesystem::file_size(path);
    while (end == TScanEnd::Spent) end = FindBytesBack(index, p.Bytes, at, kSlice, 0, p.Fold);
  } else {
    while (end == TScanEnd::Spent) end = FindBytes(index, p.Bytes, at, kSlice, UINT64_MAX, p.Fold);
  }
  ClosePageIndex(index);
  return end == TScanEnd::DataEnd;
}

void Row(const char* name, double seconds, double yardstick) {
  std::printf("| %s | %.1f | %.2f |\n", name, seconds * 1000, seconds / yardstick);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t mb = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64;
  const std::string paged = ProseBlock(true);
  const std::string page852 = WriteFile("lister-timing-852.page", paged, mb);
  const std::string pageUtf8 = WriteFile("lister-timing-utf8.page", Cp852ToUtf8(paged), mb);
  std::string feeds;
  while (feeds.size() < (1u << 20)) feeds += "\f\r\n";
  const std::string formFeeds = WriteFile("lister-timing-formfeeds.page", feeds, mb);
  const std::string oneLine = WriteFile("lister-timing-oneline.txt", ProseBlock(false), mb);

  const double read = Seconds([&] { ReadOnce(page852); });
  std::printf("%llu MB files; times in ms, and as a ratio to one read of the file through the window\n\n",
              static_cast<unsigned long long>(mb));
  std::printf("| row | ms | / read |\n|---|---|---|\n");
  Row("read the .page once", read, read);
  Row("first page, .page", Seconds([&] { FirstPage(page852); }), read);
  Row("End, .page", Seconds([&] { LastPage(page852); }), read);
  Row("End, form-feed lines only", Seconds([&] { LastPage(formFeeds); }), read);
  Row("End, one line", Seconds([&] { LastPage(oneLine); }), read);
  bool missed = true;
  struct Search {
    const char* Name;
    const std::string* Path;
    std::string_view Typed;
    TEncoding Encoding;
    bool Backward;
  };
  const Search searches[] = {
      {"search miss exact forward, .page (852)", &page852, kExact, TEncoding::Cp852, false},
      {"search miss exact backward, .page (852)", &page852, kExact, TEncoding::Cp852, true},
      {"search miss smart case forward, .page (852)", &page852, kSmall, TEncoding::Cp852, false},
      {"search miss smart case backward, .page (852)", &page852, kSmall, TEncoding::Cp852, true},
      {"search miss exact forward, .page (UTF-8)", &pageUtf8, kExact, TEncoding::Utf8, false},
      {"search miss smart case forward, .page (UTF-8)", &pageUtf8, kSmall, TEncoding::Utf8, false},
      {"search miss smart case backward, .page (UTF-8)", &pageUtf8, kSmall, TEncoding::Utf8, true},
      {"search miss exact forward, one line", &oneLine, kExact, TEncoding::Cp852, false},
  };
  for (const Search& s : searches) {
    Row(s.Name, Seconds([&] { missed &= SearchMiss(*s.Path, s.Typed, s.Encoding, s.Backward); }), read);
  }
  for (const std::string* path : {&page852, &pageUtf8, &formFeeds, &oneLine}) std::remove(path->c_str());
  if (!missed) std::printf("a search found its text: the figures are wrong\n");
  return missed ? 0 : 1;
}
