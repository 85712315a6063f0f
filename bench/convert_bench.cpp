// The paging conversion, file to file, on 100 MB of prose, on a 20 MB single
// line of words, on a 20 MB line of blanks and on "#12" followed by 20 MB of
// blanks (a line that stays a possible page marker to its end), against the floor of its 256-byte buffers (a plain copy through 256-byte
// read() and write() calls on the same file), against a line-by-line copy
// through the text files, and against fold -s -w 76; then the conversion's peak
// memory, measured in a fresh child process. Each ratio uses the best of the
// iterations, which is the least disturbed by other work on the machine.
//   convert_bench [benchmark flags]     TMPDIR chooses where the inputs are made
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert.h"
#include "bench/prose_gen.h"

extern char** environ;

namespace {

constexpr std::size_t kProseBytes = 100'000'000;
constexpr std::size_t kLineBytes = 20'000'000;
constexpr double kCopyRatioTarget = 1.25;
// A line of blanks, or a marker with blanks, costs at most this many times
// the conversion's time per byte of prose.
constexpr double kPerByteToProseTarget = 2.0;
// A line of blanks, or a marker with blanks, is never held whole: the peak
// memory of a process converting one stays within this, however long the line.
constexpr double kBlankPeakMB = 16.0;
constexpr std::string_view kPeakChildFlag = "--peak-memory-child";

// TInput is one generated input file.
struct TInput {
  std::string Name;
  std::string Path;
  std::size_t Bytes;
};

std::string gWorkFolder;
std::map<std::string, double> gBestSeconds;     // elapsed, by "task/input"
std::map<std::string, double> gBestCpuSeconds;  // user and system, by "task/input"

// ConvertFile converts the text file in into the paged file out.
void ConvertFile(const std::string& in, const std::string& out) {
  TextFile inFile, outFile;
  if (!OpenTextForReading(inFile, in)) std::abort();
  CreateTextForWriting(outFile, out);
  TConversion state;
  ConvertToPages(inFile, outFile, state);
  CloseTextFile(inFile);
  CloseTextFile(outFile);
}

// CopyLines copies in to out line by line through the text files, without
// converting: what the text files alone cost.
void CopyLines(const std::string& in, const std::string& out) {
  TextFile inFile, outFile;
  if (!OpenTextForReading(inFile, in)) std::abort();
  CreateTextForWriting(outFile, out);
  std::string line;
  while (!TextAtEnd(inFile)) {
    ReadTextLine(inFile, line);
    WriteTextLine(outFile, line);
  }
  CloseTextFile(inFile);
  CloseTextFile(outFile);
}

// CopyFile256 copies in to out through read() and write() calls of 256 bytes.
void CopyFile256(const std::string& in, const std::string& out) {
  const int from = open(in.c_str(), O_RDONLY);
  const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (from < 0 || to < 0) std::abort();
  char buffer[256];
  ssize_t got;
  while ((got = read(from, buffer, sizeof buffer)) > 0) {
    if (write(to, buffer, static_cast<std::size_t>(got)) != got) std::abort();
  }
  close(from);
  close(to);
}

// SpawnWaiting runs argv with standard input from in (unless empty) and standard
// output to out and waits for it; aborts when it fails.
void SpawnWaiting(const char* const* argv, const std::string& in, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// FoldFile runs fold -s -w 76 from in to out.
void FoldFile(const std::string& in, const std::string& out) {
  const char* const argv[] = {"fold", "-s", "-w", "76", nullptr};
  SpawnWaiting(argv, in, out);
}

// PeakResidentKB returns this process's largest resident size so far in KB
// (VmHWM), or 0 when the system does not tell it.
long PeakResidentKB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

// PeakMemoryMB returns the largest resident size, in MB, of a fresh process
// that converts in to out. The child reports its own peak: the resource use
// that wait4 gives would count the parent's memory from before the exec.
double PeakMemoryMB(const std::string& in, const std::string& out) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string flag(kPeakChildFlag);
  const std::string report = gWorkFolder + "/peak.txt";
  const char* const argv[] = {self.c_str(), flag.c_str(), in.c_str(), out.c_str(), nullptr};
  SpawnWaiting(argv, "", report);
  long kb = 0;
  if (std::FILE* f = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(f, "%ld", &kb) != 1) kb = 0;
    std::fclose(f);
  }
  return static_cast<double>(kb) * 1024.0 / 1e6;
}

