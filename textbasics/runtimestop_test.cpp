#include "textbasics/runtimestop.h"

#include <gtest/gtest.h>

#include <regex>

#include "textbasics/testing/child.h"
#include "textbasics/textfile.h"

namespace {

void SayCleanup() { (void)!write(STDOUT_FILENO, "cleanup;", 8); }
void SayOther() { (void)!write(STDOUT_FILENO, "other;", 6); }

}  // namespace

TEST(RunTimeStop, WritesMessageAndBackTraceThenExitsWithNumber) {
  const ChildResult r = RunInChild([] { RunTimeStop(kErrWriteFailed); });
  EXPECT_EQ(r.ExitCode, kErrWriteFailed);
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
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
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
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reports a huge request itself";
#endif
  const ChildResult r = RunInChild([] {
    std::string s;
    s.reserve(static_cast<std::size_t>(1) << 62);
  });
  EXPECT_EQ(r.ExitCode, kErrOutOfMemory);
  EXPECT_EQ(r.Output.rfind("Runtime error 203 at $", 0), 0u) << r.Output;
}
