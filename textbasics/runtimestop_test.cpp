/*
 * Checks how a program ends by letting a child process end that way and judging its exit code and
 * output from the parent, since RunTimeStop never returns. Clean-ups registered in a child go into
 * that process's own list, so one test's registrations do not reach the next. The clean-ups here
 * only print a word each, which makes the order they ran in readable from the output. Addresses
 * differ between builds, so expectations stop at the dollar sign or match the digits by pattern.
 */
#include "textbasics/runtimestop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <functional>
#include <regex>
#include <string>

#include "textbasics/testing/child.h"
#include "textbasics/testing/out_of_memory.h"
#include "textbasics/textfile.h"

namespace {

// Written straight to the descriptor, so the words keep their place before the stop's message,
// which also bypasses stdio. The negation uses the result, which a cast to void alone does not do
// for GCC's unused-result warning.
void SayCleanup() { (void)!write(STDOUT_FILENO, "cleanup;", 8); }
void SayOther() { (void)!write(STDOUT_FILENO, "other;", 6); }
void SayEnd() { (void)!write(STDOUT_FILENO, "end;", 4); }
void SayLastEnd() { (void)!write(STDOUT_FILENO, "last end;", 9); }

}  // namespace

TEST(RunTimeStop, WritesMessageAndBackTraceThenExitsWithNumber) {
  const ChildResult r = RunInChild([] { RunTimeStop(kErrWriteFailed); });
  EXPECT_EQ(r.ExitCode, kErrWriteFailed);
  // The back-reference demands that the first trace line repeats the location in the heading, as
  // StopMessage prints locations[0] twice. Up to nine more lines may follow, because RunTimeStop
  // collects at most ten locations.
  const std::regex format(
      "Runtime error 101 at \\$([0-9A-F]{8})\r\n"
      "  \\$\\1\r\n"
      "(  \\$[0-9A-F]{8}\r\n){0,9}"
      "\r\n");
  EXPECT_TRUE(std::regex_match(r.Output, format)) << r.Output;
}

TEST(RunTimeStop, ExitCodeIsNumberModulo256) {
  EXPECT_EQ(RunInChild([] { RunTimeStop(kErrPathNotFound); }).ExitCode, kErrPathNotFound);
  EXPECT_EQ(RunInChild([] { RunTimeStop(kErrOutOfMemory); }).ExitCode, kErrOutOfMemory);
  // POSIX passes on only the low eight bits of the status: 258 - 256 = 2.
  EXPECT_EQ(RunInChild([] { RunTimeStop(258); }).ExitCode, 2);
}

TEST(RunTimeStop, RunsCleanupsNewestFirstBeforeTheMessage) {
  const ChildResult r = RunInChild([] {
    RegisterStopCleanup(SayCleanup);
    RegisterStopCleanup(SayOther);
    RunTimeStop(kErrAccessDenied);
  });
  EXPECT_EQ(r.Output.rfind("other;cleanup;Runtime error 5 at $", 0), 0u) << r.Output;
}

TEST(RunTimeStop, UnregisteredCleanupDoesNotRun) {
  const ChildResult r = RunInChild([] {
    RegisterStopCleanup(SayCleanup);
    UnregisterStopCleanup(SayCleanup);
    RunTimeStop(kErrAccessDenied);
  });
  EXPECT_EQ(r.Output.find("cleanup;"), std::string::npos);
}

