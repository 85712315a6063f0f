// The run-time stop: clean-ups, the "Runtime error" message, the exit code.
#include "textbasics/runtimestop.h"

#include <array>
#include <cstdio>
#include <new>
#include <string>

#include "textbasics/runtimestop_sys.h"
#include "textbasics/textfile.h"

namespace {

constexpr int kMaxCleanups = 8;
std::array<void (*)(), kMaxCleanups> cleanups{};
int cleanupCount = 0;
bool stopping = false;

// HexWord returns v as eight upper-case hexadecimal digits.
std::string HexWord(std::uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 15];
  return out;
}

// CodeLocations fills at most max code locations, innermost first: the call
// that returns to failed, then the calls that led to it; returns the count.
int CodeLocations(void* failed, std::uint32_t* locations, int max) {
  constexpr int kMaxFrames = 32;
  void* frames[kMaxFrames];
  const int depth = SysCaptureFrames(frames, kMaxFrames);
  int first = 0;
  while (first < depth && frames[first] != failed) ++first;
  if (first == depth) {
    locations[0] = SysModuleOffset(failed);
    return 1;
  }
  int count = 0;
  for (int i = first; i < depth && count < max && frames[i] != nullptr; ++i) {
    locations[count++] = SysModuleOffset(frames[i]);
  }
  return count;
}

// RunCleanups runs the registered clean-ups, newest first, once.
void RunCleanups() {
  while (cleanupCount > 0) {
    void (*cleanup)() = cleanups[static_cast<std::size_t>(--cleanupCount)];
    cleanup();
  }
}

// StopOnOutOfMemory is the allocator's last resort: a string could not grow.
void StopOnOutOfMemory() { RunTimeStop(kErrOutOfMemory); }

// Installs the out-of-memory stop before main runs.
const bool outOfMemoryStopInstalled = [] {
  std::set_new_handler(StopOnOutOfMemory);
  return true;
}();

}  // namespace

std::string StopMessage(IoError n, const std::uint32_t* locations, int count) {
  std::string text = "Runtime error " + std::to_string(n) + " at $" +
                     HexWord(count > 0 ? locations[0] : 0) + "\r\n";
  for (int i = 0; i < count && i < 10; ++i) text += "  $" + HexWord(locations[i]) + "\r\n";
  text += "\r\n";
  return text;
}

void RegisterStopCleanup(void (*cleanup)()) {
  if (cleanupCount < kMaxCleanups) cleanups[static_cast<std::size_t>(cleanupCount++)] = cleanup;
}

void UnregisterStopCleanup(void (*cleanup)()) {
  int kept = 0;
  for (int i = 0; i < cleanupCount; ++i) {
    if (cleanups[static_cast<std::size_t>(i)] != cleanup) cleanups[static_cast<std::size_t>(kept++)] = cleanups[static_cast<std::size_t>(i)];
  }
  cleanupCount = kept;
}

// RunTimeStop ends the program with n after its clean-ups and message.
[[noreturn]] __attribute__((noinline)) void RunTimeStop(IoError n) {
  std::array<std::uint32_t, 10> locations{};
  const int count = CodeLocations(__builtin_return_address(0), locations.data(), static_cast<int>(locations.size()));
  RemovePendingTextFiles();  // a name keeps what it held before the file was written
  if (!stopping) {
    stopping = true;
    RunCleanups();
  }
  std::fflush(stdout);
  const std::string text = StopMessage(n, locations.data(), count);
  (void)SysWriteAll(SysStopOutput(), text);
  SysEndProcess(n);
}
