// The lister's inputs on Windows: names are UTF-8 and reach the system as
// UTF-16 through the wide calls; a disk file is read at offsets, a pipe as a
// stream (peeked before each read), and a device such as CON is refused.
#include <windows.h>

#include <algorithm>
#include <string>

#include "lister/input/sourcefile.h"
#include "textbasics/sysfile_win32.h"
#include "textbasics/sysname_win32.h"

namespace {

constexpr DWORD kPeekPauseMs = 10;  // how often a pipe is looked at while waiting

HANDLE AsHandle(SysHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// IoErrorOf returns the I/O error number of a failed open, by the text files'
// table; a file locked by another program is refused as a shared one is.
IoError IoErrorOf(DWORD e) { return e == ERROR_LOCK_VIOLATION ? kErrAccessDenied : SysErrorNumber(e); }

// Classify tells the kind of the open handle, or refuses it (and closes it).
IoError Classify(HANDLE h, TSourceKind& kind) {
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_DISK) {
    kind = TSourceKind::File;
    return 0;
  }
  if (type == FILE_TYPE_PIPE) {
    kind = TSourceKind::Stream;
    return 0;
  }
  CloseHandle(h);
  return kErrorDevice;
}

}  // namespace

// Others may read and write meanwhile: a log may grow while it is shown.
// A device is refused by its name before it is opened: CON opens only where
// the process has a console.
IoError SysOpenSource(const std::string& name, SysHandle& handle, TSourceKind& kind) {
  const std::wstring wide = WideName(name);
  if (IsDeviceName(wide)) return kErrorDevice;
  const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return IoErrorOf(GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return kErrorFolder;
  }
  const IoError e = Classify(h, kind);
  if (e == 0) handle = reinterpret_cast<SysHandle>(h);
  return e;
}

namespace {

bool gKeysMoved = false;         // the console's input has taken standard input's place
HANDLE gStandardData = nullptr;  // what standard input held until then

bool IsConsoleInput(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

}  // namespace

// The standard input's handle keeps the data, and the console's own input
// becomes the standard input for keys.
bool SysKeysFromTerminal() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (gKeysMoved || IsConsoleInput(in)) return true;
  const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (keys == INVALID_HANDLE_VALUE) return false;
  gStandardData = in == INVALID_HANDLE_VALUE ? nullptr : in;
  SetStdHandle(STD_INPUT_HANDLE, keys);
  gKeysMoved = true;
  return true;
}

IoError SysTakeStandardInput(SysHandle& handle, TSourceKind& kind, std::uint64_t& start) {
  if (!gKeysMoved && IsConsoleInput(GetStdHandle(STD_INPUT_HANDLE))) return kErrorDevice;
  if (!SysKeysFromTerminal()) return kErrorNoTerminal;
  if (gStandardData == nullptr) return kErrReadFailed;
  const HANDLE data = gStandardData;
  gStandardData = nullptr;
  const IoError e = Classify(data, kind);
  if (e != 0) return e;
  LARGE_INTEGER at{};
  LARGE_INTEGER zero{};
  start = kind == TSourceKind::File && SetFilePointerEx(data, zero, &at, FILE_CURRENT) ? static_cast<std::uint64_t>(at.QuadPart) : 0;
  handle = reinterpret_cast<SysHandle>(data);
  return 0;
}

IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  got = 0;
  if (!ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(size), &n, &at)) {
    const DWORD e = GetLastError();
    if (e == ERROR_HANDLE_EOF) return 0;
    return e == ERROR_ACCESS_DENIED ? kErrAccessDenied : kErrReadFailed;
  }
  got = static_cast<int>(n);
  return 0;
}

