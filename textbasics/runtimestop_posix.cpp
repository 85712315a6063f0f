// The run-time stop on POSIX: code locations from the call stack, raw writes, _exit.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cerrno>

#include "textbasics/runtimestop_sys.h"

// SysModuleOffset returns the offset of the call before ra in its module.
std::uint32_t SysModuleOffset(void* ra) {
  const auto address = reinterpret_cast<std::uintptr_t>(ra) - 1;
  Dl_info info{};
  if (dladdr(ra, &info) != 0 && info.dli_fbase != nullptr) {
    return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
  }
  return static_cast<std::uint32_t>(address);
}

// SysCaptureFrames takes the return addresses on the stack from backtrace().
int SysCaptureFrames(void** frames, int max) { return backtrace(frames, max); }

// SysWriteStandardOutput writes all bytes to descriptor 1, retrying short writes.
void SysWriteStandardOutput(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// SysEndProcess ends the process at once with n; the system keeps its low 8 bits.
void SysEndProcess(IoError n) { _exit(n); }
