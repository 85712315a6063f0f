// Starting the lister on Windows, with copies of this test program standing in
// for the lister: started with the composed command line, a copy records its
// own path and what GetCommandLineW gives it, waits until the test releases it
// (when the test holds it back), and ends with exit code 3. One copy is on
// PATH, another in the current folder, where it must never be run.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/startlister.h"
#include "app/startlister_sys.h"
#include "textbasics/codepage.h"
#include "textbasics/testing/files.h"
#include "textbasics/textfile.h"

namespace {

// The stand-in lister's record file; set in the environment that the child inherits.
constexpr const char* kRecordVariable = "STARTLISTER_TEST_RECORD";
// A handle value of the parent that the child tries to read from.
constexpr const char* kHandleVariable = "STARTLISTER_TEST_HANDLE";
// The name of the event that releases a stand-in lister the test holds back.
constexpr const char* kReleaseVariable = "STARTLISTER_TEST_RELEASE";
// How long a held-back stand-in waits for its release, and the test for its
// start: far longer than a loaded machine needs.
constexpr DWORD kHoldDeadlineMs = 60000;
// How often the test looks whether the stand-in has started.
constexpr DWORD kLookMs = 10;

// Variable returns the environment variable name, or "" when it is not set.
std::string Variable(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(value, n) : std::string();
}

// CanReadParentHandle returns true when the parent's handle value reads as the
// parent's file here, that is, when the handle was inherited.
bool CanReadParentHandle() {
  const std::string value = Variable(kHandleVariable);
  if (value.empty()) return false;
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(value)));
  char bytes[6] = {};
  DWORD n = 0;
  return ReadFile(handle, bytes, sizeof bytes, &n, nullptr) && std::string(bytes, n) == "secret";
}

// OpenHandleCount returns how many handles this process holds, from the
// system's handle list (GetProcessHandleCount is not kept by every system).
int OpenHandleCount() {
  using QueryFunction = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return -1;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status = query(SystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) break;
    if (buffer.size() >= (1u << 28)) return -1;
    buffer.resize(buffer.size() * 4);
  }
  const auto* list = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
  int count = 0;
  for (ULONG i = 0; i < list->Count; ++i) {
    if (list->Handle[i].OwnerPid == GetCurrentProcessId()) ++count;
  }
  return count;
}

// Utf8 returns the UTF-16 text in UTF-8.
std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// OwnWidePath returns the full path of the running executable.
std::wstring OwnWidePath() {
  wchar_t path[MAX_PATH] = {};
  return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

// ActAsLister records its own path, the command line and whether a handle
// leaked, waits for its release when the test holds it back, marks its end and
// returns the exit code 3.
int ActAsLister(const std::string& record) {
  AppendFileBytes(record, Utf8(OwnWidePath()) + "\n" + Utf8(GetCommandLineW()) + "\n" +
                       (CanReadParentHandle() ? "inherited" : "not inherited") + "\n");
  const std::string release = Variable(kReleaseVariable);
  if (!release.empty()) {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, release.c_str());
    const bool released = event != nullptr && WaitForSingleObject(event, kHoldDeadlineMs) == WAIT_OBJECT_0;
    if (event != nullptr) CloseHandle(event);
    if (!released) AppendFileBytes(record, "not released\n");
  }
  AppendFileBytes(record, "ended\n");
  return 3;
}

// A record file in the temporary folder, removed afterwards; a copy of this
// program as the lister in a folder on PATH, and another in the current folder.
class StartListerWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring root = std::wstring(base) + L"startlister_win32_test." + std::to_wstring(GetCurrentProcessId());
    record_ = Utf8(root) + ".record";
    onPath_ = root + L".path";
    current_ = root + L".current";
    CreateDirectoryW(onPath_.c_str(), nullptr);
    CreateDirectoryW(current_.c_str(), nullptr);
    CopyFileW(OwnWidePath().c_str(), (onPath_ + L"\\Morvelin.exe").c_str(), FALSE);
    CopyFileW(OwnWidePath().c_str(), (current_ + L"\\Morvelin.exe").c_str(), FALSE);
    DeleteFileA(record_.c_str());
    SetEnvironmentVariableA(kRecordVariable, record_.c_str());
    std::vector<wchar_t> path(32768);
    savedPath_.assign(path.data(), GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    wchar_t folder[MAX_PATH] = {};
    savedFolder_.assign(folder, GetCurrentDirectoryW(MAX_PATH, folder));
    SetCurrentDirectoryW(current_.c_str());
    SetPath(L".;lister;;" + onPath_);
  }
  void TearDown() override {
    SetCurrentDirectoryW(savedFolder_.c_str());
    SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
    SetEnvironmentVariableA(kRecordVariable, nullptr);
    SetEnvironmentVariableA(kHandleVariable, nullptr);
    SetEnvironmentVariableA(kReleaseVariable, nullptr);
    DeleteFileA(record_.c_str());
    for (const std::wstring& folder : {onPath_, current_}) {
      DeleteFileW((folder + L"\\Morvelin.exe").c_str());
      RemoveDirectoryW(folder.c_str());
    }
  }

  static void SetPath(const std::wstring& path) { SetEnvironmentVariableW(L"PATH", path.c_str()); }

  // ListerPath returns, in UTF-8, the lister's path on PATH as it records it.
  std::string ListerPath() const { return Utf8(onPath_ + L"\\Morvelin.exe"); }

  std::string record_;
  std::wstring onPath_, current_, savedPath_, savedFolder_;
};

}  // namespace

