// The system's files on Windows (sysfile.h): the wide calls on UTF-16 names,
// read sharing and inheritable handles, only files on disk, ReadFile and
// WriteFile on synchronous handles, the system's error numbers turned into
// I/O error numbers, and a written file put in place by MoveFileExW or, where
// a new file cannot take the page's place, copied over the page in place.
#include <windows.h>

#include <array>
#include <csignal>
#include <vector>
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
const HANDLE gStartInput = GetStdHandle(STD_INPUT_HANDLE);
const HANDLE gStartOutput = GetStdHandle(STD_OUTPUT_HANDLE);

// The prefix of the full path of a device (NUL, CON, COM1, ...).
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// The copy of the old page that an in-place write keeps beside it until the
// page holds the new text: the page's name and the POSIX copy's mark, widened.
const std::wstring kBackupMark(kCopySuffix, kCopySuffix + sizeof kCopySuffix - 1);

// The attributes that a replaced page passes on to the file that replaces it
// (a new file is marked for the next backup, as any changed file).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The bytes copied at a time in an in-place write.
constexpr DWORD kCopyChunk = 0x10000;

// What becomes of the backup copy when the program is ended meanwhile.
enum TBackupState : LONG {
  kNoBackup = 0,
  kBackupPartial = 1,  // being made, the page untouched: removed
  kBackupWhole = 2,    // the page is being overwritten: kept, it holds the old page
};

// TPendingFile is a file open for writing whose new file is not in place yet.
// The console's break handler, on another thread, reads InUse, Temporary,
// BackupState and Backup only; both files are made with delete sharing, so
// they can be removed while open.
constexpr int kMaxPendingFiles = 4;
constexpr std::size_t kMaxTemporaryPath = 32768;
struct TPendingFile {
  volatile LONG InUse = 0;
  HANDLE Handle = INVALID_HANDLE_VALUE;
  wchar_t Temporary[kMaxTemporaryPath] = {};
  volatile LONG BackupState = kNoBackup;
  wchar_t Backup[kMaxTemporaryPath] = {};
  std::wstring Target;
  bool TargetExisted = false;  // a file of that name was there when writing began
  bool InPlace = false;        // it has other links: written in place, never replaced
  DWORD Volume = 0;            // the page's volume and index, to know it again
  std::uint64_t Index = 0;
};
std::array<TPendingFile, kMaxPendingFiles> gPending;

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

// TTarget is what the page's name held when writing began.
struct TTarget {
  bool Exists = false;
  DWORD Links = 0;
  DWORD Volume = 0;
  std::uint64_t Index = 0;
};

// FileIndexOf returns the file's index on its volume.
std::uint64_t FileIndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// CheckTarget returns the number that refuses to replace name, or 0, and what
// name holds: the checks of opening an existing file for writing (a folder, a
// read-only file, a file held open without write sharing, the source among
// them, a device), made without changing it. A link is looked at itself, not
// where it leads.
IoError CheckTarget(const std::wstring& name, TTarget& target) {
  target = TTarget{};
  // A file marked read-only is refused whoever runs the program: an
  // administrator's opening (or Wine's, as root) would pass it.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return kErrAccessDenied;
  if (IsDeviceName(name)) return kErrAccessDenied;
  HANDLE h = INVALID_HANDLE_VALUE;
  const IoError error = OpenFile(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, h);
  if (error == ERROR_FILE_NOT_FOUND) return 0;
  if (error != 0) return error;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool onDisk = GetFileType(h) == FILE_TYPE_DISK;
  if (onDisk && GetFileInformationByHandle(h, &info)) {
    target.Exists = true;
    target.Links = info.nNumberOfLinks;
    target.Volume = info.dwVolumeSerialNumber;
    target.Index = FileIndexOf(info);
  }
  CloseHandle(h);
  return onDisk ? 0 : kErrAccessDenied;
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
  for (TPendingFile& p : gPending) {
    if (!p.InUse) return &p;
  }
  return nullptr;
}

// SlotOf returns the slot of the written handle, or nullptr.
TPendingFile* SlotOf(HANDLE handle) {
  for (TPendingFile& p : gPending) {
    if (p.InUse && p.Handle == handle) return &p;
  }
  return nullptr;
}

