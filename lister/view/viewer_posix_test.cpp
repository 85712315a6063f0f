// The viewer on POSIX, where a file may be replaced under its name while it is
// open, as a log rotation does.
#include "lister/view/viewer.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "lister/testing/testfiles.h"
#include "lister/testing/testkeys.h"
#include "lister/view/texts.h"

namespace {


// Lines returns the lines prefix1 to prefixN, each with an LF.
std::string Lines(const std::string& prefix, int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) bytes += prefix + std::to_string(i) + "\n";
  return bytes;
}

// FirstLine returns the first line of the page on screen.
std::string FirstLine(const TViewer& v) { return v.PageText.substr(0, v.PageText.find('\n')); }

TEST(ViewerPosix, FollowAndReloadStartAgainOnAFileReplacedUnderItsName) {
  TViewer v;
  v.Names.push_back(WriteTestFile("replaced.log", Lines("", 100)));
  ASSERT_EQ(OpenListedFile(v, 1, false), 0);
  ApplyKey(v, Char('2'));
  ApplyKey(v, Char('\r'));
  ASSERT_EQ(v.Page, 2);
  const std::string name = v.Names[0];
  // Another file moved in under the name, longer than the first: R and F see it.
  for (const char key : {'R', 'F'}) {
    WriteTestFile("replaced.log.new", Lines(std::string(1, key), 160));
    ASSERT_EQ(std::rename((name + ".new").c_str(), name.c_str()), 0);
    StartKey(v, Char(key));
    FinishJob(v);
    EXPECT_EQ(v.Message, kTextReplaced) << key;
    if (key == 'R') {
      EXPECT_EQ(v.Page, 2) << "R stays on the page shown";
      EXPECT_EQ(FirstLine(v), "R25");
    } else {
      EXPECT_EQ(v.Page, 7) << "F shows the last page";
      EXPECT_EQ(FirstLine(v), "F145");
    }
    StopJob(v);
  }
  // The name gone for a while: the open file is followed on, with no word.
  ASSERT_EQ(std::remove(name.c_str()), 0);
  StartKey(v, Char('F'));
  FinishJob(v);
  EXPECT_EQ(v.Job.Kind, TJobKind::Follow);
  EXPECT_EQ(v.Message, "");
  EXPECT_EQ(v.Page, 7);
  StopJob(v);
  // A folder under the name: the open file is followed on, and the message says why.
  ASSERT_TRUE(std::filesystem::create_directory(name));
  StartKey(v, Char('F'));
  FinishJob(v);
  EXPECT_EQ(v.Job.Kind, TJobKind::Follow);
  EXPECT_EQ(v.Message, std::string(kTextReadError) + std::to_string(kErrorFolder));
  EXPECT_EQ(v.Page, 7);
  StopJob(v);
  std::filesystem::remove(name);
  CloseViewer(v);
}

}  // namespace
