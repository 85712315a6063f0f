// Starting the lister on Windows, with this test program standing in for the
// lister: started again with the composed command line, it records what
// GetCommandLineA gives it, waits until the test releases it (when the test
// holds it back), and ends with exit code 3.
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

// AppendTo appends bytes to the file path.
void AppendTo(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Slurp returns the bytes of the file path ("" when it is missing).
std::string Slurp(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char chunk[512];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
  std::fclose(f);
  return out;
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

// ActAsLister records the command line and whether a handle leaked, waits
// for its release when the test holds it back, marks its end and returns the
// exit code 3.
int ActAsLister(const std::string& record) {
  AppendTo(record, std::string(GetCommandLineA()) + "\n" +
                       (CanReadParentHandle() ? "inherited" : "not inherited") + "\n");
  const std::string release = Variable(kReleaseVariable);
  if (!release.empty()) {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, release.c_str());
    const bool released = event != nullptr && WaitForSingleObject(event, kHoldDeadlineMs) == WAIT_OBJECT_0;
    if (event != nullptr) CloseHandle(event);
    if (!released) AppendTo(record, "not released\n");
  }
  AppendTo(record, "ended\n");
  return 3;
}

// A record file in the temporary folder, removed afterwards.
class StartListerWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    record_ = std::string(base) + "startlister_win32_test." + std::to_string(GetCurrentProcessId());
    DeleteFileA(record_.c_str());
    SetEnvironmentVariableA(kRecordVariable, record_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA(kRecordVariable, nullptr);
    SetEnvironmentVariableA(kHandleVariable, nullptr);
    SetEnvironmentVariableA(kReleaseVariable, nullptr);
    DeleteFileA(record_.c_str());
  }

  // OwnPath returns the full path of this test program, the stand-in lister.
  static std::string OwnPath() {
    char path[MAX_PATH] = {};
    return std::string(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  }

  std::string record_;
};

}  // namespace

// The stand-in is held back until a second thread has seen it start and has
// looked whether SysRunProgramAndWait returned meanwhile.
TEST_F(StartListerWin32, ChildSeesTheCommandLineAndIsWaitedFor) {
  const std::string arguments[] = {"Proba.page", "my text.page", std::string(248, 'n') + ".page"};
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
      while (!(started = Slurp(record_).find("inherited\n") != std::string::npos) && GetTickCount64() < end) {
        Sleep(kLookMs);
      }
      returnedWhileRunning = returned;
      SetEvent(release);
    });
    const std::string commandLine = ListerCommandLine(OwnPath(), argument);
    EXPECT_TRUE(SysRunProgramAndWait(commandLine, argument));  // its exit code 3 is not looked at
    returned = true;
    holder.join();
    CloseHandle(release);
    EXPECT_TRUE(started) << argument;
    EXPECT_FALSE(returnedWhileRunning) << argument;
    const std::string seen = commandLine.substr(0, commandLine.size() - 1);  // without the zero byte
    EXPECT_EQ(Slurp(record_), seen + "\nnot inherited\nended\n") << argument;
  }
}

TEST_F(StartListerWin32, InheritableHandlesStayWithTheConverter) {
  const std::string secret = record_ + ".secret";
  AppendTo(secret, "secret");
  TextFile f;
  ASSERT_TRUE(OpenTextForReading(f, secret));
  SetEnvironmentVariableA(kHandleVariable, std::to_string(static_cast<std::uintptr_t>(f.Handle)).c_str());
  EXPECT_TRUE(SysRunProgramAndWait(ListerCommandLine(OwnPath(), "x.page"), "x.page"));
  EXPECT_NE(Slurp(record_).find("\nnot inherited\n"), std::string::npos) << Slurp(record_);
  CloseTextFile(f);
  DeleteFileA(secret.c_str());
}

TEST_F(StartListerWin32, NoHandleOfTheListerStaysOpen) {
  const int before = OpenHandleCount();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(SysRunProgramAndWait(ListerCommandLine(OwnPath(), "x.page"), "x.page"));
  EXPECT_EQ(OpenHandleCount(), before);
}

TEST_F(StartListerWin32, MissingListerReturnsAtOnce) {
  EXPECT_FALSE(SysRunProgramAndWait(ListerCommandLine("NoSuchLister.exe", "x.page"), "x.page"));
  EXPECT_EQ(Slurp(record_), "");
}

int main(int argc, char** argv) {
  const std::string record = Variable(kRecordVariable);
  if (!record.empty()) return ActAsLister(record);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