// Every way out runs the list of clean-ups: the stop all of them, an ending
// signal's handler (RunEndCleanups) and exit the signal-safe ones; each
// registration runs once, whichever way comes first.
TEST(RunTimeStop, EveryEndRunsEachCleanupOnceNewestFirst) {
  struct Row {
    const char* what;
    std::function<void()> end;
    std::string want;
  };
  const auto registerAll = [] {
    RegisterStopCleanup(SayCleanup);
    RegisterEndCleanup(SayEnd);
    RegisterStopCleanup(SayOther);
    RegisterEndCleanup(SayLastEnd);
  };
  const Row rows[] = {
      {"the stop", [] { RunTimeStop(kErrAccessDenied); }, "last end;other;end;cleanup;Runtime error 5 at $"},
      {"a signal's handler", [] { RunEndCleanups(); _exit(9); }, "last end;end;"},
      {"exit", [] { std::exit(9); }, "last end;end;"},
      {"a signal's handler, then the stop",
       [] {
         // The first call empties the two signal-safe slots, so the stop finds only the other two
         // and repeats nothing.
         RunEndCleanups();
         RunTimeStop(kErrAccessDenied);
       },
       "last end;end;other;cleanup;Runtime error 5 at $"},
      {"a signal's handler, then exit",
       [] {
         RunEndCleanups();
         std::exit(9);
       },
       "last end;end;"},
      {"the stop from inside a clean-up, which runs only the signal-safe ones left",
       [] {
         // Registered last, this clean-up runs first. Its inner stop finds gStopping already set,
         // takes only the signal-safe clean-ups and ends the process with 3, so the outer stop
         // never reaches its own message.
         RegisterStopCleanup([] { RunTimeStop(kErrPathNotFound); });
         RunTimeStop(kErrAccessDenied);
       },
       "last end;end;Runtime error 3 at $"},
  };
  for (const Row& r : rows) {
    const ChildResult result = RunInChild([&] {
      registerAll();
      r.end();
    });
    EXPECT_EQ(result.Output.substr(0, r.want.size()), r.want) << r.what;
    // A row ending in a semicolon expects no message, so its whole output must match; the prefix
    // check alone would miss a clean-up that ran twice.
    if (r.want.back() == ';') {
      EXPECT_EQ(result.Output, r.want) << r.what;
    }
  }
}

TEST(RunTimeStop, AnUnregisteredCleanupsPlaceGoesToTheNextOne) {
  const ChildResult r = RunInChild([] {
    // All eight slots are filled, and one unregistration clears them all. AddCleanup silently
    // drops a registration when no slot is free, so the two later words appear only if the places
    // were reused.
    for (int i = 0; i < kMaxStopCleanups; ++i) RegisterStopCleanup(SayCleanup);
    UnregisterStopCleanup(SayCleanup);
    RegisterStopCleanup(SayOther);
    RegisterEndCleanup(SayEnd);
    RunTimeStop(kErrAccessDenied);
  });
  EXPECT_EQ(r.Output.rfind("end;other;Runtime error 5 at $", 0), 0u) << r.Output;
}

// Each program installs its own end for memory run out in its main: none is
// in place before.
TEST(RunTimeStop, NoNewHandlerIsInstalledBeforeMain) { EXPECT_EQ(std::get_new_handler(), nullptr); }

TEST(RunTimeStop, FailedOperationStopsWithItsNumber) {
  const ChildResult r = RunInChild([] {
    TextFile f;
    CloseTextFile(f);
  });
  EXPECT_EQ(r.ExitCode, kErrFileClosed);
  EXPECT_EQ(r.Output.rfind("Runtime error 103 at $", 0), 0u);
}

TEST(RunTimeStop, LocationMapsBackToTheFailedOperation) {
  const ChildResult r = RunInChild([] {
    TextFile f;
    CloseTextFile(f);
  });
  const std::string prefix = "Runtime error 103 at $";
  ASSERT_EQ(r.Output.rfind(prefix, 0), 0u);
  const std::string location = r.Output.substr(prefix.size(), 8);
  char self[4096] = {};
  // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // The printed location is an offset in the module, one byte before the return address, so it
  // falls within the call itself. With -f the function name comes first, hence one line is read.
  const std::string command = "addr2line -f -C -e '" + std::string(self) + "' 0x" + location;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char name[512] = {};
  const bool got = fgets(name, sizeof name, pipe) != nullptr;
  pclose(pipe);
  ASSERT_TRUE(got);
  EXPECT_NE(std::string(name).find("CloseTextFile"), std::string::npos) << name;
}

TEST(RunTimeStop, OutOfMemoryStopsWith203) {
  if (!kHugeRequestReachesNewHandler) GTEST_SKIP() << "the sanitizer's allocator reports a huge request itself";
  const ChildResult r = RunInChild([] {
    // The " at $" expected below tells the normal stop from the bare line written on a second
    // shortage, which has no location.
    std::set_new_handler(StopOnOutOfMemory);
    AskForMoreMemoryThanAnyMachineHas();
  });
  EXPECT_EQ(r.ExitCode, kErrOutOfMemory);
  EXPECT_EQ(r.Output.rfind("Runtime error 203 at $", 0), 0u) << r.Output;
}
