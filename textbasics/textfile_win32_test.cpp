// Text files on the Win32 file system: error numbers from real CreateFileW
// failures, sharing, inheritable handles, devices, names with accented
// letters, the new file put in place whole, the standard handles and a closed
// pipe as the end of the data.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "textbasics/testing/child_win32.h"
#include "textbasics/runtimestop.h"
#include "textbasics/testing/files.h"
#include "textbasics/testing/read_lines.h"
#include "textbasics/textfile.h"
#include "textbasics/textfile_sys.h"

using namespace std::string_literals;

namespace {

// A fresh folder in the temporary folder for each test, removed afterwards.
class TextFileWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    dir_ = std::string(base) + "textfile_win32_test." + std::to_string(GetCurrentProcessId()) + "." +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
  }
  void TearDown() override {
    for (const std::string& name : made_) DeleteFileA(name.c_str());
    RemoveDirectoryA((dir_ + "\\sub").c_str());
    RemoveDirectoryA(dir_.c_str());
  }

  // Path returns the path of name in the test's folder, removed afterwards.
  std::string Path(const std::string& name) {
    made_.push_back(dir_ + "\\" + name);
    return dir_ + "\\" + name;
  }

  // Put writes bytes to a new file name and returns its path.
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  // Names returns the names of the files in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((dir_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::vector<std::string> made_;
};

// WidePath returns the path of the file whose UTF-16 name is name, in dir.
std::filesystem::path WidePath(const std::string& dir, const std::wstring& name) {
  return std::filesystem::path(std::wstring(dir.begin(), dir.end())) / name;
}

// ---- Child actions: each runs in a process of its own ---------------------

// EchoStandardStreams copies the lines of standard input to standard output.
void EchoStandardStreams(const std::string&) {
  TextFile in, out;
  OpenTextForReading(in, "");
  CreateTextForWriting(out, "");
  std::string line;
  while (!TextAtEnd(in)) {
    ReadTextLine(in, line);
    WriteTextLine(out, "[" + line + "]");
  }
  CloseTextFile(in);
  CloseTextFile(out);
}

// CreateInMissingFolder creates a file in a folder that does not exist.
void CreateInMissingFolder(const std::string& dir) {
  TextFile f;
  CreateTextForWriting(f, dir + "\\no such folder\\out.page");
}

// CreateWhileReading creates the file that this process holds open for reading.
void CreateWhileReading(const std::string& dir) {
  TextFile in, out;
  if (!OpenTextForReading(in, dir + "\\held")) ExitProcess(90);
  CreateTextForWriting(out, dir + "\\held");
}

// WriteUnfinished starts a new out.page over the old one and writes a few
// buffers of it.
void WriteUnfinished(TextFile& f, const std::string& dir) {
  CreateTextForWriting(f, dir + "\\out.page");
  for (int i = 0; i < 100; ++i) WriteTextLine(f, "a line of the new page that is never finished");
}

// StopWhileWriting stops the program in the middle of a page.
void StopWhileWriting(const std::string& dir) {
  TextFile f;
  WriteUnfinished(f, dir);
  RunTimeStop(kErrWriteFailed);
}

// BreakWhileWriting ends the program in the middle of a page as the console's
// break handler does.
void BreakWhileWriting(const std::string& dir) {
  TextFile f;
  WriteUnfinished(f, dir);
  RunEndCleanups();
  ExitProcess(7);
}

// ExitWhileWriting ends the program through exit in the middle of a page.
void ExitWhileWriting(const std::string& dir) {
  TextFile f;
  WriteUnfinished(f, dir);
  std::exit(8);
}

// CreateDevice creates a page named like a device.
void CreateDevice(const std::string& dir) {
  TextFile f;
  CreateTextForWriting(f, dir + "\\NUL");
}

// CreateTooLong creates a page whose name is longer than a name may be.
void CreateTooLong(const std::string& dir) {
  TextFile f;
  CreateTextForWriting(f, dir + "\\" + std::string(255, 'n'));
}

// CreateOverReadOnly writes a page over ro.page, which has the read-only attribute.
void CreateOverReadOnly(const std::string& dir) {
  TextFile f;
  CreateTextForWriting(f, dir + "\\ro.page");
  WriteTextLine(f, "new");
  CloseTextFile(f);
}

