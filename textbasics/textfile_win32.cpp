// Text files on Windows: the wide calls on UTF-16 names, read sharing and
// inheritable handles, only files on disk, ReadFile and WriteFile on
// synchronous handles, the system's error numbers turned into I/O error
// numbers, and a written file put in place by MoveFileExW.
#include <windows.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "textbasics/sysfile_win32.h"
#include "textbasics/sysname_win32.h"
#include "textbasics/textfile.h"
#include "textbasics/textfile_sys.h"

namespace {

// The system's error numbers that the translation names.
constexpr DWORD kSysBrokenPipe = 109;  // the writing end of a pipe was closed
constexpr DWORD kSysDiskFull = 112;
// The system's error numbers 19 to 31 (the disk's own failures) become the
// I/O error numbers from kDiskErrorBase + 19 on.
constexpr DWORD kSysFirstDiskError = 19;
constexpr DWORD kSysLastDiskError = 31;
constexpr IoError kDiskErrorBase = 131;

// The most bytes handed to one WriteFile of SysWriteAll.
constexpr DWORD kMaxWriteChunk = 0x10000;

// The standard handles as the process had them at its start.
const HANDLE startInput = GetStdHandle(STD_INPUT_HANDLE);
const HANDLE startOutput = GetStdHandle(STD_OUTPUT_HANDLE);

// The prefix of the full path of a device (NUL, CON, COM1, ...).
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// TPendingFile is a file open for writing whose new file is not in place yet.
// The console's break handler, on another thread, reads InUse and Temporary
// only; the file is made with delete sharing, so it can be removed while open.
constexpr int kMaxPendingFiles = 4;
constexpr std::size_t kMaxTemporaryPath = 32768;
struct TPendingFile {
  volatile LONG InUse = 0;
  HANDLE Handle = INVALID_HANDLE_VALUE;
  wchar_t Temporary[kMaxTemporaryPath] = {};
  std::wstring Target;
};
std::array<TPendingFile, kMaxPendingFiles> pending;

// IsDeviceName returns true when the system takes name for a device, such as
// NUL, CON or COM1, in any folder.
bool IsDeviceName(const std::wstring& name) {
  std::array<wchar_t, MAX_PATH> full{};
  const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return n > 0 && n < full.size() && std::wstring_view(full.data(), n).substr(0, kDevicePrefix.size()) == kDevicePrefix;
}

// OpenFile calls CreateFileW with the sharing mode and an inheritable handle;
// returns the error number, and the handle on success.
IoError OpenFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition, DWORD flags, HANDLE& handle) {
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  handle = CreateFileW(name.c_str(), access, share, &inheritable, disposition, flags, nullptr);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return SysErrorNumber(GetLastError());
  return 0;
}

// OpenDiskFile opens name as OpenFile does and keeps the handle only when it is a
// file on disk: a console, a serial line, a pipe or NUL counts as not opening.
IoError OpenDiskFile(const std::wstring& name, DWORD access, DWORD disposition, DWORD flags, HANDLE& handle) {
  if (IsDeviceName(name)) return kErrAccessDenied;
  if (const IoError error = OpenFile(name, access, FILE_SHARE_READ, disposition, flags, handle); error != 0) return error;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return kErrAccessDenied;
  }
  return 0;
}

// CheckTarget returns the number that refuses to replace name, or 0: the checks
// of opening an existing file for writing (a folder, a read-only file, a file
// held open without write sharing, the source among them, a device), made
// without changing it. A link is looked at itself, not where it leads.
IoError CheckTarget(const std::wstring& name) {
  // A file marked read-only is refused whoever runs the program: an
  // administrator's opening (or Wine's, as root) would pass it.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return kErrAccessDenied;
  HANDLE h = INVALID_HANDLE_VALUE;
  const IoError error = OpenDiskFile(name, GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, h);
  if (error == ERROR_FILE_NOT_FOUND) return 0;
  if (error == 0) CloseHandle(h);
  return error;
}

// FolderOf returns the folder part of name with its final separator, or "".
std::wstring FolderOf(const std::wstring& name) {
  const auto end = name.find_last_of(L"\\:");
  return end == std::wstring::npos ? std::wstring() : name.substr(0, end + 1);
}

// FileNameOf returns the part of the UTF-8 name after its folder.
std::string_view FileNameOf(std::string_view name) {
  const auto end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? name : name.substr(end + 1);
}

// FreePendingSlot returns a slot not in use, or nullptr.
TPendingFile* FreePendingSlot() {
  for (TPendingFile& p : pending) {
    if (!p.InUse) return &p;
  }
  return nullptr;
}

