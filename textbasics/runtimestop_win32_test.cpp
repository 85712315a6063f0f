// The run-time stop on Windows, seen from a parent process: the message on
// standard output, the exit code, and code locations that lead back into the
// functions of the real call stack.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <regex>
#include <string>

#include "textbasics/runtimestop.h"
#include "textbasics/testing/child_win32.h"
#include "textbasics/testing/out_of_memory.h"
#include "textbasics/textfile.h"

namespace {

void SayCleanup() {
  DWORD n = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "cleanup;", 8, &n, nullptr);
}

void SayOther() {
  DWORD n = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "other;", 6, &n, nullptr);
}

// StopInside calls RunTimeStop from a function of its own; CallsStopInside
// calls that. Their addresses bound the first two lines of the back-trace.
[[gnu::noinline]] void StopInside(IoError n) {
  RunTimeStop(n);
}

[[gnu::noinline]] void CallsStopInside(IoError n) {
  StopInside(n);
  std::abort();  // not reached; keeps the call from becoming a jump
}

const std::map<std::string, void (*)()> childActions = {
    {"stop101", [] { RunTimeStop(kErrWriteFailed); }},
    {"stop258", [] { RunTimeStop(258); }},
    {"cleanups", [] {
       RegisterStopCleanup(SayCleanup);
       RegisterStopCleanup(SayOther);
       RegisterStopCleanup(SayCleanup);
       UnregisterStopCleanup(SayCleanup);
       RegisterStopCleanup(SayCleanup);
       RunTimeStop(kErrAccessDenied);
     }},
    {"nested", [] { CallsStopInside(7); }},
    {"close-closed", [] {
       TextFile f;
       CloseTextFile(f);
     }},
    {"out-of-memory", [] {
       std::set_new_handler(StopOnOutOfMemory);
       AskForMoreMemoryThanAnyMachineHas();
     }},
};

// RunChildAction runs the named action; returns 0 when it returns.
int RunChildAction(const std::string& name) {
  const auto action = childActions.find(name);
  if (action == childActions.end()) return 99;
  action->second();
  return 0;
}

// ModuleOffsetOf returns the offset of a function of this program in its module.
std::uint32_t ModuleOffsetOf(void (*function)(IoError)) {
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(function) - base);
}

// Locations returns the hexadecimal numbers of the message's lines, in order.
std::vector<std::uint32_t> Locations(const std::string& output) {
  std::vector<std::uint32_t> out;
  const std::regex hex("\\$([0-9A-F]{8})");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), hex); it != std::sregex_iterator(); ++it) {
    out.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
  }
  return out;
}

}  // namespace

TEST(RunTimeStopWin32, WritesMessageAndBackTraceThenExitsWithNumber) {
  const ChildResult r = RunInChild("stop101");
  EXPECT_EQ(r.ExitCode, kErrWriteFailed);
  const std::regex format(
      "Runtime error 101 at \\$([0-9A-F]{8})\r\n"
      "  \\$\\1\r\n"
      "(  \\$[0-9A-F]{8}\r\n){1,9}"
      "\r\n");
  EXPECT_TRUE(std::regex_match(r.Output, format)) << r.Output;
}

TEST(RunTimeStopWin32, ExitCodeIsTheWholeNumber) {
  EXPECT_EQ(RunInChild("stop258").ExitCode, 258);
  EXPECT_EQ(RunInChild("close-closed").ExitCode, kErrFileClosed);
}

TEST(RunTimeStopWin32, RunsCleanupsNewestFirstBeforeTheMessage) {
  const ChildResult r = RunInChild("cleanups");
  EXPECT_EQ(r.ExitCode, 5);
  EXPECT_EQ(r.Output.rfind("cleanup;other;Runtime error 5 at $", 0), 0u) << r.Output;
}

TEST(RunTimeStopWin32, LocationsLeadBackThroughTheCallers) {
  const ChildResult r = RunInChild("nested");
  ASSERT_EQ(r.Output.rfind("Runtime error 7 at $", 0), 0u) << r.Output;
  const std::vector<std::uint32_t> at = Locations(r.Output);
  ASSERT_GE(at.size(), 3u) << r.Output;
  // The call of RunTimeStop lies in StopInside, the next level in CallsStopInside:
  // each a few bytes into its function.
  const std::uint32_t inner = ModuleOffsetOf(StopInside);
  const std::uint32_t outer = ModuleOffsetOf(CallsStopInside);
  EXPECT_EQ(at[0], at[1]);
  EXPECT_GT(at[0], inner);
  EXPECT_LT(at[0], inner + 64) << r.Output;
  EXPECT_GT(at[2], outer);
  EXPECT_LT(at[2], outer + 64) << r.Output;
}

TEST(RunTimeStopWin32, OutOfMemoryStopsWith203) {
  const ChildResult r = RunInChild("out-of-memory");
  EXPECT_EQ(r.ExitCode, kErrOutOfMemory);
  EXPECT_EQ(r.Output.rfind("Runtime error 203 at $", 0), 0u) << r.Output;
}

int main(int argc, char** argv) {
  if (IsChildRun(argc, argv)) return RunChildAction(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