// CpuSeconds returns the processor time, user and system, that this process
// and its waited-for children have used so far.
double CpuSeconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage use{};
    getrusage(who, &use);
    total += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
             static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

// KeepBest stores seconds under key when it is the shortest so far.
void KeepBest(std::map<std::string, double>& best, const std::string& key, double seconds) {
  const auto found = best.find(key);
  if (found == best.end() || seconds < found->second) best[key] = seconds;
}

// TimeOnce runs work on input once and keeps its elapsed and processor times
// when they are the best of task so far; returns the elapsed seconds.
double TimeOnce(const std::string& task, const TInput& input,
                void (*work)(const std::string&, const std::string&)) {
  const std::string out = gWorkFolder + "/" + task + "-" + input.Name + ".out";
  const std::string key = task + "/" + input.Name;
  sync();  // the written data of the task before is on disk and costs this one nothing
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work(input.Path, out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  KeepBest(gBestSeconds, key, seconds);
  KeepBest(gBestCpuSeconds, key, CpuSeconds() - cpuStart);
  std::filesystem::remove(out);
  return seconds;
}

// TTask is one of the timed tasks: its name and what it does from input to output.
struct TTask {
  const char* task;
  void (*work)(const std::string&, const std::string&);
};

constexpr TTask kTasks[] = {
    {"convert", ConvertFile}, {"copy256", CopyFile256}, {"textlines", CopyLines}, {"fold", FoldFile}};

// RunRounds runs the conversion, the 256-byte copy, the line-by-line copy and
// fold on input in turn, once per iteration, in an order that rotates from
// round to round; the iteration's time is the conversion's.
void RunRounds(benchmark::State& state, const TInput& input) {
  constexpr std::size_t count = std::size(kTasks);
  std::size_t round = 0;
  for (auto _ : state) {
    double convertSeconds = 0;
    for (std::size_t k = 0; k < count; ++k) {  // each round starts one task later
      const TTask& t = kTasks[(round + k) % count];
      const double seconds = TimeOnce(t.task, input, t.work);
      if (std::string_view(t.task) == "convert") convertSeconds = seconds;
    }
    ++round;
    state.SetIterationTime(convertSeconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.Bytes));
}

// WriteBlankLine writes start and then count blanks, with no line end, as the
// file path; returns false when it cannot.
bool WriteBlankLine(const std::string& path, std::string_view start, std::size_t count) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const std::string blanks(1 << 16, ' ');
  bool ok = std::fwrite(start.data(), 1, start.size(), f) == start.size();
  for (std::size_t left = count; ok && left > 0;) {
    const std::size_t n = left < blanks.size() ? left : blanks.size();
    ok = std::fwrite(blanks.data(), 1, n, f) == n;
    left -= n;
  }
  return std::fclose(f) == 0 && ok;
}

// MakeInputs generates the inputs in a new folder; returns them.
std::vector<TInput> MakeInputs() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/convert_bench_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  gWorkFolder = pattern;
  std::vector<TInput> inputs = {{"prose", gWorkFolder + "/prose.txt", kProseBytes},
                                {"line", gWorkFolder + "/line.txt", kLineBytes},
                                {"blanks", gWorkFolder + "/blanks.txt", kLineBytes},
                                {"marker", gWorkFolder + "/marker.txt", kLineBytes + 3}};
  if (!prose_gen::WriteProse(inputs[0].Path, kProseBytes) || !prose_gen::WriteSingleLine(inputs[1].Path, kLineBytes) ||
      !WriteBlankLine(inputs[2].Path, "", kLineBytes) || !WriteBlankLine(inputs[3].Path, "#12", kLineBytes)) {
    std::abort();
  }
  return inputs;
}

// Ratio returns the best time of task a over that of task b on input, from times.
double Ratio(const std::map<std::string, double>& times, const std::string& a, const std::string& b,
             const std::string& input) {
  return times.at(a + "/" + input) / times.at(b + "/" + input);
}

