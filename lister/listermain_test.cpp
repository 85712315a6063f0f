// The lister's end when memory runs out, in a child process of its own.
#include "lister/listermain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "console/terminalcore.h"
#include "console/console_memory.h"
#include "textbasics/testing/child.h"
#include "textbasics/testing/out_of_memory.h"

TEST(ListerOutOfMemory, SaysSoOnStandardErrorAndEndsWith2) {
  if (!kHugeRequestReachesNewHandler) GTEST_SKIP() << "the sanitizer's allocator reports a huge request itself";
  struct Row {
    const char* locale;
    std::string line;
  };
  const Row rows[] = {
      {"C.UTF-8", "Morvelin: nincs el\xC3\xA9g mem\xC3\xB3ria\n"},
      {"C", "Morvelin: nincs el\x82g mem\xA2ria\n"},  // code page 852
  };
  for (const Row& r : rows) {
    const ChildResult result = RunInChild([&] {
      // The handler writes to standard error, so that descriptor is pointed at standard output,
      // where result.Output is taken from.
      dup2(STDOUT_FILENO, STDERR_FILENO);
      // LC_ALL comes before LC_CTYPE and LANG, so the row decides the encoding whatever
      // environment the test runs in.
      setenv("LC_ALL", r.locale, 1);
      SetUpMemoryConsole(TMemoryConsoleSetup{});
      TTerminalCore term;
      term.Start(true);
      // ListerMain is not called here, so gOutOfMemoryLine is empty and the handler composes the
      // line in its first call.
      std::set_new_handler(StopListerOutOfMemory);
      AskForMoreMemoryThanAnyMachineHas();
    });
    EXPECT_EQ(result.ExitCode, 2) << r.locale;
    EXPECT_EQ(result.Output, r.line) << r.locale;
  }
}
