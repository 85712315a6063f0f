// Benchmarks of the console on the terminal backend: the processor time an idle
// key wait takes (it looks at the input every millisecond), the cost of one
// full-screen frame, and the key decoder's speed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/termframe.h"
#include "console/termkeys.h"

namespace {

// SecondsOf returns the time of clock in seconds.
double SecondsOf(clockid_t clock) {
  struct timespec ts {};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// TPtyStdio puts a fresh pseudo-terminal in place of standard input and
// output for its lifetime.
struct TPtyStdio {
  int Master = -1;
  int Slave = -1;
  int SavedIn = -1;
  int SavedOut = -1;
  TPtyStdio() {
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    openpty(&Master, &Slave, nullptr, nullptr, &ws);
    SavedIn = dup(0);
    SavedOut = dup(1);
    dup2(Slave, 0);
    dup2(Slave, 1);
  }
  ~TPtyStdio() {
    dup2(SavedIn, 0);
    dup2(SavedOut, 1);
    close(SavedIn);
    close(SavedOut);
    close(Slave);
    close(Master);
  }
};

// An idle key wait on a terminal: real time passes, processor time should not.
void BM_IdleKeyWait(benchmark::State& state) {
  TPtyStdio pty;
  StartConsole();
  double cpu = 0;
  double real = 0;
  for (auto _ : state) {
    const double cpu0 = SecondsOf(CLOCK_PROCESS_CPUTIME_ID);
    const double real0 = SecondsOf(CLOCK_MONOTONIC);
    std::uint8_t code = 0;
    benchmark::DoNotOptimize(ReadKeyCharWithin(static_cast<int>(state.range(0)), code));
    cpu += SecondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    real += SecondsOf(CLOCK_MONOTONIC) - real0;
  }
  EndConsole();
  state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / real;
}
BENCHMARK(BM_IdleKeyWait)->Arg(500)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);

// One full 80 x 25 notice frame, painted on a terminal that shows nothing known.
void BM_FullScreenFrame(benchmark::State& state) {
  std::vector<TCell> row(80, TCell{32, 0x70});
  const std::string title = "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl";
  for (std::size_t i = 0; i < title.size(); ++i) row[23 + i].Char = static_cast<std::uint8_t>(title[i]);
  TTermFrame frame;
  ResizeFrame(frame, 80, 25);
  std::size_t bytes = 0;
  for (auto _ : state) {
    ForgetFrame(frame);
    for (int r = 1; r <= 25; ++r) FrameCells(frame, 1, r, row.data(), 80);
    FrameCursor(frame, 1, 2);
    bytes += frame.Out.size();
    benchmark::DoNotOptimize(frame.Out.data());
    frame.Out.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullScreenFrame);

// The key decoder on a mix of letters, UTF-8 letters and escape sequences.
void BM_DecodeKeys(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 1000; ++i) input += "abc\xC3\xB6\x1b[A\x1b[1;5C\x1b[24~\r";
  std::vector<TKeyEvent> events;
  events.reserve(input.size());
  for (auto _ : state) {
    TTermKeyParser parser;
    events.clear();
    for (unsigned char b : input) FeedTermByte(parser, b, 0, events);
    benchmark::DoNotOptimize(events.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_DecodeKeys);

}  // namespace

BENCHMARK_MAIN();
