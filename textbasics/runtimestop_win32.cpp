// The run-time stop on Windows: code locations from the real call stack as
// offsets in their module, standard output as it is now, ExitProcess.
#include <windows.h>

#include "textbasics/runtimestop_sys.h"

std::uint32_t SysModuleOffset(void* ra) {
  const auto address = reinterpret_cast<std::uintptr_t>(ra) - 1;
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(address), &module) && module != nullptr) {
    return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(module));
  }
  return static_cast<std::uint32_t>(address);
}

// Under Wine the stack ends with an empty frame.
int SysCaptureFrames(void** frames, int max) {
  return RtlCaptureStackBackTrace(0, static_cast<DWORD>(max), frames, nullptr);
}

SysHandle SysStopOutput() { return reinterpret_cast<SysHandle>(GetStdHandle(STD_OUTPUT_HANDLE)); }

void SysEndProcess(IoError n) { ExitProcess(n); }
