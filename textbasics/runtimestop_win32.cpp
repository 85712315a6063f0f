// The run-time stop on Windows: code locations from the real call stack as
// offsets in their module, WriteFile to standard output, ExitProcess.
#include <windows.h>

#include "textbasics/runtimestop_sys.h"

namespace {

constexpr int kMaxFrames = 32;

// ModuleOffset returns the offset of the call before return address ra inside
// the executable or DLL that holds it.
std::uint32_t ModuleOffset(void* ra) {
  const auto address = reinterpret_cast<std::uintptr_t>(ra) - 1;
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(address), &module) && module != nullptr) {
    return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(module));
  }
  return static_cast<std::uint32_t>(address);
}

}  // namespace

// SysCodeLocations starts the back-trace at the frame that returns to failed and
// ends it at the outermost frame; returns the count.
int SysCodeLocations(void* failed, std::uint32_t* locations, int max) {
  void* frames[kMaxFrames];
  const int depth = RtlCaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
  int first = 0;
  while (first < depth && frames[first] != failed) ++first;
  if (first == depth) {
    locations[0] = ModuleOffset(failed);
    return 1;
  }
  int count = 0;
  for (int i = first; i < depth && count < max && frames[i] != nullptr; ++i) {
    locations[count++] = ModuleOffset(frames[i]);
  }
  return count;
}

// SysWriteStandardOutput writes all bytes to the standard output handle.
void SysWriteStandardOutput(const char* bytes, std::size_t size) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) return;
    bytes += written;
    size -= written;
  }
}

// SysEndProcess ends the process with exit code n.
void SysEndProcess(IoError n) { ExitProcess(n); }
