// Streams on POSIX: a FIFO read as its writer sends, through the spool.
#include "lister/input/source.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lister/input/pageindex.h"
#include "lister/testing/testfiles.h"
#include "textbasics/textfile.h"

namespace {

// MakeFifo makes a FIFO named name in the test folder and returns its path.
std::string MakeFifo(const char* name) {
  const std::string path = TestFilePath(name);
  unlink(path.c_str());
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

// OpenIndexOnFifo opens index, lines to a page, on a new FIFO named name,
// then opens the FIFO for writing; returns the writing end, or -1 when either
// did not open (the index's failure is reported).
int OpenIndexOnFifo(const char* name, std::int32_t lines, TPageIndex& index) {
  const std::string path = MakeFifo(name);
  const IoError opened = OpenPageIndex(index, path, lines);
  EXPECT_EQ(opened, 0);
  return opened == 0 ? open(path.c_str(), O_WRONLY | O_NONBLOCK) : -1;
}

// ReadAt returns what ReadSourceAt gives at offset, as text ("" unless Data).
TSourceRead ReadAt(TSource& s, std::uint64_t offset, std::string& text) {
  unsigned char buffer[64];
  int got = 0;
  IoError e = 0;
  const TSourceRead r = ReadSourceAt(s, offset, buffer, sizeof buffer, got, e);
  text.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
  return r;
}

// Send writes text to fd whole.
void Send(int fd, const std::string& text) { ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

TEST(Source, FifoOpensAtOnceAndIsReadOnceAsItsWriterSends) {
  const std::string path = MakeFifo("fifo-once");
  TSource s;
  ASSERT_EQ(OpenSource(s, path), 0);  // no writer yet: must not block
  EXPECT_EQ(s.Kind, TSourceKind::Stream);
  std::string text;
  EXPECT_EQ(ReadAt(s, 0, text), TSourceRead::Waiting) << "no writer is not the end";
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(ReadAt(s, 0, text), TSourceRead::Waiting);
  Send(writer, "one\n");
  EXPECT_EQ(ReadAt(s, 0, text), TSourceRead::Data);
  EXPECT_EQ(text, "one\n");
  EXPECT_EQ(ReadAt(s, 4, text), TSourceRead::Waiting);
  Send(writer, "two\n");
  EXPECT_EQ(ReadAt(s, 4, text), TSourceRead::Data);
  EXPECT_EQ(text, "two\n") << "the stream goes on where it was";
  EXPECT_EQ(ReadAt(s, 2, text), TSourceRead::Data);
  EXPECT_EQ(text, "e\ntwo\n") << "kept bytes come from the spool";
  close(writer);
  EXPECT_EQ(ReadAt(s, 8, text), TSourceRead::End);
  EXPECT_EQ(ReadAt(s, 0, text), TSourceRead::Data);
  EXPECT_EQ(text, "one\ntwo\n");
  CloseSource(s);
}

TEST(Source, TerminalsAndFoldersAreRefused) {
  TSource s;
  EXPECT_EQ(OpenSource(s, TestFilePath("")), kErrorFolder);
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY);
  if (fd >= 0) {  // only where the test has a controlling terminal
    close(fd);
    EXPECT_EQ(OpenSource(s, "/dev/tty"), kErrorDevice);
  }
  EXPECT_EQ(OpenSource(s, TestFilePath("missing/x")), kErrPathNotFound);
  EXPECT_FALSE(IsOpen(s));
}

// A name of the longest length taken is tried: a missing one is missing (2),
// as the text files say; one byte longer is refused as too long (3).
TEST(Source, ANameOfTheLongestLengthIsTriedOneLongerIsRefused) {
  const std::string folder = TestFilePath("");
  ASSERT_LT(folder.size() + 1, static_cast<std::size_t>(kMaxFileNameLength));
  std::string name = folder + (folder.back() == '/' ? "" : "/");
  name += std::string(static_cast<std::size_t>(kMaxFileNameLength) - name.size(), 'm');
  ASSERT_EQ(name.size(), static_cast<std::size_t>(kMaxFileNameLength));
  TSource s;
  EXPECT_EQ(OpenSource(s, name), kErrFileNotFound);
  EXPECT_EQ(OpenSource(s, name + "m"), kErrPathNotFound);
  EXPECT_FALSE(IsOpen(s));
}

// A stream whose spool stopped taking its bytes has lost what came after:
// read again (R, F), it stays at its end rather than read on past the gap.
TEST(Source, AStreamWhoseSpoolFailedStaysEndedWhenReadAgain) {
  const std::string path = MakeFifo("fifo-full");
  TSource s;
  ASSERT_EQ(OpenSource(s, path), 0);
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  Send(writer, "kept\n");
  std::string text;
  ASSERT_EQ(ReadAt(s, 0, text), TSourceRead::Data);
  // The spool may grow no more: the next bytes do not fit.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const rlimit full{5, before.rlim_max};
  const auto oldAction = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  Send(writer, "lost\n");
  const TSourceRead atFull = ReadAt(s, 5, text);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldAction);
  EXPECT_NE(atFull, TSourceRead::Data);
  EXPECT_NE(s.SpoolError, 0);
  ReopenEnd(s);
  Send(writer, "after the gap\n");
  EXPECT_EQ(ReadAt(s, 5, text), TSourceRead::End) << text;
  close(writer);
  CloseSource(s);
}

TEST(Source, PagesOfAStreamComeAsItsBytesDo) {
  TPageIndex index;
  const int writer = OpenIndexOnFifo("fifo-pages", 2, index);
  ASSERT_GE(writer, 0);
  Send(writer, "a1\na2\f");
  EXPECT_FALSE(FindPage(index, 2));
  EXPECT_TRUE(IsWaiting(index)) << "undecided whether the \\f starts a form-feed line";
  EXPECT_EQ(ReadPageText(index, 1), "a1\na2\f") << "what has come shows, as lines";
  Send(writer, "\n\f\nb1\nb2\nb3\n");
  ASSERT_TRUE(FindPage(index, 2));
  EXPECT_TRUE(index.ByFormFeeds);
  EXPECT_EQ(ReadPageText(index, 1), "a1\na2\f\n");
  EXPECT_EQ(ReadPageText(index, 2), "b1\nb2\nb3\n") << "the last page shows what has come";
  EXPECT_FALSE(index.Complete);
  Send(writer, "b4\n");
  EXPECT_EQ(ReadPageText(index, 2), "b1\nb2\nb3\nb4\n");
  close(writer);
  EXPECT_EQ(FindAllPages(index), 2);
  EXPECT_TRUE(index.Complete);
  ClosePageIndex(index);
}

TEST(Source, TheIndexOfAStreamTellsHowMuchOfItHasCome) {
  const std::string path = MakeFifo("fifo-kept");
  TPageIndex index;
  ASSERT_EQ(OpenPageIndex(index, path, 2), 0);
  EXPECT_TRUE(IsStream(index));
  EXPECT_EQ(KeptBytes(index), 0u);
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  Send(writer, "a1\na2\n");
  std::string read;
  EXPECT_EQ(InputBytes(index, 0, 100, read), "a1\na2\n") << "as far as the bytes have come";
  EXPECT_EQ(InputBytes(index, 4, 100, read), "2\n");
  EXPECT_EQ(KeptBytes(index), 6u);
  Send(writer, "a3\n");
  FindPages(index, UINT64_MAX);
  EXPECT_EQ(KeptBytes(index), 9u);
  EXPECT_EQ(InputChange(index, path), TSourceChange::None) << "a stream never changes under its name";
  close(writer);
  ClosePageIndex(index);
}

TEST(Source, StreamIsPagedByLinesUntilAFormFeedLineCutsItAgain) {
  TPageIndex index;
  const int writer = OpenIndexOnFifo("fifo-recut", 2, index);
  ASSERT_GE(writer, 0);
  Send(writer, "a\nb\nc\nd\ne\n");
  ASSERT_TRUE(FindPage(index, 3)) << "what has come is paged before the probe is done";
  EXPECT_FALSE(index.Probed);
  EXPECT_EQ(ReadPageText(index, 2), "c\nd\n");
  EXPECT_EQ(ReadPageText(index, 3), "e\n");
  EXPECT_FALSE(FindPage(index, 4));
  EXPECT_TRUE(IsWaiting(index));
  EXPECT_EQ(index.Recuts, 0u);
  Send(writer, "\f\nx\n");
  EXPECT_FALSE(FindPage(index, 4)) << "two pages now";
  EXPECT_EQ(index.Found, 2);
  EXPECT_TRUE(index.ByFormFeeds);
  EXPECT_EQ(index.Recuts, 1u);
  EXPECT_EQ(ReadPageText(index, 1), "a\nb\nc\nd\ne\n");
  EXPECT_EQ(ReadPageText(index, 2), "x\n");
  EXPECT_EQ(PageHolding(index, 4), 1) << "the place of the old page 3";
  close(writer);
  EXPECT_EQ(FindAllPages(index), 2);
  ClosePageIndex(index);
}

TEST(Source, ASearchOnAStreamWaitsForTheBytesStillToCome) {
  // Fewer bytes than the pattern have come past the scan's place: while the
  // writer is open that is no end, and the match that arrives later is found.
  TPageIndex index;
  const int writer = OpenIndexOnFifo("fifo-search", 24, index);
  ASSERT_GE(writer, 0);
  Send(writer, "one two thr");
  std::uint64_t at = 0;
  EXPECT_EQ(FindBytes(index, "three", at, UINT64_MAX), TScanEnd::Waiting) << "stopped at " << at;
  EXPECT_LE(at, 8u) << "the start of a match may have come";
  Send(writer, "ee four\n");
  EXPECT_EQ(FindBytes(index, "three", at, UINT64_MAX), TScanEnd::Found);
  EXPECT_EQ(at, 8u);
  at = 9;
  EXPECT_EQ(FindBytes(index, "three", at, UINT64_MAX), TScanEnd::Waiting) << "the writer may send more";
  close(writer);
  EXPECT_EQ(FindBytes(index, "three", at, UINT64_MAX), TScanEnd::DataEnd) << "the writer has ended";
  ClosePageIndex(index);
}

TEST(Source, ALargeStreamPagesAsTheSameBytesInAFile) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * static_cast<std::size_t>(kWindowBytes) + 777; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
    if (i % 23 == 0) bytes += "\f\r\n";
  }
  const std::string path = MakeFifo("fifo-large");
  TPageIndex fromStream;
  ASSERT_EQ(OpenPageIndex(fromStream, path, 24), 0);
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + at, std::min<std::size_t>(5000, bytes.size() - at));
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    close(fd);
  });
  while (!fromStream.Complete) FindPages(fromStream, UINT64_MAX);
  writer.join();
  TPageIndex fromFile;
  ASSERT_EQ(OpenPageIndex(fromFile, WriteTestFile("large.page", bytes), 24), 0);
  ASSERT_EQ(FindAllPages(fromStream), FindAllPages(fromFile));
  for (TPageNumber k = 1; k <= fromFile.Found; ++k) {
    ASSERT_EQ(ReadPageText(fromStream, k), ReadPageText(fromFile, k)) << "page " << k;
  }
  ClosePageIndex(fromStream);
  ClosePageIndex(fromFile);
}

}  // namespace
