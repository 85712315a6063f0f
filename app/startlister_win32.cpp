// Starting the lister on Windows: CreateProcessA with the composed command line
// in this console, then a wait without a time limit.
#include <windows.h>

#include <string>

#include "app/startlister.h"
#include "app/startlister_sys.h"

// The lister's name as the command line names it.
const std::string_view SysListerFile = ListerProgramName;

// SysRunProgramAndWait starts the program named by the command line's first
// token, waits until it ends, and closes its process and thread handles.
bool SysRunProgramAndWait(const std::string& commandLine, std::string_view /*argument*/) {
  std::string line = commandLine;  // CreateProcessA may write into its command line
  if (line.empty() || line.back() != '\0') line.push_back('\0');
  // All zero but its size (68 bytes in a 32-bit program, 104 in a 64-bit one) and
  // wShowWindow, which has no effect without STARTF_USESHOWWINDOW.
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &start, &child)) {
    return false;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return true;
}
