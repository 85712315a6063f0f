// The finished topage as a whole process: 100 MB of prose converted with the
// answers piped in and the screen output discarded, beside fold -s -w 76 and a
// plain copy through 256-byte reads and writes, in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/prose_gen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProseSize = 100u << 20;

// TWorkspace is the folder with the prose, a copy of topage (with no lister
// beside it) and the file of answers.
struct TWorkspace {
  std::string Dir;
  std::string Prose;
  std::string Program;
  std::string Answers;
};

// MakeWorkspace generates the prose and the answers once; returns the workspace.
const TWorkspace& MakeWorkspace() {
  static TWorkspace space = [] {
    TWorkspace w;
    char pattern[] = "/tmp/program_bench.XXXXXX";
    w.Dir = mkdtemp(pattern);
    w.Prose = w.Dir + "/prose";
    w.Program = w.Dir + "/topage";
    w.Answers = w.Dir + "/answers";
    prose_gen::WriteProse(w.Prose, kProseSize);
    fs::copy_file(TOPAGE_BIN_DIR "/topage", w.Program);
    std::FILE* answers = std::fopen(w.Answers.c_str(), "wb");
    std::fputs("prose\n\n\n\n", answers);
    std::fclose(answers);
    return w;
  }();
  return space;
}

// RunWaiting runs argv in dir with standard input from in and output to out; returns the exit status.
int RunWaiting(const char* const* argv, const std::string& dir, const std::string& in, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string previous = fs::current_path();
  fs::current_path(dir);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CopyFile256 copies in to out through 256-byte reads and writes.
void CopyFile256(const std::string& in, const std::string& out) {
  const int from = open(in.c_str(), O_RDONLY);
  const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char buffer[256];
  ssize_t n;
  while ((n = read(from, buffer, sizeof buffer)) > 0) {
    if (write(to, buffer, static_cast<std::size_t>(n)) != n) break;
  }
  close(from);
  close(to);
}

std::map<std::string, double> gSecondsPerRun;

// Measure runs task once per iteration and records its mean wall time under name.
template <typename Task>
void Measure(benchmark::State& state, const std::string& name, Task task) {
  const TWorkspace& w = MakeWorkspace();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    task(w);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  gSecondsPerRun[name] = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kProseSize));
}

void BM_TopageWholeProcess(benchmark::State& state) {
  Measure(state, "topage", [&](const TWorkspace& w) {
    const char* const argv[] = {w.Program.c_str(), nullptr};
    if (RunWaiting(argv, w.Dir, w.Answers, "/dev/null") != 0) state.SkipWithError("topage failed");
  });
}

void BM_FoldWholeProcess(benchmark::State& state) {
  Measure(state, "fold", [&](const TWorkspace& w) {
    const char* const argv[] = {"fold", "-s", "-w", "76", nullptr};
    if (RunWaiting(argv, w.Dir, w.Prose, "/dev/null") != 0) state.SkipWithError("fold failed");
  });
}

void BM_Copy256(benchmark::State& state) {
  Measure(state, "copy256", [](const TWorkspace& w) { CopyFile256(w.Prose, w.Dir + "/copy"); });
}

BENCHMARK(BM_Copy256)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TopageWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FoldWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gSecondsPerRun.count("topage") && gSecondsPerRun.count("fold") && gSecondsPerRun.count("copy256")) {
    std::printf("topage whole process / fold -s -w 76: %.3f\n", gSecondsPerRun["topage"] / gSecondsPerRun["fold"]);
    std::printf("topage whole process / 256-byte copy floor: %.3f\n", gSecondsPerRun["topage"] / gSecondsPerRun["copy256"]);
  }
  fs::remove_all(MakeWorkspace().Dir);
  return 0;
}
