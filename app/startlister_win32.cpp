// Starting the lister on Windows: the program is looked for beside the running
// executable, then along the absolute entries of PATH (never in the current
// folder), and started by its path with CreateProcessW and the composed
// command line in UTF-16, in this console, in a job object that ends it when
// this program ends; then a wait without a time limit. While it runs, the
// console leaves Ctrl+C and Ctrl+Break to it.
#include <windows.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/startlister.h"
#include "app/startlister_sys.h"
#include "console/console.h"
#include "textbasics/codepage.h"
#include "textbasics/sysname_win32.h"

// The lister's name as the command line names it.
const std::string_view kSysListerFile = kListerProgramName;

namespace {

// IsProgramFile returns true when path names a file, not a folder.
bool IsProgramFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// IsAbsoluteFolder returns true for a folder named from a drive's root
// ("C:\..." or "C:/...") or a network share ("\\server\..."); a relative one
// would be looked up from the current folder.
bool IsAbsoluteFolder(std::wstring_view folder) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (folder.size() >= 3 && folder[1] == L':' && separator(folder[2])) return true;
  return folder.size() >= 2 && separator(folder[0]) && separator(folder[1]);
}

// InFolder returns folder joined with the lister's file name.
std::wstring InFolder(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const std::u16string name = Cp852ToUtf16(kListerProgramName);
  return folder + std::wstring(name.begin(), name.end());
}

// OwnFolder returns the folder of the running executable, or "" when unknown.
std::wstring OwnFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  const std::wstring self(path.data(), n);
  const auto slash = self.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : self.substr(0, slash);
}

// PathVariable returns the PATH environment variable, or "".
std::wstring PathVariable() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(L"PATH", value.data(), size);
  value.resize(n < size ? n : 0);
  return value;
}

// FindLister returns the lister's path, or "" when there is none to run.
std::wstring FindLister() {
  const std::wstring own = OwnFolder();
  if (!own.empty() && IsProgramFile(InFolder(own))) return InFolder(own);
  const std::wstring path = PathVariable();
  std::wstring_view rest = path;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(L';');
    std::wstring_view entry = rest.substr(0, semicolon);
    rest = semicolon == std::wstring_view::npos ? std::wstring_view{} : rest.substr(semicolon + 1);
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
    if (!IsAbsoluteFolder(entry)) continue;
    const std::wstring candidate = InFolder(std::wstring(entry));
    if (IsProgramFile(candidate)) return candidate;
  }
  return {};
}

// ListerJob returns a new job object that ends every process in it when its
// last handle closes (this program's, also when this program is ended), or
// nullptr when none can be made.
HANDLE ListerJob() {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// IsBreakExitCode returns true for the exit codes of a program that Ctrl+C or
// Ctrl+Break ended: our lister's and the system's.
bool IsBreakExitCode(DWORD code) { return code == kBreakExitCode || code == STATUS_CONTROL_C_EXIT; }

}  // namespace

bool SysRunProgramAndWait(std::string_view argument, int& exitCode) {
  const std::wstring program = FindLister();
  if (program.empty()) return false;
  // CreateProcessW may write into its command line.
  std::wstring line = WideText(ListerCommandLine(kListerProgramName, argument));
  if (line.empty() || line.back() != L'\0') line.push_back(L'\0');
  // All zero but its size (68 bytes in a 32-bit program, 104 in a 64-bit one) and
  // wShowWindow, which has no effect without STARTF_USESHOWWINDOW.
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION child{};
  // Started suspended, so that it is in the job before it runs a single step.
  const HANDLE job = ListerJob();
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED,
                      nullptr, nullptr, &start, &child)) {
    if (job != nullptr) CloseHandle(job);
    return false;
  }
  // Where the job cannot be had (a system that nests no jobs), the lister runs all the same.
  if (job != nullptr) AssignProcessToJobObject(job, child.hProcess);
  WatchConsoleChild(static_cast<long>(child.dwProcessId));
  ResumeThread(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  exitCode = GetExitCodeProcess(child.hProcess, &code) ? static_cast<int>(code) : -1;
  if (exitCode != -1 && IsBreakExitCode(code)) ConsoleChildEndedBy(SIGINT);
  WatchConsoleChild(0);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  if (job != nullptr) CloseHandle(job);
  return true;
}
