// The run-time stop: clean-ups, the "Runtime error" message, the exit code.
#include "textbasics/runtimestop.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textbasics/runtimestop_sys.h"

namespace {

using TCleanup = void (*)();

// One registration: the clean-up (null in a free slot), when it came, and
// whether an ending signal may run it. A handler may read a slot at any
// moment, so each field is a lock-free atomic and the clean-up is written last.
struct TCleanupSlot {
  std::atomic<TCleanup> Cleanup{nullptr};
  std::atomic<std::uint32_t> Order{0};
  std::atomic<bool> SignalSafe{false};
};
static_assert(std::atomic<TCleanup>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

std::array<TCleanupSlot, kMaxStopCleanups> gCleanups;
std::uint32_t gLastOrder = 0;  // written by the main flow only
std::atomic<bool> gStopping{false};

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

// AddCleanup puts cleanup in a free slot; with none free it is not kept.
void AddCleanup(TCleanup cleanup, bool signalSafe) {
  for (TCleanupSlot& slot : gCleanups) {
    if (slot.Cleanup.load() != nullptr) continue;
    slot.Order.store(++gLastOrder);
    slot.SignalSafe.store(signalSafe);
    slot.Cleanup.store(cleanup);
    return;
  }
}

// TakeNewest takes the newest clean-up off the list (only a signal-safe one
// when signalSafeOnly), so that no other run gets it; null when none is left.
TCleanup TakeNewest(bool signalSafeOnly) {
  for (;;) {
    TCleanupSlot* newest = nullptr;
    for (TCleanupSlot& slot : gCleanups) {
      if (slot.Cleanup.load() == nullptr || (signalSafeOnly && !slot.SignalSafe.load())) continue;
      if (newest == nullptr || slot.Order.load() > newest->Order.load()) newest = &slot;
    }
    if (newest == nullptr) return nullptr;
    if (const TCleanup cleanup = newest->Cleanup.exchange(nullptr); cleanup != nullptr) return cleanup;
  }
}

// RunCleanups runs the clean-ups still on the list, newest first.
void RunCleanups(bool signalSafeOnly) {
  while (const TCleanup cleanup = TakeNewest(signalSafeOnly)) cleanup();
}

}  // namespace

std::string StopMessage(IoError n, const std::uint32_t* locations, int count) {
  std::string text = "Runtime error " + std::to_string(n) + " at $" +
                     HexWord(count > 0 ? locations[0] : 0) + "\r\n";
  for (int i = 0; i < count && i < 10; ++i) text += "  $" + HexWord(locations[i]) + "\r\n";
  text += "\r\n";
  return text;
}

void RegisterStopCleanup(void (*cleanup)()) { AddCleanup(cleanup, false); }

void RegisterEndCleanup(void (*cleanup)()) {
  static const bool runAtExit = std::atexit(RunEndCleanups) == 0;
  (void)runAtExit;
  AddCleanup(cleanup, true);
}

void UnregisterStopCleanup(void (*cleanup)()) {
  for (TCleanupSlot& slot : gCleanups) {
    TCleanup expected = cleanup;
    slot.Cleanup.compare_exchange_strong(expected, nullptr);
  }
}

void RunEndCleanups() { RunCleanups(true); }

namespace {

// Enough for the end's clean-ups and message; below the size that the C
// library maps on its own, so that, given back, it serves small allocations.
constexpr std::size_t kStopReserveBytes = 64 * 1024;
void* gStopReserve = nullptr;

// The message of a stop with no memory left at all.
constexpr std::string_view kBareOutOfMemoryLine = "Runtime error 203\r\n";

}  // namespace

void ReserveStopMemory() {
  if (gStopReserve == nullptr) gStopReserve = std::malloc(kStopReserveBytes);
}

void ReleaseStopMemory() {
  std::free(gStopReserve);
  gStopReserve = nullptr;
}

// A second shortage, inside the stop itself, runs only the signal-safe
// clean-ups and writes a message that needs no memory.
void StopOnOutOfMemory() {
  static bool stopping = false;
  if (!stopping) {
    stopping = true;
    ReleaseStopMemory();
    RunTimeStop(kErrOutOfMemory);
  }
  RunEndCleanups();
  (void)SysWriteAll(SysStopOutput(), kBareOutOfMemoryLine);
  std::_Exit(kErrOutOfMemory);
}

// RunTimeStop ends the program with n after its clean-ups and message.
[[noreturn]] __attribute__((noinline)) void RunTimeStop(IoError n) {
  std::array<std::uint32_t, 10> locations{};
  const int count = CodeLocations(__builtin_return_address(0), locations.data(), static_cast<int>(locations.size()));
  // A stop from inside a clean-up runs only what is left of the signal-safe ones.
  RunCleanups(gStopping.exchange(true));
  std::fflush(stdout);
  const std::string text = StopMessage(n, locations.data(), count);
  (void)SysWriteAll(SysStopOutput(), text);
  SysEndProcess(n);
}
