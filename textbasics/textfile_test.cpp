#include "textbasics/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "textbasics/testing/child.h"
#include "textbasics/testing/files.h"
#include "textbasics/testing/read_lines.h"
#include "textbasics/textfile_sys.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// A fresh folder for each test, removed afterwards.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/textfile_test.XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Put(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(Path(name), bytes);
    return Path(name);
  }

  // ReadAllBuffered reads path as the conversion does: each line where it
  // stands in the buffer, and the rest of a line that goes on past the buffer
  // through ReadTextLinePart.
  static std::vector<std::string> ReadAllBuffered(const std::string& path) {
    TextFile f;
    EXPECT_TRUE(OpenTextForReading(f, path));
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
      std::string_view buffered;
      if (TakeBufferedLine(f, buffered)) {
        lines.emplace_back(buffered);
        continue;
      }
      if (buffered.empty() && TextAtEnd(f)) break;
      line.assign(buffered);
      EXPECT_TRUE(ReadTextLinePart(f, line, std::numeric_limits<std::size_t>::max()));
      lines.push_back(line);
    }
    CloseTextFile(f);
    return lines;
  }

  // Names returns the names in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // WrittenMode returns the permission bits of f's new file as it is written.
  static mode_t WrittenMode(const TextFile& f) {
    struct stat info{};
    return fstat(static_cast<int>(f.Handle), &info) == 0 ? info.st_mode & 07777 : 07777;
  }

  // WrittenSize returns how many bytes of f's new file have reached the system.
  static long WrittenSize(const TextFile& f) {
    struct stat info{};
    return fstat(static_cast<int>(f.Handle), &info) == 0 ? static_cast<long>(info.st_size) : -1;
  }

  std::string dir_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TextFileTest, LineRules) {
  struct Row { std::string bytes; Lines want; };
  const Row rows[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},
      {"abc", {"abc"}},
      {"", {}},
      {"abc\r\n\r\n", {"abc", ""}},
      {"ab\x1A" "cd\r\n", {"ab"}},
      {"\x1A" "abc", {}},
      {"a\0b\fc\td\n"s, {"a\0b\fc\td"s}},
      {"\n\n", {"", ""}},
      {"\r\r\n\n", {"", "", ""}},
  };
  for (const Row& r : rows) EXPECT_EQ(ReadAll(Put("in", r.bytes)), r.want) << testing::PrintToString(r.bytes);
}

TEST_F(TextFileTest, LineEndsAcrossBufferBoundaries) {
  // CR as byte 256 and LF as byte 257 are one line end.
  const std::string first(255, 'x');
  EXPECT_EQ(ReadAll(Put("in", first + "\r\nnext")), (Lines{first, "next"}));
  // A line much longer than the buffer comes back whole.
  std::string longLine;
  for (int i = 0; i < 10000; ++i) longLine += static_cast<char>('a' + i % 26);
  EXPECT_EQ(ReadAll(Put("in", longLine + "\n" + longLine)), (Lines{longLine, longLine}));
  // Byte 26 right after a full buffer still ends the data.
  EXPECT_EQ(ReadAll(Put("in", std::string(256, 'y') + "\x1A" "z")), (Lines{std::string(256, 'y')}));
}

// Lines taken where they stand in the buffer are the lines ReadTextLine gives,
// whatever byte of the buffer a line or its end falls on.
TEST_F(TextFileTest, LinesTakenFromTheBufferAreTheLinesRead) {
  std::vector<std::string> inputs = {
      "a\r\nb", "a\n\rb", "abc", "", "ab\x1A" "cd\r\n", "\x1A" "abc", "a\0b\fc\td\n"s, "\r\r\n\n",
      // A first line, so that the second is taken from a buffer already read:
      "a\n" + std::string(253, 'x') + "\r\nnext",  // CR as the buffer's last byte, LF in the next
      "a\n" + std::string(253, 'x') + "\rnext",     // CR as the buffer's last byte, alone
      "a\n" + std::string(253, 'x') + "\n\x1A",     // 26 as the first byte of the next buffer
      "a\n" + std::string(252, 'x') + "\r\n\x1A",  // CR LF as the buffer's last bytes, then 26
      std::string(300, 'y') + "\n" + std::string(20, 'z'),
  };
  std::string mixed;  // lines of every length up to 300 with every kind of line end
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (int n = 0; n <= 300; ++n) mixed += std::string(static_cast<std::size_t>(n), static_cast<char>('a' + n % 26)) + ends[n % 3];
  inputs.push_back(mixed);
  inputs.push_back(mixed + "tail\x1A" "ignored");
  for (const std::string& bytes : inputs) {
    const std::string path = Put("in", bytes);
    EXPECT_EQ(ReadAllBuffered(path), ReadAll(path)) << testing::PrintToString(bytes.substr(0, 40));
  }
}

