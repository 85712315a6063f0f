// The page index on a large file: the first page must show at once, and the
// last page (End) must cost about one read of the file. The file's size is
// TOPAGE_BENCH_MB megabytes (1024 unless set).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lister/input/pageindex.h"
#include "lister/input/sourcefile.h"

namespace {

// BenchBytes returns the size of the benchmark's files.
std::uint64_t BenchBytes() {
  const char* mb = std::getenv("TOPAGE_BENCH_MB");
  return (mb != nullptr ? std::strtoull(mb, nullptr, 10) : 1024) << 20;
}

// MakeFile writes a file of about BenchBytes made of block over and over;
// returns its name.
std::string MakeFile(const char* name, const std::string& block) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += block;
  for (std::uint64_t written = 0; written < BenchBytes(); written += chunk.size()) {
    std::fwrite(chunk.data(), 1, chunk.size(), f);
  }
  std::fclose(f);
  return path;
}

// Lines returns 20 lines of 58 bytes with CR LF, and the form-feed line after
// them when paged: a page as the converter writes it.
std::string Lines(bool paged) {
  std::string block;
  for (int i = 0; i < 20; ++i) block += std::string(58, static_cast<char>('a' + i)) + "\r\n";
  if (paged) block += "\f\r\n";
  return block;
}

// PlainFile returns the name of the file without form feeds, writing it once.
const std::string& PlainFile() {
  static const std::string path = MakeFile("topage-bench-plain.txt", Lines(false));
  return path;
}

// PagedFile returns the name of the file paged by form feeds, writing it once.
const std::string& PagedFile() {
  static const std::string path = MakeFile("topage-bench-paged.page", Lines(true));
  return path;
}

// FormFeedFile returns the name of a file of nothing but form-feed lines (a
// page every two bytes), writing it once.
const std::string& FormFeedFile() {
  static const std::string path = MakeFile("topage-bench-formfeeds.page", "\f\n");
  return path;
}

// BM_ReadOnce reads the whole file through the same window size: the yardstick.
void BM_ReadOnce(benchmark::State& state) {
  std::vector<unsigned char> buffer(kWindowBytes);
  for (auto _ : state) {
    SysHandle h = -1;
    TSourceKind kind = TSourceKind::File;
    SysOpenSource(PlainFile(), h, kind);
    std::uint64_t offset = 0;
    int got = 0;
    while (SysReadAt(h, offset, buffer.data(), kWindowBytes, got) == 0 && got > 0) offset += static_cast<std::uint64_t>(got);
    SysCloseSource(h);
    benchmark::DoNotOptimize(offset);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BenchBytes()));
}

// LastPage opens path, finds every page (End) and reads the last one.
void LastPage(benchmark::State& state, const std::string& path) {
  TPageNumber pages = 0;
  std::size_t indexBytes = 0;
  for (auto _ : state) {
    TPageIndex index;
    OpenPageIndex(index, path, 24);
    pages = FindAllPages(index);
    benchmark::DoNotOptimize(ReadPageText(index, pages));
    indexBytes = index.Checkpoints.capacity() * sizeof(TCheckpoint) + index.Stretch.capacity() * sizeof(std::uint64_t);
    ClosePageIndex(index);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BenchBytes()));
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["index_bytes"] = static_cast<double>(indexBytes);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// BM_LastPagePlain, BM_LastPageFormFeeds and BM_LastPageFormFeedLines press
// End on each kind of file.
void BM_LastPagePlain(benchmark::State& state) { LastPage(state, PlainFile()); }
void BM_LastPageFormFeeds(benchmark::State& state) { LastPage(state, PagedFile()); }
void BM_LastPageFormFeedLines(benchmark::State& state) { LastPage(state, FormFeedFile()); }

// FirstPage opens path and reads its first page, as the lister does at its start.
void FirstPage(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    TPageIndex index;
    OpenPageIndex(index, path, 24);
    benchmark::DoNotOptimize(ReadPageText(index, 1));
    ClosePageIndex(index);
  }
}

// BM_FirstPagePlain and BM_FirstPageFormFeeds start the lister on each kind of file.
void BM_FirstPagePlain(benchmark::State& state) { FirstPage(state, PlainFile()); }
void BM_FirstPageFormFeeds(benchmark::State& state) { FirstPage(state, PagedFile()); }

BENCHMARK(BM_ReadOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPagePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPageFormFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPageFormFeedLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPagePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPageFormFeeds)->Unit(benchmark::kMicrosecond);

}  // namespace

// main writes the files, runs the benchmarks, then removes the files.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PlainFile();
  PagedFile();
  FormFeedFile();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(PlainFile().c_str());
  std::remove(PagedFile().c_str());
  std::remove(FormFeedFile().c_str());
  return 0;
}
