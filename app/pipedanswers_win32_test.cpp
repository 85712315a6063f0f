// Answers piped to topage.exe through a real Win32 pipe: the launcher makes
// the pipe with CreatePipe and starts a copy of topage.exe on it, alone in a
// fresh folder (no lister beside it), with its output on another pipe. The
// folder holds the file named, Proba, and a Proba.page that must stay as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "textbasics/testing/child_win32.h"
#include "textbasics/testing/files.h"

namespace {

constexpr const char* kDecoy = "the decoy page\r\n";

// OwnFolder returns the folder of the running test program.
std::filesystem::path OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, n)).parent_path();
}

// RunIn starts program in folder with input on a pipe of CreatePipe as its
// standard input; returns its exit code and what it wrote.
ChildResult RunIn(const std::filesystem::path& folder, const std::filesystem::path& program, const std::string& input) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inheritable, 0) || !CreatePipe(&outRead, &outWrite, &inheritable, 0)) return {};
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = outWrite;
  start.hStdError = outWrite;
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.wstring().c_str(), &start, &child);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  ChildResult result;
  if (started) {
    DWORD written = 0;
    WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
    result.Output = ReadAllFrom(outRead);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    result.ExitCode = static_cast<int>(code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  } else {
    CloseHandle(inWrite);
  }
  CloseHandle(outRead);
  return result;
}

TEST(PipedAnswers, TheFileNamedIsTheFileConvertedAndNoOtherPageIsWritten) {
  struct Row {
    const char* what;
    std::string piped;      // the answer's bytes
    std::wstring fileName;  // the file they name
  };
  const std::vector<Row> rows = {
      {"UTF-8 with a letter of code page 852's", "a\xC3\xB1o", L"a\u00F1o"},              // año
      {"UTF-8 with a character code page 852 lacks", "x\xE2\x82\xAC", L"x\u20AC"},         // x€
      {"UTF-8 of another script", "\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},            // 中文
      {"UTF-8 beyond the first plane", "emoji\xF0\x9F\x98\x80", L"emoji\U0001F600"},       // emoji😀
      {"a byte of no UTF-8 character, in the OEM code page", "\xA0", L"\u00E1"},           // á
      {"UTF-8 and a byte of none", "\xC5\x91\xA0", L"\u0151\u00E1"},                       // őá
  };
  const std::filesystem::path topage = OwnFolder() / TOPAGE_EXE_FROM_TEST;
  for (const Row& row : rows) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("piped_answers_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(topage, folder / L"topage.exe");
    WriteFileBytes(folder / row.fileName, "the file named\n");
    WriteFileBytes(folder / L"Proba", "the default\n");
    WriteFileBytes(folder / L"Proba.page", kDecoy);
    // The answer, the two key waits, the wait after the lister's start.
    const ChildResult r = RunIn(folder, folder / L"topage.exe", row.piped + "\r\n\r\n\r\n\r\n");
    EXPECT_EQ(r.ExitCode, 0) << row.what << ": " << r.Output;
    std::filesystem::path page = folder / row.fileName;
    page += L".page";
    EXPECT_TRUE(std::filesystem::exists(page)) << row.what << ": " << r.Output;
    if (std::filesystem::exists(page)) {
      EXPECT_EQ(ReadFileBytes(page), "the file named\r\n") << row.what;
    }
    EXPECT_EQ(ReadFileBytes(folder / L"Proba.page"), kDecoy) << row.what;
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
    EXPECT_EQ(names.size(), 5u) << row.what << ": only the new page is added";
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