// Only what a peek shows is read; where a pipe cannot be peeked (Wine's Unix
// pipes), the read waits as long as it takes.
TStreamStep SysReadStream(SysHandle handle, unsigned char* buffer, int size, int waitMs, int& got, IoError& error) {
  got = 0;
  const HANDLE h = AsHandle(handle);
  DWORD waited = 0;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return TStreamStep::End;
      break;
    }
    if (available > 0) {
      if (available < static_cast<DWORD>(size)) size = static_cast<int>(available);
      break;
    }
    if (waitMs >= 0 && waited >= static_cast<DWORD>(waitMs)) return TStreamStep::Waiting;
    Sleep(kPeekPauseMs);
    waited += kPeekPauseMs;
  }
  DWORD n = 0;
  if (!ReadFile(h, buffer, static_cast<DWORD>(size), &n, nullptr)) {
    const DWORD e = GetLastError();
    if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return TStreamStep::End;
    error = kErrReadFailed;
    return TStreamStep::Failed;
  }
  if (n == 0) return TStreamStep::End;
  got = static_cast<int>(n);
  return TStreamStep::Data;
}

namespace {

std::string Utf8Of(const std::wstring& wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// SpoolErrorOf returns the I/O error number of a failed spool creation or write.
IoError SpoolErrorOf(DWORD e) {
  switch (e) {
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return kErrorNoRoom;
    case ERROR_PATH_NOT_FOUND: case ERROR_FILE_NOT_FOUND: case ERROR_DIRECTORY: return kErrPathNotFound;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return kErrAccessDenied;
    default: return kErrWriteFailed;
  }
}

// SpoolIn creates the spool in folder (ending in a backslash); returns the
// handle, or INVALID_HANDLE_VALUE with the last error set.
HANDLE SpoolIn(const std::wstring& folder) {
  wchar_t path[MAX_PATH + 1];
  if (GetTempFileNameW(folder.c_str(), L"Mvl", 0, path) == 0) return INVALID_HANDLE_VALUE;
  const HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    DeleteFileW(path);
    SetLastError(e);
  }
  return h;
}

}  // namespace

IoError SysCreateSpool(SysHandle& handle, std::string& folder) {
  wchar_t own[MAX_PATH + 1];
  wchar_t system[MAX_PATH + 1];
  const DWORD ownLength = GetTempPathW(MAX_PATH + 1, own);
  const UINT systemLength = GetSystemWindowsDirectoryW(system, MAX_PATH + 1);
  std::wstring folders[2];
  if (ownLength > 0 && ownLength <= MAX_PATH) folders[0] = std::wstring(own, ownLength);
  if (systemLength > 0 && systemLength <= MAX_PATH) folders[1] = std::wstring(system, systemLength) + L"\\Temp\\";
  IoError e = kErrPathNotFound;
  for (const std::wstring& f : folders) {
    if (f.empty()) continue;
    folder = Utf8Of(f);
    const HANDLE h = SpoolIn(f);
    if (h != INVALID_HANDLE_VALUE) {
      handle = reinterpret_cast<SysHandle>(h);
      return 0;
    }
    e = SpoolErrorOf(GetLastError());
  }
  return e;
}

// A short write is followed by another, whose failure tells why (a full disk
// first takes what still fits).
IoError SysWriteAt(SysHandle handle, std::uint64_t offset, const unsigned char* buffer, int size, int& written) {
  written = 0;
  while (written < size) {
    const std::uint64_t at = offset + static_cast<std::uint64_t>(written);
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    if (!WriteFile(AsHandle(handle), buffer + written, static_cast<DWORD>(size - written), &n, &place)) {
      return SpoolErrorOf(GetLastError()) == kErrorNoRoom ? kErrorNoRoom : kErrWriteFailed;
    }
    if (n == 0) return kErrWriteFailed;
    written += static_cast<int>(n);
  }
  return 0;
}

namespace {

// StateOf returns what the system says of the open handle h.
TFileState StateOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return {};
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

}  // namespace

TFileState SysStateOfHandle(SysHandle handle) { return StateOf(AsHandle(handle)); }

// The name is opened for its attributes only, so that nothing is held from others.
TFileState SysStateOfName(const std::string& name) {
  const HANDLE h = CreateFileW(WideName(name).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  const TFileState state = StateOf(h);
  CloseHandle(h);
  return state;
}

void SysCloseSource(SysHandle handle) { CloseHandle(AsHandle(handle)); }
