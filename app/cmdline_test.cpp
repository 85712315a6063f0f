/*
 * Checks the command line's parsing and its texts by calling the functions directly, with no
 * program started and no file opened. Argument lists go through the parser and come back as an
 * action, a file and a refused argument, which a table gives for each list. The other tests
 * compare the refusal, help and version texts with fixed rules, and see that a file name passes
 * into the first answer unchanged.
 */
#include "app/cmdline.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(ProgramCommandLine, SortsOptionsFromTheFile) {
  struct Case {
    Args In;
    TProgramAction Action;
    bool FileGiven;
    std::string File;
    std::string Refused;
  };
  // The rows pair near cases: "--" is an option once and a FILE the second time, and "--help=1" is
  // refused because options match whole. In "a --help -z" the reading stops before "-z", yet File
  // keeps "a".
  const std::vector<Case> cases = {
      {{}, TProgramAction::Run, false, "", ""},
      {{"a.txt"}, TProgramAction::Run, true, "a.txt", ""},
      {{""}, TProgramAction::Run, true, "", ""},
      {{"-"}, TProgramAction::Run, true, "-", ""},
      {{"--", "-x"}, TProgramAction::Run, true, "-x", ""},
      {{"--", "--help"}, TProgramAction::Run, true, "--help", ""},
      {{"--", "--"}, TProgramAction::Run, true, "--", ""},
      {{"--help"}, TProgramAction::Help, false, "", ""},
      {{"a", "--help", "-z"}, TProgramAction::Help, true, "a", ""},
      {{"--version", "--help"}, TProgramAction::Version, false, "", ""},
      {{"-x"}, TProgramAction::Refuse, false, "", "-x"},
      {{"-h"}, TProgramAction::Refuse, false, "", "-h"},
      {{"--help=1"}, TProgramAction::Refuse, false, "", "--help=1"},
      {{"a", "b"}, TProgramAction::Refuse, true, "a", "b"},
      {{"a", "--", "b"}, TProgramAction::Refuse, true, "a", "b"},
      {{"a", "-x"}, TProgramAction::Refuse, true, "a", "-x"},
  };
  for (const Case& c : cases) {
    const TProgramCommandLine line = ParseProgramCommandLine(c.In);
    // The arguments go into the failure message, since all rows share the same checks.
    const std::string where = ::testing::PrintToString(c.In);
    EXPECT_EQ(line.Action, c.Action) << where;
    EXPECT_EQ(line.FileGiven, c.FileGiven) << where;
    EXPECT_EQ(line.File, c.File) << where;
    EXPECT_EQ(line.Refused, c.Refused) << where;
  }
}

TEST(ProgramCommandLine, RefusalsNameTheArgumentInPlainAsciiThenGiveTheUsage) {
  EXPECT_EQ(RefusedText("-x"), "topage: unknown option: -x\nUsage: topage [--] [FILE]\nTry topage --help.\n");
  EXPECT_EQ(RefusedText("b"), "topage: one FILE only, not also: b\nUsage: topage [--] [FILE]\nTry topage --help.\n");
  // Replacement goes byte by byte: 0x1b gives the first '?', and 0x07, 0x9b, 0xC2 and 0x9B give
  // the last four, so a two-byte UTF-8 character becomes two marks.
  EXPECT_EQ(RefusedText("-\x1b]0;t\x07\x9b\xC2\x9B"),
            "topage: unknown option: -?]0;t????\nUsage: topage [--] [FILE]\nTry topage --help.\n");
}

TEST(ProgramCommandLine, HelpAndVersionGoToStandardOutputInPlainAscii) {
  // The help text repeats the usage line as its own literal, so a change to one must be made in
  // both.
  EXPECT_EQ(kProgramHelp.substr(0, kProgramUsage.size()), kProgramUsage);
  for (const std::string_view text : {kProgramHelp, kProgramVersion}) {
    for (const char c : text) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
  }
  EXPECT_EQ(kProgramVersion, "topage " TOPAGE_VERSION "\n");
}

TEST(ProgramCommandLine, FileNamesAreKeptAsTheSystemsBytes) {
  // An empty name still counts as given, and "bad\xFF", which is not valid UTF-8, must come
  // through unaltered.
  for (const std::string file : {"level.txt", "", "\xC3\xA1rv\xC3\xADz", "\xE2\x82\xACuro", "bad\xFF"}) {
    const TFirstAnswer a = AnswerFromArgument(file);
    EXPECT_TRUE(a.Given) << file;
    EXPECT_EQ(a.Name, file);
  }
}

}  // namespace
