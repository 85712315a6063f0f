// Test support on Windows: runs this test program again as a child process with
// a child action's name, feeds its standard input and collects its standard
// output and exit code. A test program with child actions has its own main:
//
//   int main(int argc, char** argv) {
//     if (IsChildRun(argc, argv)) return RunChildAction(argv[2]);
//     ::testing::InitGoogleTest(&argc, argv);
//     return RUN_ALL_TESTS();
//   }
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

struct ChildResult {
  int ExitCode = -1;  // -1 when the child could not be started
  std::string Output;
};

inline constexpr std::string_view kChildFlag = "--child-action";

// IsChildRun returns true when the program runs as a child: argv[1] is the flag
// and argv[2] names the action.
inline bool IsChildRun(int argc, char** argv) {
  return argc == 3 && std::string_view(argv[1]) == kChildFlag;
}

// OwnProgramPath returns the full path of the running executable.
inline std::string OwnProgramPath() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

// ReadAllFrom returns every byte that arrives on pipe until its writing end is closed.
inline std::string ReadAllFrom(HANDLE pipe) {
  std::string out;
  char chunk[512];
  DWORD n = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) out.append(chunk, n);
  return out;
}

// RunCommand runs commandLine with input on its standard input (then closed) and
// the creation flags given; returns what it wrote to standard output and its exit code.
inline ChildResult RunCommand(std::string commandLine, std::string_view input = {}, DWORD flags = 0) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inheritable, 65536)) return {};
  if (!CreatePipe(&outRead, &outWrite, &inheritable, 65536)) return {};
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = outWrite;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                      nullptr, &start, &child);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  ChildResult result;
  if (started) {
    DWORD written = 0;
    if (!input.empty()) WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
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

// RunInChild runs the named child action of this test program in a child process,
// with input on its standard input and the creation flags given.
inline ChildResult RunInChild(std::string_view action, std::string_view input = {}, DWORD flags = 0) {
  const std::string commandLine =
      "\"" + OwnProgramPath() + "\" " + std::string(kChildFlag) + " " + std::string(action);
  return RunCommand(commandLine, input, flags);
}