// ListWhileWriting writes the start of a page over out.page, then writes the
// names in the folder to standard output, one a line, and ends as a break does.
void ListWhileWriting(const std::string& dir) {
  TextFile f;
  WriteUnfinished(f, dir);
  WIN32_FIND_DATAA found{};
  const HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  std::string names;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (found.cFileName[0] != '.' || std::strlen(found.cFileName) > 2) names += std::string(found.cFileName) + "\n";
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), names.data(), static_cast<DWORD>(names.size()), &written, nullptr);
  RunEndCleanups();
  ExitProcess(7);
}

// WriteNewPage writes a new out.page whole.
void WriteNewPage(const std::string& dir) {
  TextFile f;
  CreateTextForWriting(f, dir + "\\out.page");
  WriteTextLine(f, "new page");
  CloseTextFile(f);
}

const std::map<std::string, void (*)(const std::string&)> childActions = {
    {"write-new-page", WriteNewPage},
    {"create-over-read-only", CreateOverReadOnly},
    {"list-while-writing", ListWhileWriting},
    {"echo", EchoStandardStreams},
    {"create-in-missing-folder", CreateInMissingFolder},
    {"create-while-reading", CreateWhileReading},
    {"stop-while-writing", StopWhileWriting},
    {"break-while-writing", BreakWhileWriting},
    {"exit-while-writing", ExitWhileWriting},
    {"create-device", CreateDevice},
    {"create-too-long", CreateTooLong},
};

// The folder that a child action works in is passed through the environment.
constexpr const char* kChildDirVariable = "TEXTFILE_WIN32_TEST_DIR";

// ChildDir returns the folder that the test passed to its child.
std::string ChildDir() {
  char dir[MAX_PATH] = {};
  GetEnvironmentVariableA(kChildDirVariable, dir, MAX_PATH);
  return dir;
}

// RunChildAction runs the named action; returns 0 when it returns.
int RunChildAction(const std::string& name) {
  const auto action = childActions.find(name);
  if (action == childActions.end()) return 99;
  action->second(ChildDir());
  return 0;
}

}  // namespace

TEST_F(TextFileWin32Test, OpeningFailuresGiveTheirErrorNumbers) {
  Put("present", "x");
  CreateDirectoryA((dir_ + "\\sub").c_str(), nullptr);
  struct Row { std::string name; IoError want; };
  const Row rows[] = {
      {dir_ + "\\missing", kErrFileNotFound},
      {dir_ + "\\no such folder\\file", kErrPathNotFound},
      {dir_ + "\\sub", kErrAccessDenied},           // a directory
      {dir_ + "\\bad<name", kErrInvalidName},    // not a valid name
      {dir_ + "\\bad|name", kErrInvalidName},
      {dir_ + "/present", 0},        // slashes reach the system as backslashes
      {dir_ + "\\present", 0},
      // Not files on disk: the keyboard, a serial line, the null device.
      {"CON", kErrAccessDenied},
      {"AUX", kErrAccessDenied},
      {"COM1", kErrAccessDenied},
      {"NUL", kErrAccessDenied},
      {dir_ + "\\NUL", kErrAccessDenied},
      {dir_ + "\\" + std::string(300, 'n'), kErrNameTooLong},  // never cut to a shorter name
  };
  for (const Row& row : rows) {
    TextFile f;
    EXPECT_EQ(OpenTextError(f, row.name), row.want) << row.name;
    if (row.want == 0) {
      CloseTextFile(f);
    } else {
      EXPECT_EQ(f.State, TextFileState::Closed) << row.name;
    }
  }
}

TEST_F(TextFileWin32Test, FileHeldByAnotherWriterIsRefusedWith5) {
  const std::string path = Put("held", "x");
  const HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  TextFile f;
  EXPECT_EQ(OpenTextError(f, path), kErrAccessDenied);  // the sharing violation, 32
  CloseHandle(writer);
  EXPECT_EQ(OpenTextError(f, path), 0);  // the same TextFile opens it now
  CloseTextFile(f);
}

TEST_F(TextFileWin32Test, ReadersShareButExcludeWriters) {
  const std::string path = Put("shared", "x\r\n");
  TextFile first, second;
  ASSERT_TRUE(OpenTextForReading(first, path));
  EXPECT_TRUE(OpenTextForReading(second, path));
  const HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseTextFile(first);
  CloseTextFile(second);
}

