// The run-time stop on POSIX: code locations from the call stack, descriptor 1, _exit.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include "textbasics/runtimestop_sys.h"

std::uint32_t SysModuleOffset(void* ra) {
  const auto address = reinterpret_cast<std::uintptr_t>(ra) - 1;
  Dl_info info{};
  if (dladdr(ra, &info) != 0 && info.dli_fbase != nullptr) {
    return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
  }
  return static_cast<std::uint32_t>(address);
}

int SysCaptureFrames(void** frames, int max) { return backtrace(frames, max); }

SysHandle SysStopOutput() { return STDOUT_FILENO; }

void SysEndProcess(IoError n) { _exit(n); }