// The stand-in is held back until a second thread has seen it start and has
// looked whether SysRunProgramAndWait returned meanwhile.
TEST_F(StartListerWin32, TheListerOnPathSeesTheCommandLineAndIsWaitedFor) {
  const std::string arguments[] = {"Proba.page", "my text.page", std::string(250, 'n') + ".page", "caf\xC3\xA9.page", "-x.page"};
  for (const std::string& argument : arguments) {
    DeleteFileA(record_.c_str());
    const std::string releaseName = "startlister_test_release_" + std::to_string(GetCurrentProcessId());
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_NE(release, nullptr);
    SetEnvironmentVariableA(kReleaseVariable, releaseName.c_str());
    std::atomic<bool> returned{false};
    bool started = false;
    bool returnedWhileRunning = false;
    std::thread holder([&] {
      const ULONGLONG end = GetTickCount64() + kHoldDeadlineMs;
      while (!(started = ReadFileBytes(record_).find("inherited\n") != std::string::npos) && GetTickCount64() < end) {
        Sleep(kLookMs);
      }
      returnedWhileRunning = returned;
      SetEvent(release);
    });
    const std::string commandLine = ListerCommandLine(kListerProgramName, argument);
    int exitCode = 0;
    EXPECT_TRUE(SysRunProgramAndWait(argument, exitCode));
    EXPECT_EQ(exitCode, 3) << argument;
    returned = true;
    holder.join();
    CloseHandle(release);
    EXPECT_TRUE(started) << argument;
    EXPECT_FALSE(returnedWhileRunning) << argument;
    const std::string seen = commandLine.substr(0, commandLine.size() - 1);  // without the zero byte
    EXPECT_EQ(ReadFileBytes(record_), ListerPath() + "\n" + seen + "\nnot inherited\nended\n") << argument;
  }
}

TEST_F(StartListerWin32, InheritableHandlesStayWithTheConverter) {
  const std::string secret = record_ + ".secret";
  AppendFileBytes(secret, "secret");
  TextFile f;
  ASSERT_TRUE(OpenTextForReading(f, secret));
  SetEnvironmentVariableA(kHandleVariable, std::to_string(static_cast<std::uintptr_t>(f.Handle)).c_str());
  int exitCode = 0;
  EXPECT_TRUE(SysRunProgramAndWait("x.page", exitCode));
  EXPECT_NE(ReadFileBytes(record_).find("\nnot inherited\n"), std::string::npos) << ReadFileBytes(record_);
  CloseTextFile(f);
  DeleteFileA(secret.c_str());
}

TEST_F(StartListerWin32, NoHandleOfTheListerStaysOpen) {
  const int before = OpenHandleCount();
  ASSERT_GT(before, 0);
  int exitCode = 0;
  EXPECT_TRUE(SysRunProgramAndWait("x.page", exitCode));
  EXPECT_EQ(OpenHandleCount(), before);
}

TEST_F(StartListerWin32, AListerInTheCurrentFolderIsNeverRun) {
  SetPath(L".;lister;" + current_.substr(2));  // relative, and from the current drive
  int exitCode = 0;
  EXPECT_FALSE(SysRunProgramAndWait("x.page", exitCode));
  EXPECT_EQ(ReadFileBytes(record_), "");
}

TEST_F(StartListerWin32, MissingListerReturnsAtOnce) {
  SetPath(L"C:\\no such folder");
  int exitCode = 0;
  EXPECT_FALSE(SysRunProgramAndWait("x.page", exitCode));
  EXPECT_EQ(ReadFileBytes(record_), "");
}

int main(int argc, char** argv) {
  const std::string record = Variable(kRecordVariable);
  if (!record.empty()) return ActAsLister(record);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
