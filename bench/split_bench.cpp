// SplitOffWord on one long line: the cost must follow the words taken off,
// not the rest of the line.
#include <benchmark/benchmark.h>

#include <string>

#include "wordspages/words.h"

namespace {

// ShortWordLine returns a line of about size bytes: words of 1 to 9 letters, one blank apart.
std::string ShortWordLine(std::size_t size) {
  std::string line;
  line.reserve(size + 16);
  unsigned seed = 12345;
  while (line.size() < size) {
    seed = seed * 1103515245u + 12345u;
    line.append(1 + (seed >> 16) % 9, static_cast<char>('a' + (seed >> 8) % 26));
    line.push_back(' ');
  }
  return line;
}

// Splits a 50 MB line of short words to its end.
void BM_SplitOffWordFiftyMegabyteLine(benchmark::State& state) {
  const std::string line = ShortWordLine(50u << 20);
  std::string word, gap;
  for (auto _ : state) {
    std::string_view source = line;
    std::size_t words = 0;
    while (!source.empty()) {
      SplitOffWord(source, word, gap);
      ++words;
    }
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitOffWordFiftyMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
