/*
 * Runs CopyInputTo on real files, checking that the output equals the input and that a failed open
 * or write is reported as its own step.
 */
#include "lister/pipecopy.h"

#include <string>

#include <gtest/gtest.h>

#include "lister/testing/testfiles.h"
#include "textbasics/sysfile.h"

namespace {

TEST(PipeCopy, CopiesEveryByteUnchanged) {
  std::string bytes;
  // 300000 bytes exceed the 65536-byte copy block, so the copy must loop; steps of 7 reach all 256
  // byte values.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 7) % 256));
  bytes += "\r\n\f\r\n\x1a tail without line end";
  const std::string in = WriteTestFile("copy-in.bin", bytes);
  const std::string out = TestFilePath("copy-out.bin");
  SysHandle h = -1;
  ASSERT_EQ(SysCreateForWriting(out, h), 0);
  const TCopyResult r = CopyInputTo(in, h);
  SysClose(h);
  EXPECT_EQ(r.Step, TCopyStep::Done);
  EXPECT_EQ(ReadFileBytes(out), bytes);
}

TEST(PipeCopy, ReportsWhichStepFailed) {
  const std::string in = WriteTestFile("copy-small.txt", "abc\n");
  const TCopyResult missing = CopyInputTo(TestFilePath("copy-missing"), SysStandardOutput());
  EXPECT_EQ(missing.Step, TCopyStep::Open);
  EXPECT_EQ(missing.Error, kErrFileNotFound);
  SysHandle readOnly = -1;
  ASSERT_EQ(SysOpenForReading(in, readOnly), 0);
  // A handle opened for reading serves as the output, so reading succeeds and the write fails.
  const TCopyResult refused = CopyInputTo(in, readOnly);
  SysClose(readOnly);
  EXPECT_EQ(refused.Step, TCopyStep::Write);
}

}  // namespace