// SlotOf returns the slot of the written handle, or nullptr.
TPendingFile* SlotOf(HANDLE handle) {
  for (TPendingFile& p : pending) {
    if (p.InUse && p.Handle == handle) return &p;
  }
  return nullptr;
}

// AsHandle returns the Win32 handle that handle holds.
HANDLE AsHandle(SysHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  HANDLE h = INVALID_HANDLE_VALUE;
  const IoError error = OpenDiskFile(WideName(name), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, h);
  if (error == 0) handle = reinterpret_cast<SysHandle>(h);
  return error;
}

// The permissions of a new file come from its folder, as the system gives
// them, so the source's are not looked at.
IoError SysCreateForWriting(const std::string& name, SysHandle /*source*/, SysHandle& handle) {
  const std::wstring target = WideName(name);
  if (const IoError refused = CheckTarget(target); refused != 0) return refused;
  TPendingFile* slot = FreePendingSlot();
  if (slot == nullptr) return kErrTooManyOpenFiles;
  const std::wstring folder = FolderOf(target);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const auto seed = (static_cast<std::uint64_t>(GetTickCount64()) << 20) ^ GetCurrentProcessId();
    const std::wstring temporary = folder + WideText(TemporaryFileName(FileNameOf(name), seed));
    if (temporary.size() >= kMaxTemporaryPath) return kErrNameTooLong;
    HANDLE h = INVALID_HANDLE_VALUE;
    const IoError error = OpenFile(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, h);
    if (error == ERROR_FILE_EXISTS) continue;  // taken: another name
    if (error != 0) return error;
    temporary.copy(slot->Temporary, temporary.size());
    slot->Temporary[temporary.size()] = L'\0';
    slot->Handle = h;
    slot->Target = target;
    InterlockedExchange(&slot->InUse, 1);  // from here a break removes the file
    handle = reinterpret_cast<SysHandle>(h);
    return 0;
  }
  return kErrFileExists;
}

IoError SysFinishWriting(SysHandle handle) {
  TPendingFile* slot = SlotOf(AsHandle(handle));
  if (slot == nullptr) {
    CloseHandle(AsHandle(handle));
    return kErrFileClosed;
  }
  IoError error = CloseHandle(slot->Handle) ? 0 : kErrWriteFailed;
  if (error == 0 && !MoveFileExW(slot->Temporary, slot->Target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = SysErrorNumber(GetLastError());
  }
  if (error != 0) DeleteFileW(slot->Temporary);
  slot->Handle = INVALID_HANDLE_VALUE;
  InterlockedExchange(&slot->InUse, 0);
  return error;
}

void RemovePendingTextFiles() {
  for (TPendingFile& p : pending) {
    if (InterlockedExchange(&p.InUse, 0) != 0) DeleteFileW(p.Temporary);
  }
}

IoError SysErrorNumber(std::uint32_t e) {
  if (e >= kSysFirstDiskError && e <= kSysLastDiskError) return static_cast<IoError>(e + kDiskErrorBase);
  if (e == ERROR_SHARING_VIOLATION || e == ERROR_DIR_NOT_EMPTY || e == ERROR_ALREADY_EXISTS) return kErrAccessDenied;
  if (e == kSysDiskFull) return kErrWriteFailed;
  // A failure whose number is 0 or too large to carry gets the number for any other.
  if (e == 0 || e > 0xFFFF) return kErrOtherFailure;
  return static_cast<IoError>(e);
}

IoError SysNameTooLongError() { return kErrNameTooLong; }

IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got) {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(size), &n, nullptr)) {
    const DWORD e = GetLastError();
    return e == kSysBrokenPipe ? 0 : SysErrorNumber(e);
  }
  got = static_cast<int>(n);
  return 0;
}

IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size) {
  DWORD n = 0;
  const BOOL ok = WriteFile(AsHandle(handle), buffer, static_cast<DWORD>(size), &n, nullptr);
  return ok && n == static_cast<DWORD>(size) ? 0 : kErrWriteFailed;
}

IoError SysWriteAll(SysHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > kMaxWriteChunk ? kMaxWriteChunk : static_cast<DWORD>(bytes.size());
    if (!WriteFile(AsHandle(handle), bytes.data(), chunk, &written, nullptr) || written == 0) return kErrWriteFailed;
    bytes.remove_prefix(written);
  }
  return 0;
}

void SysClose(SysHandle handle) {
  if (SlotOf(AsHandle(handle)) != nullptr) {
    (void)SysFinishWriting(handle);
    return;
  }
  CloseHandle(AsHandle(handle));
}

SysHandle SysStandardInput() { return reinterpret_cast<SysHandle>(startInput); }

SysHandle SysStandardOutput() { return reinterpret_cast<SysHandle>(startOutput); }
