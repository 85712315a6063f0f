/*
 * Runs ParseCommandLine over two tables of argument lists and compares fields of the TCommandLine
 * it returns with the expected ones. The first table checks names, the start page, -i and the
 * arguments that end the reading; the second checks -R and -S, which the first leaves out. A
 * failed EXPECT_EQ does not stop the loop, so the message carries the row's arguments to tell
 * which row it was.
 */
#include "lister/cmdline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SortsOptionsFromNames) {
  struct Case {
    Args In;
    TCommandAction Action;
    Args Names;
    std::int64_t StartPage;
    bool IgnoreCase;
    std::string Refused;
  };
  // The digits are checked before the length, so the long number ending in x is refused and the
  // page stays 1. Leading zeros go before the digits are counted: +00000000000000000000007 gives
  // 7, while +1234567890123456789 has 19 digits, one over the limit, and gives eighteen nines.
  // Names read before --help are kept, and the -z after it is not reached.
  const std::vector<Case> cases = {
      {{}, TCommandAction::List, {}, 1, false, ""},
      {{"a.page", "b"}, TCommandAction::List, {"a.page", "b"}, 1, false, ""},
      {{"-"}, TCommandAction::List, {"-"}, 1, false, ""},
      {{"-i", "+12", "x"}, TCommandAction::List, {"x"}, 12, true, ""},
      {{"x", "-i"}, TCommandAction::List, {"x"}, 1, true, ""},
      {{"--", "-i", "+3", "--help", "-"}, TCommandAction::List, {"-i", "+3", "--help", "-"}, 1, false, ""},
      {{"", "x"}, TCommandAction::List, {"", "x"}, 1, false, ""},
      {{"x", "--help", "-z"}, TCommandAction::Help, {"x"}, 1, false, ""},
      {{"--version"}, TCommandAction::Version, {}, 1, false, ""},
      {{"-z", "--help"}, TCommandAction::Refuse, {}, 1, false, "-z"},
      {{"--helpme"}, TCommandAction::Refuse, {}, 1, false, "--helpme"},
      {{"-ii"}, TCommandAction::Refuse, {}, 1, false, "-ii"},
      {{"+"}, TCommandAction::Refuse, {}, 1, false, "+"},
      {{"+0", "x"}, TCommandAction::List, {"x"}, 1, false, ""},
      {{"+000"}, TCommandAction::List, {}, 1, false, ""},
      {{"+3x"}, TCommandAction::Refuse, {}, 1, false, "+3x"},
      {{"+1234567890123456789"}, TCommandAction::List, {}, 999999999999999999, false, ""},
      {{"+99999999999999999999999"}, TCommandAction::List, {}, 999999999999999999, false, ""},
      {{"+00000000000000000000007"}, TCommandAction::List, {}, 7, false, ""},
      {{"+99999999999999999999999x"}, TCommandAction::Refuse, {}, 1, false, "+99999999999999999999999x"},
      {{"+123456789012345678"}, TCommandAction::List, {}, 123456789012345678, false, ""},
  };
  for (const Case& c : cases) {
    const TCommandLine line = ParseCommandLine(c.In);
    std::string args;
    // Brackets keep an empty argument visible: the row with "" and "x" prints as [][x].
    for (const std::string& a : c.In) args += "[" + a + "]";
    EXPECT_EQ(line.Action, c.Action) << args;
    EXPECT_EQ(line.Names, c.Names) << args;
    EXPECT_EQ(line.StartPage, c.StartPage) << args;
    EXPECT_EQ(line.IgnoreCase, c.IgnoreCase) << args;
    EXPECT_EQ(line.Refused, c.Refused) << args;
  }
}

TEST(CommandLine, ColourEscapesAndCutLinesAreAskedForApart) {
  struct Case {
    Args In;
    TCommandAction Action;
    bool RawColours;
    bool Chop;
    Args Names;
  };
  // Options are compared as whole arguments, so -RS is refused rather than read as -R and -S, and
  // case matters.
  const std::vector<Case> cases = {
      {{"x"}, TCommandAction::List, false, false, {"x"}},
      {{"-R", "x"}, TCommandAction::List, true, false, {"x"}},
      {{"-S", "x"}, TCommandAction::List, false, true, {"x"}},
      {{"x", "-S", "-R", "-i"}, TCommandAction::List, true, true, {"x"}},
      {{"--", "-R", "-S"}, TCommandAction::List, false, false, {"-R", "-S"}},
      {{"-RS"}, TCommandAction::Refuse, false, false, {}},
      {{"-r"}, TCommandAction::Refuse, false, false, {}},
      {{"-s"}, TCommandAction::Refuse, false, false, {}},
  };
  for (const Case& c : cases) {
    const TCommandLine line = ParseCommandLine(c.In);
    const std::string args = ::testing::PrintToString(c.In);
    EXPECT_EQ(line.Action, c.Action) << args;
    EXPECT_EQ(line.RawColours, c.RawColours) << args;
    EXPECT_EQ(line.Chop, c.Chop) << args;
    EXPECT_EQ(line.Names, c.Names) << args;
  }
}

}  // namespace