// AsHandle returns the Win32 handle that handle holds.
HANDLE AsHandle(SysHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool IsDeviceName(const std::wstring& name) {
  std::array<wchar_t, MAX_PATH> full{};
  const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return n > 0 && n < full.size() && std::wstring_view(full.data(), n).substr(0, kDevicePrefix.size()) == kDevicePrefix;
}

IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  HANDLE h = INVALID_HANDLE_VALUE;
  const IoError error = OpenDiskFile(WideName(name), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, h);
  if (error == 0) handle = reinterpret_cast<SysHandle>(h);
  return error;
}

// A new page's permissions come from its folder, as the system gives them, so
// the source's are not looked at.
IoError SysCreateForWriting(const std::string& name, SysHandle /*source*/, SysHandle& handle) {
  const std::wstring target = WideName(name);
  TTarget t;
  if (const IoError refused = CheckTarget(target, t); refused != 0) return refused;
  TPendingFile* slot = FreePendingSlot();
  if (slot == nullptr) return kErrTooManyOpenFiles;
  const std::wstring folder = FolderOf(target);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const auto seed = (static_cast<std::uint64_t>(GetTickCount64()) << 20) ^ GetCurrentProcessId();
    const std::wstring temporary = folder + WideText(TemporaryFileName(FileNameOf(name), seed));
    if (temporary.size() >= kMaxTemporaryPath || target.size() + kBackupMark.size() >= kMaxTemporaryPath) {
      return kErrNameTooLong;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    // Read access: an in-place write copies the new page from it.
    const IoError error = OpenFile(temporary, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, h);
    if (error == ERROR_FILE_EXISTS) continue;  // taken: another name
    if (error != 0) return error;
    temporary.copy(slot->Temporary, temporary.size());
    slot->Temporary[temporary.size()] = L'\0';
    slot->Handle = h;
    slot->Target = target;
    slot->TargetExisted = t.Exists;
    slot->InPlace = t.Exists && t.Links > 1;
    slot->Volume = t.Volume;
    slot->Index = t.Index;
    slot->BackupState = kNoBackup;
    InterlockedExchange(&slot->InUse, 1);  // from here a break removes the file
    handle = reinterpret_cast<SysHandle>(h);
    return 0;
  }
  return kErrFileExists;
}

namespace {

// CopyBytes copies what from holds from its start over to's start and cuts
// to there; returns the error number.
IoError CopyBytes(HANDLE from, HANDLE to) {
  const LARGE_INTEGER start{};
  if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) || !SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
    return SysErrorNumber(GetLastError());
  }
  std::vector<unsigned char> buffer(kCopyChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), kCopyChunk, &got, nullptr)) return SysErrorNumber(GetLastError());
    if (got == 0) break;
    DWORD written = 0;
    if (!WriteFile(to, buffer.data(), got, &written, nullptr) || written != got) return kErrWriteFailed;
  }
  return SetEndOfFile(to) && FlushFileBuffers(to) ? 0 : kErrWriteFailed;
}

// OpenSamePage opens the page for reading and writing, sharing all: only the
// file that was there when writing began, never a link put in its place.
IoError OpenSamePage(const TPendingFile& p, HANDLE& page) {
  const IoError error = OpenFile(p.Target, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, page);
  if (error != 0) return error;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(page) == FILE_TYPE_DISK && GetFileInformationByHandle(page, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
      info.dwVolumeSerialNumber == p.Volume && FileIndexOf(info) == p.Index) {
    return 0;
  }
  CloseHandle(page);
  page = INVALID_HANDLE_VALUE;
  return kErrAccessDenied;
}

// WriteInPlace copies the whole new page from its temporary file over the
// page, keeping a whole copy of the old page beside it (made new, never
// through a name already there) until the page holds the new text. A failure
// puts the old text back where it can; it stays in the copy where it cannot.
IoError WriteInPlace(TPendingFile& p) {
  HANDLE page = INVALID_HANDLE_VALUE;
  if (const IoError error = OpenSamePage(p, page); error != 0) return error;
  const std::wstring backupName = p.Target + kBackupMark;
  HANDLE backup = INVALID_HANDLE_VALUE;
  backupName.copy(p.Backup, backupName.size());
  p.Backup[backupName.size()] = L'\0';
  IoError error = OpenFile(backupName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, backup);
  if (error != 0) {  // a file of that name is someone else's
    CloseHandle(page);
    return error;
  }
  // Only now may a break remove it: never a file that was there before.
  InterlockedExchange(&p.BackupState, kBackupPartial);
  error = CopyBytes(page, backup);
  if (error == 0) {
    InterlockedExchange(&p.BackupState, kBackupWhole);
    error = CopyBytes(p.Handle, page);
    if (error != 0 && CopyBytes(backup, page) != 0) {
      CloseHandle(page);
      CloseHandle(backup);
      InterlockedExchange(&p.BackupState, kNoBackup);  // the copy stays: the page is not whole
      return error;
    }
  }
  CloseHandle(page);
  CloseHandle(backup);
  DeleteFileW(backupName.c_str());
  InterlockedExchange(&p.BackupState, kNoBackup);
  return error;
}