// PrintRatios prints, per input, the elapsed and the processor time ratio of
// task a to task b, and whether each meets target when target is not 0.
void PrintRatios(const std::vector<TInput>& inputs, const char* title, const std::string& a, const std::string& b,
                 double target) {
  std::printf("%s\n", title);
  for (const TInput& input : inputs) {
    const double wall = Ratio(gBestSeconds, a, b, input.Name);
    const double cpu = Ratio(gBestCpuSeconds, a, b, input.Name);
    if (target == 0) {
      std::printf("  %-6s elapsed %.3f   processor %.3f\n", input.Name.c_str(), wall, cpu);
    } else {
      std::printf("  %-6s elapsed %.3f %-6s   processor %.3f %s\n", input.Name.c_str(), wall,
                  wall <= target ? "met" : "MISSED", cpu, cpu <= target ? "met" : "MISSED");
    }
  }
}

// PrintSummary prints the ratios to the copies and to fold, and the peak memory.
void PrintSummary(const std::vector<TInput>& inputs) {
  std::printf("\nBest of the iterations; processor time is user plus system time, which\n"
              "other work on the machine disturbs less than elapsed time.\n");
  std::printf("best times in ms, elapsed / processor:\n");
  for (const TInput& input : inputs) {
    std::printf("  %-6s", input.Name.c_str());
    for (const TTask& t : kTasks) {
      const std::string key = std::string(t.task) + "/" + input.Name;
      std::printf("  %s %.1f / %.1f", t.task, gBestSeconds.at(key) * 1e3, gBestCpuSeconds.at(key) * 1e3);
    }
    std::printf("\n");
  }
  PrintRatios(inputs, "conversion / 256-byte copy (target <= 1.25):", "convert", "copy256", kCopyRatioTarget);
  PrintRatios(inputs, "text files alone, line by line / 256-byte copy (for information):", "textlines", "copy256", 0);
  PrintRatios(inputs, "conversion / text files alone (for information):", "convert", "textlines", 0);
  PrintRatios(inputs, "conversion / fold -s -w 76 (for information):", "convert", "fold", 0);
  std::printf("conversion time per byte, against prose (target for blank lines <= %.1f):\n", kPerByteToProseTarget);
  const double prosePerByte = gBestSeconds.at("convert/prose") / static_cast<double>(inputs[0].Bytes);
  for (const TInput& input : inputs) {
    const double perByte = gBestSeconds.at("convert/" + input.Name) / static_cast<double>(input.Bytes);
    const bool blank = input.Name == "blanks" || input.Name == "marker";
    std::printf("  %-6s %.2f ns/byte   %.2f x prose%s\n", input.Name.c_str(), perByte * 1e9, perByte / prosePerByte,
                blank ? (perByte / prosePerByte <= kPerByteToProseTarget ? "  met" : "  MISSED") : "");
  }
  std::printf("peak memory of a process converting the input (target for blank lines <= %.0f MB):\n", kBlankPeakMB);
  for (const TInput& input : inputs) {
    const double peak = PeakMemoryMB(input.Path, gWorkFolder + "/peak.out");
    const double bound = 3.0 * static_cast<double>(input.Bytes) / 1e6 + 16.0;
    const bool blank = input.Name == "blanks" || input.Name == "marker";
    std::printf("  %-6s %.1f MB (input %.0f MB; 3 x input + 16 MB = %.0f MB)%s\n", input.Name.c_str(), peak,
                static_cast<double>(input.Bytes) / 1e6, bound,
                input.Name == "line" ? (peak < bound ? "  met" : "  MISSED")
                : blank              ? (peak <= kBlankPeakMB ? "  met" : "  MISSED")
                                     : "");
  }
}

}  // namespace

// main runs the benchmarks and prints the summary; started with the peak-memory
// flag, it only converts its two file arguments.
int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == kPeakChildFlag) {
    ConvertFile(argv[2], argv[3]);
    std::printf("%ld\n", PeakResidentKB());
    return 0;
  }
  const std::vector<TInput> inputs = MakeInputs();
  for (const TInput& input : inputs) {
    // The tasks take turns within each round, so that a change in the load of
    // the machine falls on all of them alike; the best round of each counts.
    benchmark::RegisterBenchmark(("rounds/" + input.Name).c_str(),
                                 [&input](benchmark::State& state) { RunRounds(state, input); })
        ->UseManualTime()
        ->Iterations(input.Name == "prose" ? 9 : input.Name == "line" ? 25 : 5)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gBestSeconds.size() == std::size(kTasks) * inputs.size()) PrintSummary(inputs);
  std::filesystem::remove_all(gWorkFolder);
  return 0;
}