TEST_F(TextFileTest, ReadingAtTheEndYieldsEmptyLinesAndStaysAtEnd) {
  TextFile f;
  ASSERT_TRUE(OpenTextForReading(f, Put("in", "ab\x1A" "cd")));
  std::string line = "old";
  ReadTextLine(f, line);
  EXPECT_EQ(line, "ab");
  EXPECT_TRUE(TextAtEnd(f));
  ReadTextLine(f, line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(TextAtEnd(f));
  CloseTextFile(f);
}

TEST_F(TextFileTest, WritesLinesWithCrLfThroughFullBuffers) {
  TextFile f;
  const std::string path = Path("out");
  CreateTextForWriting(f, path);
  WriteTextLine(f, "");
  WriteTextLine(f, "abc");
  const std::string big(300, 'z');
  WriteTextLine(f, big);
  // Only whole 256-byte buffers have reached the file before the close, and
  // the file has no name before it is whole.
  EXPECT_EQ(WrittenSize(f), 256);
  EXPECT_FALSE(fs::exists(path));
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(path), "\r\nabc\r\n" + big + "\r\n");
}

TEST_F(TextFileTest, LinesOfEveryLengthMeetTheBufferEndAtEveryOffset) {
  TextFile f;
  const std::string path = Path("out");
  CreateTextForWriting(f, path);
  std::string expected;
  for (int length = 0; length <= 2 * kTextBufferSize + 3; ++length) {
    const std::string line(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
    WriteTextLine(f, line);
    expected += line + "\r\n";
    // Only whole buffers reach the file, and each one as soon as a byte follows it.
    const std::size_t handed = (expected.size() - 1) / kTextBufferSize * kTextBufferSize;
    ASSERT_EQ(WrittenSize(f), static_cast<long>(handed)) << "after a line of " << length;
  }
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(TextFileTest, LinesWrittenInPartsAreTheLinesWrittenWhole) {
  TextFile f;
  const std::string path = Path("out");
  CreateTextForWriting(f, path);
  std::string expected;
  for (int length = 0; length <= 2 * kTextBufferSize + 3; ++length) {
    const std::string part(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
    const std::string more(static_cast<std::size_t>(length % 5), '.');
    const std::string last = length % 2 == 0 ? "" : "end";
    WriteTextPart(f, part);
    WriteTextPart(f, more);
    WriteTextLine(f, last);
    expected += part + more + last + "\r\n";
    const std::size_t handed = (expected.size() - 1) / kTextBufferSize * kTextBufferSize;
    ASSERT_EQ(WrittenSize(f), static_cast<long>(handed)) << "after a part of " << length;
  }
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(TextFileTest, AnExistingFileIsReplacedWholeAtTheClose) {
  const std::string path = Put("out", "old contents");
  TextFile f;
  CreateTextForWriting(f, path);
  WriteTextLine(f, std::string(600, 'n'));
  EXPECT_EQ(ReadFileBytes(path), "old contents");
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(path), std::string(600, 'n') + "\r\n");
  EXPECT_EQ(Names(), (Lines{"out"}));  // nothing else is left in the folder
  // An empty new file replaces the old one too.
  CreateTextForWriting(f, path);
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(TextFileTest, ALinkIsReplacedNeverWrittenThrough) {
  // The link itself is replaced by a new file, which gets a new file's mode
  // whatever the link led to: a private file, or a folder.
  const mode_t oldMask = umask(022);
  const std::string victim = Put("victim", "precious\n");
  chmod(victim.c_str(), 0600);
  fs::create_directory(Path("folder"));
  fs::create_symlink(victim, Path("out.page"));
  fs::create_symlink(Path("nothing"), Path("dangling.page"));
  fs::create_symlink(Path("nodir/nothing"), Path("intomissing.page"));
  fs::create_symlink(Path("folder"), Path("folder.page"));
  for (const char* name : {"out.page", "dangling.page", "intomissing.page", "folder.page"}) {
    // In a child: a refusal would stop the process.
    const ChildResult r = RunInChild([&] {
      TextFile f;
      CreateTextForWriting(f, Path(name));
      WriteTextLine(f, "new");
      CloseTextFile(f);
    });
    EXPECT_EQ(r.ExitCode, 0) << name << ": " << r.Output;
    EXPECT_FALSE(fs::is_symlink(Path(name))) << name;
    EXPECT_EQ(ReadFileBytes(Path(name)), "new\r\n") << name;
    EXPECT_EQ(static_cast<unsigned>(fs::symlink_status(Path(name)).permissions()), 0644u) << std::oct << name;
  }
  umask(oldMask);
  EXPECT_EQ(ReadFileBytes(victim), "precious\n");
  EXPECT_EQ(static_cast<unsigned>(fs::status(victim).permissions()), 0600u);
  EXPECT_TRUE(fs::is_empty(Path("folder")));
  EXPECT_FALSE(fs::exists(Path("nothing")));
}

TEST_F(TextFileTest, AReplacedFileKeepsItsModeANewOneGetsTheUsualMode) {
  const mode_t oldMask = umask(027);
  const std::string kept = Put("kept", "x");
  chmod(kept.c_str(), 0604 | S_ISUID);
  for (const std::string& path : {kept, Path("new")}) {
    TextFile f;
    CreateTextForWriting(f, path);
    CloseTextFile(f);
  }
  umask(oldMask);
  struct stat info{};
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);  // never a set-user bit on a new file
  ASSERT_EQ(stat(Path("new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// ModeOf returns the permission bits of path (not following a link).
mode_t ModeOf(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

TEST_F(TextFileTest, ANewFileNeverGrantsWhatItsSourceDenies) {
  const mode_t oldMask = umask(022);
  struct Row { mode_t source; mode_t want; };
  const Row rows[] = {{0600, 0600}, {0640, 0640}, {0755, 0644}, {0444, 0444}, {0004, 0004}};
  for (const Row& r : rows) {
    const std::string source = Put("source", "text\n");
    chmod(source.c_str(), r.source);
    TextFile in, out;
    ASSERT_TRUE(OpenTextForReading(in, source));
    CreateTextForWriting(out, Path("source.page"), &in);
    EXPECT_EQ(WrittenMode(out), 0600u) << std::oct << r.source;  // private until whole
    CloseTextFile(in);
    CloseTextFile(out);
    EXPECT_EQ(ModeOf(Path("source.page")), r.want) << std::oct << r.source;
    fs::remove(Path("source.page"));
    fs::remove(source);
  }
  umask(oldMask);
}

TEST_F(TextFileTest, AReplacedFileKeepsItsOwnerGroupAndModeAndIsPrivateUntilWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  const uid_t owner = 65534;
  const gid_t group = 65534;
  const std::string page = Put("out.page", "old\r\n");
  ASSERT_EQ(chown(page.c_str(), owner, group), 0);
  for (const mode_t mode : {0600, 0644, 0660}) {
    chmod(page.c_str(), mode);
    const std::string source = Put("source", "text\n");
    TextFile in, out;
    ASSERT_TRUE(OpenTextForReading(in, source));
    CreateTextForWriting(out, page, &in);
    EXPECT_EQ(WrittenMode(out), 0600u) << std::oct << mode;
    WriteTextLine(out, "new");
    CloseTextFile(in);
    CloseTextFile(out);
    struct stat info{};
    ASSERT_EQ(stat(page.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadFileBytes(page), "new\r\n");
  }
}

// A file that no new file can take the place of is written in place, as is
// one with other links; the file keeps its inode, owner and links.
TEST_F(TextFileTest, APageThatCannotBeReplacedIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "the folders are made for another user by root";
  const uid_t user = 65534;
  const uid_t other = 65533;
  chmod(dir_.c_str(), 0755);
  fs::create_directory(Path("locked"));
  fs::create_directory(Path("sticky"));
  fs::create_directory(Path("links"));
  fs::create_directory(Path("others"));
  const std::string foreign = Put("others/foreign.page", "old\r\n");  // another user's
  const std::string rootGroup = Put("others/group.page", "old\r\n");  // the user's, in a group not theirs
  chmod(Path("others").c_str(), 0777);
  chmod(foreign.c_str(), 0666);
  ASSERT_EQ(chown(foreign.c_str(), other, other), 0);
  chmod(rootGroup.c_str(), 0660);
  ASSERT_EQ(chown(rootGroup.c_str(), user, 0), 0);
  const std::string locked = Put("locked/out.page", "old\r\n");
  const std::string sticky = Put("sticky/out.page", "old\r\n");
  const std::string linked = Put("links/out.page", "old\r\n");
  fs::create_hard_link(linked, Path("links/other"));
  chmod(locked.c_str(), 0666);
  chmod(Path("locked").c_str(), 0555);
  chmod(sticky.c_str(), 0666);
  ASSERT_EQ(chown(sticky.c_str(), other, other), 0);
  chmod(Path("sticky").c_str(), 01777);
  ASSERT_EQ(chown(linked.c_str(), user, user), 0);
  ASSERT_EQ(chown(Path("links").c_str(), user, user), 0);
  for (const std::string& page : {locked, sticky, linked, foreign, rootGroup}) {
    struct stat before{};
    ASSERT_EQ(stat(page.c_str(), &before), 0);
    const ChildResult r = RunInChild([&] {
      if (setgid(user) != 0 || setuid(user) != 0) _exit(90);
      TextFile f;
      CreateTextForWriting(f, page);
      WriteTextLine(f, "new");
      CloseTextFile(f);
    });
    EXPECT_EQ(r.ExitCode, 0) << page << r.Output;
    struct stat after{};
    ASSERT_EQ(stat(page.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << page;
    EXPECT_EQ(after.st_uid, before.st_uid) << page;
    EXPECT_EQ(after.st_gid, before.st_gid) << page;
    EXPECT_EQ(after.st_mode, before.st_mode) << page;
    EXPECT_EQ(ReadFileBytes(page), "new\r\n") << page;
  }
  EXPECT_EQ(ReadFileBytes(Path("links/other")), "new\r\n");
  // In a folder that takes no new file, a name without a file still fails.
  const ChildResult r = RunInChild([&] {
    if (setgid(user) != 0 || setuid(user) != 0) _exit(90);
    TextFile f;
    CreateTextForWriting(f, Path("locked/new.page"));
  });
  EXPECT_EQ(r.ExitCode, kErrAccessDenied);
  chmod(Path("locked").c_str(), 0755);
}

// A page of a group its owner has only as a supplementary group is one a
// new file may take the place of: it is replaced whole, not written in place.
TEST_F(TextFileTest, ASupplementaryGroupOfTheOwnerLetsThePageBeReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "the user and its groups are set up by root";
  const uid_t user = 65534;
  const gid_t own = 65534;
  const gid_t extra = 65533;
  chmod(dir_.c_str(), 0755);
  fs::create_directory(Path("home"));
  ASSERT_EQ(chown(Path("home").c_str(), user, own), 0);
  const std::string page = Put("home/out.page", "old\r\n");
  ASSERT_EQ(chown(page.c_str(), user, extra), 0);
  chmod(page.c_str(), 0640);
  struct stat before{};
  ASSERT_EQ(stat(page.c_str(), &before), 0);
  const ChildResult r = RunInChild([&] {
    const gid_t groups[] = {extra};
    if (setgroups(1, groups) != 0 || setgid(own) != 0 || setuid(user) != 0) _exit(90);
    TextFile f;
    CreateTextForWriting(f, page);
    WriteTextLine(f, "new");
    CloseTextFile(f);
  });
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  struct stat after{};
  ASSERT_EQ(stat(page.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(after.st_uid, user);
  EXPECT_EQ(after.st_gid, extra);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(page), "new\r\n");
}

// A setgid folder gives a new file its own group: that group gets no right
// that the source denies it, so only what the source grants everyone, unless
// it is the source's group too.
TEST_F(TextFileTest, ASetgidFolderGroupGetsOnlyWhatTheSourceGrantsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "the folder is given to another group by root";
  const gid_t staff = 65534;
  const mode_t oldMask = umask(002);
  fs::create_directory(Path("shared"));
  ASSERT_EQ(chown(Path("shared").c_str(), 0, staff), 0);
  ASSERT_EQ(chmod(Path("shared").c_str(), 02775), 0);
  struct Row { mode_t source; gid_t sourceGroup; mode_t want; };
  const Row rows[] = {{0640, 0, 0600}, {0660, 0, 0600}, {0644, 0, 0644}, {0664, 0, 0644},
                      {0606, 0, 0604}, {0640, staff, 0640}, {0664, staff, 0664}};
  for (const Row& r : rows) {
    const std::string source = Put("shared/src", "text\n");
    ASSERT_EQ(chown(source.c_str(), 0, r.sourceGroup), 0);
    ASSERT_EQ(chmod(source.c_str(), r.source), 0);
    TextFile in, out;
    ASSERT_TRUE(OpenTextForReading(in, source));
    CreateTextForWriting(out, Path("shared/src.page"), &in);
    CloseTextFile(in);
    CloseTextFile(out);
    struct stat info{};
    ASSERT_EQ(stat(Path("shared/src.page").c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, staff);
    EXPECT_EQ(info.st_mode & 07777, r.want) << std::oct << r.source << " of group " << std::dec << r.sourceGroup;
    fs::remove(Path("shared/src.page"));
  }
  umask(oldMask);
}

// A file written in place gets the new text only once it is whole: a write
// that fails (the file size limit, a full disk) leaves the old text, and so
// does a copy that cannot be kept; a copy is made anew beside it, never
// through what stood at its name, and goes once the new text is in place.
TEST_F(TextFileTest, AFileWrittenInPlaceIsOldOrNewNeverHalf) {
  const std::string page = Put("out.page", "old page\r\n");
  fs::create_hard_link(page, Path("other"));
  const ChildResult limited = RunInChild([&] {
    const rlimit small{300, 300};
    setrlimit(RLIMIT_FSIZE, &small);
    TextFile f;
    CreateTextForWriting(f, page);
    for (int i = 0; i < 100; ++i) WriteTextLine(f, "a line of the new page");
    CloseTextFile(f);
  });
  EXPECT_EQ(limited.ExitCode, kErrWriteFailed) << limited.Output;
  EXPECT_EQ(ReadFileBytes(page), "old page\r\n");
  EXPECT_EQ(Names(), (Lines{"other", "out.page"}));
  // What stands at the copy's name is removed, not written through.
  const std::string victim = Put("victim", "precious\n");
  fs::create_symlink(victim, Path("out.page~"));
  const ChildResult linked = RunInChild([&] {
    TextFile f;
    CreateTextForWriting(f, page);
    WriteTextLine(f, "new");
    CloseTextFile(f);
  });
  EXPECT_EQ(linked.ExitCode, 0) << linked.Output;
  EXPECT_EQ(ReadFileBytes(page), "new\r\n");
  EXPECT_EQ(ReadFileBytes(Path("other")), "new\r\n");
  EXPECT_EQ(ReadFileBytes(victim), "precious\n");
  EXPECT_EQ(Names(), (Lines{"other", "out.page", "victim"}));
  // A folder there leaves no room for the copy: the old text stays.
  fs::create_directory(Path("out.page~"));
  const ChildResult blocked = RunInChild([&] {
    TextFile f;
    CreateTextForWriting(f, page);
    WriteTextLine(f, "newer");
    CloseTextFile(f);
  });
  EXPECT_NE(blocked.ExitCode, 0) << blocked.Output;
  EXPECT_EQ(ReadFileBytes(page), "new\r\n");
  EXPECT_EQ(Names(), (Lines{"other", "out.page", "out.page~", "victim"}));
  EXPECT_TRUE(fs::is_empty(Path("out.page~")));
}

// Killed while it is written, the new file leaves nothing behind: it has no
// name until it is whole.
TEST_F(TextFileTest, AKilledWriteLeavesNoFileBehind) {
  const std::string path = Put("out.page", "old page\r\n");
  for (const std::string& name : {path, Path("new.page")}) {
    const ChildResult result = RunInChild([&] {
      TextFile f;
      CreateTextForWriting(f, name);
      for (int i = 0; i < 100; ++i) WriteTextLine(f, "a line of the new page that is never finished");
      raise(SIGKILL);
    });
    EXPECT_EQ(result.ExitCode, -1);
    EXPECT_EQ(ReadFileBytes(path), "old page\r\n");
    EXPECT_EQ(Names(), (Lines{"out.page"})) << name;
  }
}

TEST(TemporaryFileName, StartsWithTheNameItReplacesAndFitsAFolder) {
  const std::string name = TemporaryFileName("Proba.page", 1);
  EXPECT_EQ(name.rfind("Proba.page.", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("Proba.page.").size() + kTemporaryRandom);
  // A long name is cut so that the whole fits, never inside a UTF-8 character.
  const std::string longName = std::string(kMaxNameInFolder - 7, 'n') + "\xC3\xA9" "x.page";
  const std::string cut = TemporaryFileName(longName, 2);
  EXPECT_LE(cut.size(), kMaxNameInFolder);
  EXPECT_EQ(cut.substr(0, kMaxNameInFolder - 7), std::string(kMaxNameInFolder - 7, 'n'));
  EXPECT_EQ(cut[kMaxNameInFolder - 7], '.') << cut;
}

TEST_F(TextFileTest, AStopOrAnInterruptionLeavesTheOldFileAndNoNewOne) {
  const std::string path = Put("out.page", "old page\r\n");
  struct Row { const char* what; std::function<void()> end; int want; };
  const Row rows[] = {
      {"a run-time stop", [] { RunTimeStop(kErrWriteFailed); }, kErrWriteFailed},
      {"a signal handler", [] { RunEndCleanups(); _exit(7); }, 7},
      {"exit", [] { std::exit(8); }, 8},
  };
  for (const Row& r : rows) {
    const ChildResult result = RunInChild([&] {
      TextFile f;
      CreateTextForWriting(f, path);
      for (int i = 0; i < 100; ++i) WriteTextLine(f, "a line of the new page that is never finished");
      r.end();
    });
    EXPECT_EQ(result.ExitCode, r.want) << r.what;
    EXPECT_EQ(ReadFileBytes(path), "old page\r\n") << r.what;
    EXPECT_EQ(Names(), (Lines{"out.page"})) << r.what;
  }
}

TEST_F(TextFileTest, AWritePastTheFileSizeLimitStopsWith101) {
  const std::string path = Put("out.page", "old page\r\n");
  for (const std::size_t limit : {0u, 300u, 512u}) {
    const ChildResult result = RunInChild([&] {
      const rlimit small{limit, limit};
      setrlimit(RLIMIT_FSIZE, &small);
      TextFile f;
      CreateTextForWriting(f, path);
      for (int i = 0; i < 100; ++i) WriteTextLine(f, "a line of the new page");
      CloseTextFile(f);
    });
    EXPECT_EQ(result.ExitCode, kErrWriteFailed) << "limit " << limit;  // not ended by SIGXFSZ
    EXPECT_EQ(result.Output.rfind("Runtime error 101 at $", 0), 0u) << result.Output;
    EXPECT_EQ(ReadFileBytes(path), "old page\r\n");
    EXPECT_EQ(Names(), (Lines{"out.page"}));
  }
  // The signal's disposition is put back once the file is closed.
  const ChildResult after = RunInChild([&] {
    TextFile f;
    CreateTextForWriting(f, Path("other"));
    CloseTextFile(f);
    struct sigaction now{};
    sigaction(SIGXFSZ, nullptr, &now);
    _exit(now.sa_handler == SIG_DFL ? 0 : 1);
  });
  EXPECT_EQ(after.ExitCode, 0);
}

TEST_F(TextFileTest, OpeningFailuresReturnTheirNumberAndLeaveTheFileClosed) {
  fs::create_directory(Path("dir"));
  Put("plain", "x");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Path("zero"));
  fs::create_symlink(Path("nodir/file"), Path("intomissing"));
  fs::create_symlink(Path("gone"), Path("dangling"));
  struct Row { std::string name; IoError want; };
  const Row rows[] = {
      {Path("missing"), kErrFileNotFound},
      {Path("nodir/file"), kErrPathNotFound},
      {Path("plain/file"), kErrPathNotFound},
      {Path("dir"), kErrAccessDenied},
      {Path("fifo"), kErrAccessDenied},  // not waited on: no writer will come
      {"/dev/null", kErrAccessDenied},
      {Path("zero"), kErrAccessDenied},
      {Path("dangling"), kErrFileNotFound},
      {Path("intomissing"), kErrPathNotFound},  // the folder the link leads into is missing
      {Path(std::string(300, 'n')), kErrPathNotFound},
  };
  for (const Row& r : rows) {
    TextFile f;
    EXPECT_EQ(OpenTextError(f, r.name), r.want) << r.name;
    EXPECT_EQ(f.State, TextFileState::Closed);
    // The same record then opens an existing file normally.
    EXPECT_TRUE(OpenTextForReading(f, Path("plain")));
    CloseTextFile(f);
  }
}

TEST_F(TextFileTest, UnreadableFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = Put("secret", "x");
  chmod(path.c_str(), 0);
  TextFile f;
  EXPECT_EQ(OpenTextError(f, path), kErrAccessDenied);
}

TEST_F(TextFileTest, NamesAreNeverCut) {
  // The first 255 bytes of the longer names name an existing file.
  const std::string path = Put(std::string(255 - dir_.size() - 1, 'n'), "data");
  TextFile f;
  EXPECT_EQ(OpenTextError(f, path + "tail"), kErrPathNotFound);
  EXPECT_EQ(OpenTextError(f, Put("short", "x") + "\0ignored"s), kErrInvalidName);
  EXPECT_TRUE(OpenTextForReading(f, path));
  CloseTextFile(f);
  // A name whose page form is too long stops the program before anything is made.
  const ChildResult r = RunInChild([&] { TextFile out; CreateTextForWriting(out, path + ".page"); });
  EXPECT_EQ(r.ExitCode, kErrPathNotFound);
  EXPECT_EQ(ReadFileBytes(path), "data");
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(TextFileTest, StateTable) {
  const std::string in = Put("in", "x\n");
  struct Row { const char* what; std::function<void()> body; int want; };
  const std::string out = Path("out");
  const Row rows[] = {
      {"read closed", [] { TextFile f; std::string l; ReadTextLine(f, l); }, kErrFileClosed},
      {"end closed", [] { TextFile f; (void)TextAtEnd(f); }, kErrFileClosed},
      {"write closed", [] { TextFile f; WriteTextLine(f, "x"); }, kErrFileClosed},
      {"write part closed", [] { TextFile f; WriteTextPart(f, "x"); }, kErrFileClosed},
      {"close closed", [] { TextFile f; CloseTextFile(f); }, kErrFileClosed},
      {"read writing", [out] { TextFile f; CreateTextForWriting(f, out); std::string l; ReadTextLine(f, l); }, kErrNotOpenForInput},
      {"end writing", [out] { TextFile f; CreateTextForWriting(f, out); (void)TextAtEnd(f); }, kErrNotOpenForInput},
      {"write reading", [in] { TextFile f; (void)OpenTextForReading(f, in); WriteTextLine(f, "x"); }, kErrNotOpenForOutput},
      {"write part reading", [in] { TextFile f; (void)OpenTextForReading(f, in); WriteTextPart(f, "x"); }, kErrNotOpenForOutput},
      {"close twice", [in] { TextFile f; (void)OpenTextForReading(f, in); CloseTextFile(f); CloseTextFile(f); }, kErrFileClosed},
  };
  for (const Row& r : rows) {
    const ChildResult result = RunInChild(r.body);
    EXPECT_EQ(result.ExitCode, r.want) << r.what;
    EXPECT_EQ(result.Output.rfind("Runtime error " + std::to_string(r.want) + " at $", 0), 0u) << r.what;
  }
}

TEST_F(TextFileTest, CreationFailuresStop) {
  fs::create_directory(Path("dir"));
  struct Row { std::string name; int want; };
  fs::create_directory(Path("locked"));
  chmod(Path("locked").c_str(), 0555);
  ASSERT_EQ(mkfifo(Path("fifo.page").c_str(), 0600), 0);
  fs::create_symlink(Path("nodir"), Path("linkdir"));
  const bool root = geteuid() == 0;
  const Row rows[] = {
      {Path("nodir/out.page"), kErrPathNotFound},
      {Path("linkdir/out.page"), kErrPathNotFound},
      {Path("dir"), kErrAccessDenied},
      {Path("fifo.page"), kErrAccessDenied},  // neither written into nor waited on
      {root ? Path("dir") : Path("locked/out.page"), kErrAccessDenied},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RunInChild([&] { TextFile f; CreateTextForWriting(f, r.name); }).ExitCode, r.want) << r.name;
  }
  EXPECT_EQ(Names(), (Lines{"dir", "fifo.page", "linkdir", "locked"}));
  chmod(Path("locked").c_str(), 0755);
}

TEST_F(TextFileTest, FileHeldForReadingCannotBeCreated) {
  const std::string source = Put("source", "precious\n");
  fs::create_hard_link(source, Path("hard"));
  fs::create_symlink(source, Path("soft"));
  for (const std::string& name : {source, Path("hard"), Path("soft")}) {
    const ChildResult r = RunInChild([&] {
      TextFile in, out;
      if (!OpenTextForReading(in, source)) _exit(90);
      CreateTextForWriting(out, name);
      _exit(91);
    });
    EXPECT_EQ(r.ExitCode, kErrAccessDenied) << name;
    EXPECT_EQ(ReadFileBytes(source), "precious\n") << name;
  }
  // Once closed, the file can be created again: written in place, as it has
  // another link, which sees it.
  TextFile in, out;
  ASSERT_TRUE(OpenTextForReading(in, source));
  CloseTextFile(in);
  CreateTextForWriting(out, Path("hard"));
  CloseTextFile(out);
  EXPECT_EQ(ReadFileBytes(Path("hard")), "");
  EXPECT_EQ(ReadFileBytes(source), "");
}

TEST_F(TextFileTest, DescriptorsAreNotInherited) {
  TextFile in, out;
  ASSERT_TRUE(OpenTextForReading(in, Put("in", "x")));
  CreateTextForWriting(out, Path("out"));
  EXPECT_TRUE(fcntl(static_cast<int>(in.Handle), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(static_cast<int>(out.Handle), F_GETFD) & FD_CLOEXEC);
  CloseTextFile(in);
  CloseTextFile(out);
}

TEST_F(TextFileTest, EmptyNameIsStandardOutputFlushedPerLine) {
  const ChildResult r = RunInChild([] {
    TextFile f;
    CreateTextForWriting(f, "");
    WriteTextLine(f, "one");
    WriteTextPart(f, "two");
    _exit(0);  // no close: the line and the part are already out
  });
  EXPECT_EQ(r.Output, "one\r\ntwo");
}