// TakeOver gives the new file the replaced page's creation time and access
// rights; returns false when it cannot have them all. ReplaceFileW would do
// this and more, but Wine's, where the build is tested, fails on a relative
// name, drops the hidden and system attributes, and leaves a stray file of
// its own behind when the page is held open.
bool TakeOver(const TPendingFile& p) {
  const HANDLE page = CreateFileW(p.Target.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (page == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = GetFileInformationByHandle(page, &info) != 0;
  DWORD size = 0;
  GetFileSecurityW(p.Target.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  ok = ok && size > 0 &&
       GetFileSecurityW(p.Target.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) &&
       SetFileSecurityW(p.Temporary, DACL_SECURITY_INFORMATION, descriptor.data());
  CloseHandle(page);
  ok = ok && SetFileTime(p.Handle, &info.ftCreationTime, nullptr, nullptr);
  return ok;
}

// KeptAttributes returns the attributes of the replaced page that the new one takes.
DWORD KeptAttributes(const TPendingFile& p) {
  const DWORD attributes = GetFileAttributesW(p.Target.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
}

// RenameRefused returns true when a rename failed because the page could not give
// way: another program holds it open, or the folder refuses.
bool RenameRefused(DWORD e) { return e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION; }

// ForgetPending frees the slot and removes the temporary file.
void ForgetPending(TPendingFile& p) {
  if (p.Handle != INVALID_HANDLE_VALUE) CloseHandle(p.Handle);
  p.Handle = INVALID_HANDLE_VALUE;
  InterlockedExchange(&p.InUse, 0);
  DeleteFileW(p.Temporary);
}

}  // namespace

IoError SysFinishWriting(SysHandle handle) {
  TPendingFile* slot = SlotOf(AsHandle(handle));
  if (slot == nullptr) {
    CloseHandle(AsHandle(handle));
    return kErrFileClosed;
  }
  TPendingFile& p = *slot;
  // A page whose old file must stay (its other links, or access rights the
  // new file cannot be given) is written in place; so is one that a rename
  // cannot replace.
  const bool replacing = p.TargetExisted && !p.InPlace;
  const bool inPlace = p.InPlace || (replacing && !TakeOver(p));
  if (inPlace) {
    const IoError error = WriteInPlace(p);
    ForgetPending(p);
    return error;
  }
  const DWORD attributes = replacing ? KeptAttributes(p) : 0;
  IoError error = CloseHandle(p.Handle) ? 0 : kErrWriteFailed;
  p.Handle = INVALID_HANDLE_VALUE;
  if (error == 0 && attributes != 0 && !SetFileAttributesW(p.Temporary, attributes)) error = SysErrorNumber(GetLastError());
  if (error == 0 && MoveFileExW(p.Temporary, p.Target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    InterlockedExchange(&p.InUse, 0);
    return 0;
  }
  if (error == 0) {
    const DWORD e = GetLastError();
    error = SysErrorNumber(e);
    if (replacing && RenameRefused(e)) {
      p.Handle = CreateFileW(p.Temporary, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      error = p.Handle == INVALID_HANDLE_VALUE ? SysErrorNumber(GetLastError()) : WriteInPlace(p);
    }
  }
  ForgetPending(p);  // the temporary file goes, whatever came of the page
  return error;
}

void RemovePendingTextFiles() {
  for (TPendingFile& p : gPending) {
    if (InterlockedExchange(&p.InUse, 0) == 0) continue;
    DeleteFileW(p.Temporary);
    if (InterlockedExchange(&p.BackupState, kNoBackup) == kBackupPartial) DeleteFileW(p.Backup);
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

SysHandle SysStandardInput() { return reinterpret_cast<SysHandle>(gStartInput); }

SysHandle SysStandardOutput() { return reinterpret_cast<SysHandle>(gStartOutput); }
