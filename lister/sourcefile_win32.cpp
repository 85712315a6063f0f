// Reading at an offset on Windows: ReadFile with the offset in an OVERLAPPED
// record (the handle is synchronous, so the call returns when the data is in).
#include <windows.h>

#include "lister/sourcefile.h"

// SysReadAt reads with ReadFile at offset; the end of the file gives got 0.
IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, static_cast<DWORD>(size), &n, &at)) {
    const DWORD e = GetLastError();
    if (e == ERROR_HANDLE_EOF) return 0;
    return e == ERROR_ACCESS_DENIED ? 5 : 100;
  }
  got = static_cast<int>(n);
  return 0;
}