TEST_F(TextFileWin32Test, HandlesAreInheritable) {
  const std::string path = Put("inherit", "x");
  TextFile in, out;
  ASSERT_TRUE(OpenTextForReading(in, path));
  CreateTextForWriting(out, Path("inherit.page"));
  for (const TextFile* f : {&in, &out}) {
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(f->Handle), &flags));
    EXPECT_NE(flags & HANDLE_FLAG_INHERIT, 0u);
  }
  CloseTextFile(in);
  CloseTextFile(out);
}

TEST_F(TextFileWin32Test, WrittenLinesReadBackWhole) {
  const std::string longLine(10000, 'w');
  const std::vector<std::string> lines = {"abc", "", "a\0b\fc\td"s, longLine, "\x82\xA0\xFF"};
  const std::string path = Path("out.page");
  {
    // An existing file stays as it was until the new one is closed whole.
    Put("out.page", "old contents that must go\r\n");
    TextFile f;
    CreateTextForWriting(f, path);
    for (const std::string& line : lines) WriteTextLine(f, line);
    EXPECT_EQ(ReadFileBytes(path), "old contents that must go\r\n");
    CloseTextFile(f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"}));
  }
  std::string want;
  for (const std::string& line : lines) want += line + "\r\n";
  EXPECT_EQ(ReadFileBytes(path), want);
  EXPECT_EQ(ReadAll(path), lines);
}

TEST_F(TextFileWin32Test, CrAtTheBufferEdgeThenLfIsOneLineEnd) {
  const std::string first(255, 'a');
  EXPECT_EQ(ReadAll(Put("edge", first + "\r\nb")), (std::vector<std::string>{first, "b"}));
  EXPECT_EQ(ReadAll(Put("ctrlz", "ab\x1A" "cd\r\n")), (std::vector<std::string>{"ab"}));
}

TEST(TextFileWin32Sys, ClosedPipeIsTheEndOfTheData) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "ab", 2, &written, nullptr));
  CloseHandle(writeEnd);
  unsigned char buffer[kTextBufferSize];
  int got = -1;
  EXPECT_EQ(SysRead(reinterpret_cast<SysHandle>(readEnd), buffer, kTextBufferSize, got), 0);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(SysRead(reinterpret_cast<SysHandle>(readEnd), buffer, kTextBufferSize, got), 0);  // 109
  EXPECT_EQ(got, 0);
  CloseHandle(readEnd);
}

TEST_F(TextFileWin32Test, RefusedWriteIs101) {
  const std::string path = Put("readonly", "x");
  SysHandle handle = -1;
  ASSERT_EQ(SysOpenForReading(path, handle), 0);
  const unsigned char bytes[] = {'a', 'b'};
  EXPECT_EQ(SysWrite(handle, bytes, 2), kErrWriteFailed);
  SysClose(handle);
}

TEST_F(TextFileWin32Test, StandardHandlesCarryLinesThroughAPipe) {
  const ChildResult r = RunInChild("echo", "one\r\ntwo\nthree");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Output, "[one]\r\n[two]\r\n[three]\r\n");
}

TEST_F(TextFileWin32Test, CreationFailuresStopWithTheirNumbers) {
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  Put("held", "x");
  struct Row { const char* action; int code; };
  for (const Row& row : {Row{"create-in-missing-folder", kErrPathNotFound}, Row{"create-while-reading", kErrAccessDenied}}) {
    const ChildResult r = RunInChild(row.action);
    EXPECT_EQ(r.ExitCode, row.code) << row.action;
    const std::string prefix = "Runtime error " + std::to_string(row.code) + " at $";
    EXPECT_EQ(r.Output.rfind(prefix, 0), 0u) << row.action << ": " << r.Output;
  }
  EXPECT_EQ(ReadFileBytes(dir_ + "\\held"), "x");  // the file read was not emptied
}

TEST_F(TextFileWin32Test, AStopABreakOrExitLeavesTheOldPageAndNoNewFile) {
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  Put("out.page", "old page\r\n");
  struct Row { const char* action; int code; };
  for (const Row& row : {Row{"stop-while-writing", kErrWriteFailed}, Row{"break-while-writing", 7},
                         Row{"exit-while-writing", 8}}) {
    EXPECT_EQ(RunInChild(row.action).ExitCode, row.code) << row.action;
    EXPECT_EQ(ReadFileBytes(dir_ + "\\out.page"), "old page\r\n") << row.action;
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"})) << row.action;
  }
}

