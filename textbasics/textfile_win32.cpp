// Text files on Windows: CreateFileA with read sharing and inheritable handles,
// ReadFile and WriteFile on synchronous handles, and the system's error numbers
// turned into I/O error numbers.
#include <windows.h>

#include <string>

#include "textbasics/textfile_sys.h"

namespace {

// The system's error numbers that the translation names.
constexpr DWORD kSysBrokenPipe = 109;  // the writing end of a pipe was closed
constexpr DWORD kSysDiskFull = 112;

// The number given for a failure whose system number is 0 or too large to carry.
constexpr IoError kErrUnknownFailure = 162;

// The standard handles as the process had them at its start.
const HANDLE startInput = GetStdHandle(STD_INPUT_HANDLE);
const HANDLE startOutput = GetStdHandle(STD_OUTPUT_HANDLE);

// IoErrorOf returns the I/O error number for the system's error number e.
IoError IoErrorOf(DWORD e) {
  if (e >= 19 && e <= 31) return static_cast<IoError>(e + 131);
  if (e == ERROR_SHARING_VIOLATION || e == ERROR_DIR_NOT_EMPTY || e == ERROR_ALREADY_EXISTS) return 5;
  if (e == kSysDiskFull) return kErrWriteFailed;
  if (e == 0 || e > 0xFFFF) return kErrUnknownFailure;
  return static_cast<IoError>(e);
}

// SystemName returns name with every slash turned into a backslash.
std::string SystemName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// OpenFile calls CreateFileA with read sharing and an inheritable handle; returns
// the error number, and the handle on success.
IoError OpenFile(const std::string& name, DWORD access, DWORD disposition, SysHandle& handle) {
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  const HANDLE h = CreateFileA(SystemName(name).c_str(), access, FILE_SHARE_READ, &inheritable,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return IoErrorOf(GetLastError());
  handle = reinterpret_cast<SysHandle>(h);
  return 0;
}

// AsHandle returns the Win32 handle that handle holds.
HANDLE AsHandle(SysHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// SysOpenForReading opens the existing file name for reading.
IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  return OpenFile(name, GENERIC_READ, OPEN_EXISTING, handle);
}

// SysCreateForWriting creates name, or empties an existing one, for writing.
IoError SysCreateForWriting(const std::string& name, SysHandle& handle) {
  return OpenFile(name, GENERIC_WRITE, CREATE_ALWAYS, handle);
}

// SysRead reads at most size bytes with one ReadFile; a closed pipe is the end of the data.
IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got) {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(size), &n, nullptr)) {
    const DWORD e = GetLastError();
    return e == kSysBrokenPipe ? 0 : IoErrorOf(e);
  }
  got = static_cast<int>(n);
  return 0;
}

// SysWrite hands size bytes to WriteFile; a failure or a short write is 101.
IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size) {
  DWORD n = 0;
  const BOOL ok = WriteFile(AsHandle(handle), buffer, static_cast<DWORD>(size), &n, nullptr);
  return ok && n == static_cast<DWORD>(size) ? 0 : kErrWriteFailed;
}

// SysClose closes handle; a failure is ignored.
void SysClose(SysHandle handle) { CloseHandle(AsHandle(handle)); }

// SysStandardInput returns the standard input handle of the program's start.
SysHandle SysStandardInput() { return reinterpret_cast<SysHandle>(startInput); }

// SysStandardOutput returns the standard output handle of the program's start.
SysHandle SysStandardOutput() { return reinterpret_cast<SysHandle>(startOutput); }