TEST_F(TextFileWin32Test, APageWithTheReadOnlyAttributeStopsWith5AndStays) {
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  Put("ro.page", "old page\r\n");
  ASSERT_TRUE(SetFileAttributesA((dir_ + "\\ro.page").c_str(), FILE_ATTRIBUTE_READONLY));
  const ChildResult r = RunInChild("create-over-read-only");
  EXPECT_EQ(r.ExitCode, kErrAccessDenied) << r.Output;
  EXPECT_EQ(ReadFileBytes(dir_ + "\\ro.page"), "old page\r\n");
  EXPECT_NE(GetFileAttributesA((dir_ + "\\ro.page").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ro.page"}));
  SetFileAttributesA((dir_ + "\\ro.page").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// HeldText returns what the holder's handle reads from the file's start.
std::string HeldText(HANDLE holder) {
  const LARGE_INTEGER start{};
  SetFilePointerEx(holder, start, nullptr, FILE_BEGIN);
  char buffer[64] = {};
  DWORD got = 0;
  ReadFile(holder, buffer, sizeof buffer, &got, nullptr);
  return std::string(buffer, got);
}

TEST_F(TextFileWin32Test, APageHeldOpenByAnotherProgramIsWrittenWhereItsSharingAllows) {
  // The new page is written by a child; this process holds the old one.
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  struct Row {
    const char* sharing;
    DWORD share;
    int code;
  };
  const Row rows[] = {
      {"read, write and delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
      {"read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
      {"read only", FILE_SHARE_READ, kErrAccessDenied},
      {"none", 0, kErrAccessDenied},
  };
  for (const Row& row : rows) {
    const std::string path = Put("out.page", "old page\r\n");
    const HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << row.sharing;
    const ChildResult r = RunInChild("write-new-page");
    EXPECT_EQ(r.ExitCode, row.code) << row.sharing << ": " << r.Output;
    const std::string expected = row.code == 0 ? "new page\r\n" : "old page\r\n";
    // A holder that shares deletion may keep the old file where the system
    // lets a rename replace a file held open; any other reads the page.
    if ((row.share & FILE_SHARE_DELETE) == 0) {
      EXPECT_EQ(HeldText(holder), expected) << row.sharing;
    }
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(path), expected) << row.sharing;
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"})) << row.sharing;
    DeleteFileA(path.c_str());
  }
}

TEST_F(TextFileWin32Test, APageWithAnotherLinkIsWrittenInPlaceAndBothNamesShowIt) {
  const std::string page = Put("out.page", "old page\r\n");
  const std::string link = Path("link.page");
  ASSERT_TRUE(CreateHardLinkA(link.c_str(), page.c_str(), nullptr));
  TextFile f;
  CreateTextForWriting(f, page);
  WriteTextLine(f, "new page");
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(page), "new page\r\n");
  EXPECT_EQ(ReadFileBytes(link), "new page\r\n");
  const HANDLE h = CreateFileA(page.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  EXPECT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(info.nNumberOfLinks, 2u);
  CloseHandle(h);
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.page", "out.page"}));
}

TEST_F(TextFileWin32Test, AnInPlaceWriteNeverWritesOverAFileAtItsBackupName) {
  // A page with another link, and a file already at the name of the copy
  // that an in-place write keeps: neither is touched.
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  const std::string page = Put("out.page", "old page\r\n");
  const std::string link = Path("link.page");
  ASSERT_TRUE(CreateHardLinkA(link.c_str(), page.c_str(), nullptr));
  const std::string planted = Put("out.page~", "someone else's\r\n");
  const ChildResult r = RunInChild("write-new-page");
  EXPECT_EQ(r.ExitCode, kErrFileExists) << r.Output;
  EXPECT_EQ(ReadFileBytes(page), "old page\r\n");
  EXPECT_EQ(ReadFileBytes(planted), "someone else's\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.page", "out.page", "out.page~"}));
}

// FileIndex returns the file's index on its volume, 0 when it does not open.
std::uint64_t FileIndex(const std::string& path) {
  const HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return known ? (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

TEST_F(TextFileWin32Test, AReplacedPageIsANewFileWithTheOldOnesAttributes) {
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  for (const DWORD attributes : {kept, DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
    const std::string page = Put("out.page", "old page\r\n");
    ASSERT_TRUE(SetFileAttributesA(page.c_str(), attributes));
    const std::uint64_t old = FileIndex(page);
    TextFile f;
    CreateTextForWriting(f, page);
    WriteTextLine(f, "new page");
    CloseTextFile(f);
    EXPECT_EQ(ReadFileBytes(page), "new page\r\n") << attributes;
    EXPECT_NE(FileIndex(page), old) << attributes << ": the page was written in place, not replaced";
    // A page written anew is marked for the next backup, as any changed file.
    const DWORD expected = (attributes & kept) | FILE_ATTRIBUTE_ARCHIVE;
    EXPECT_EQ(GetFileAttributesA(page.c_str()) & kept, expected) << attributes;
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"})) << attributes;
    SetFileAttributesA(page.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(page.c_str());
  }
}

// DaclText returns the file's access rights as text ("" when they cannot be read).
std::string DaclText(const std::string& path) {
  DWORD size = 0;
  GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  LPSTR text = nullptr;
  if (size == 0 || !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor.data(), SDDL_REVISION_1,
                                                            DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return "";
  }
  const std::string result = text;
  LocalFree(text);
  return result;
}

TEST_F(TextFileWin32Test, AReplacedPageKeepsItsAccessRights) {
  // Everyone may change it, which a new file in the folder would not allow.
  const std::string page = Put("out.page", "old page\r\n");
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;FA;;;WD)(A;;FA;;;SY)", SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  ASSERT_TRUE(SetFileSecurityA(page.c_str(), DACL_SECURITY_INFORMATION, descriptor));
  LocalFree(descriptor);
  const std::string rights = DaclText(page);
  ASSERT_NE(rights, "");
  const std::string fresh = Put("fresh", "");
  ASSERT_NE(DaclText(fresh), rights) << "a new file would have them anyway";
  DeleteFileA(fresh.c_str());
  TextFile f;
  CreateTextForWriting(f, page);
  WriteTextLine(f, "new page");
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(page), "new page\r\n");
  EXPECT_EQ(DaclText(page), rights);
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"}));
}

TEST_F(TextFileWin32Test, ThePageBeingWrittenIsNamedAfterIt) {
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  Put("out.page", "old page\r\n");
  const ChildResult r = RunInChild("list-while-writing");
  EXPECT_EQ(r.ExitCode, 7);
  std::vector<std::string> names;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u) << r.Output;
  EXPECT_EQ(names[0], "out.page");
  EXPECT_EQ(names[1].rfind("out.page.", 0), 0u) << names[1];
  EXPECT_EQ(names[1].size(), std::string("out.page.").size() + kTemporaryRandom) << names[1];
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.page"}));
}

TEST_F(TextFileWin32Test, DevicesAndNamesTooLongAreNeverWritten) {
  SetEnvironmentVariableA(kChildDirVariable, dir_.c_str());
  struct Row { const char* action; int code; };
  for (const Row& row : {Row{"create-device", kErrAccessDenied}, Row{"create-too-long", kErrNameTooLong}}) {
    const ChildResult r = RunInChild(row.action);
    EXPECT_EQ(r.ExitCode, row.code) << row.action;
    EXPECT_EQ(r.Output.rfind("Runtime error " + std::to_string(row.code) + " at $", 0), 0u) << r.Output;
  }
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(TextFileWin32Test, NamesReachTheFileSystemAsTheirUtf8Letters) {
  // árvíz.txt in UTF-8; its code page 852 bytes, read in code page 1252,
  // would name "\u00A0rv\u00A1z.txt", which holds something else.
  WriteFileBytes(WidePath(dir_, L"\u00E1rv\u00EDz.txt"), "right\r\n");
  WriteFileBytes(WidePath(dir_, L"\u00A0rv\u00A1z.txt"), "wrong\r\n");
  TextFile in, out;
  ASSERT_TRUE(OpenTextForReading(in, dir_ + "\\\xC3\xA1rv\xC3\xADz.txt"));
  std::string line;
  ReadTextLine(in, line);
  EXPECT_EQ(line, "right");
  CloseTextFile(in);
  CreateTextForWriting(out, dir_ + "\\caf\xC3\xA9.page");  // café.page
  WriteTextLine(out, line);
  CloseTextFile(out);
  EXPECT_EQ(ReadFileBytes(WidePath(dir_, L"caf\u00E9.page")), "right\r\n");
  for (const wchar_t* name : {L"\u00E1rv\u00EDz.txt", L"\u00A0rv\u00A1z.txt", L"caf\u00E9.page"}) {
    DeleteFileW((std::wstring(dir_.begin(), dir_.end()) + L"\\" + name).c_str());
  }
}

int main(int argc, char** argv) {
  if (IsChildRun(argc, argv)) return RunChildAction(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
