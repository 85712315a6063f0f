// Text files on POSIX: descriptors opened
// with O_CLOEXEC, errno turned into I/O error numbers, the sharing rule kept by
// the process itself, and a written file put in place by rename(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "textbasics/textfile.h"
#include "textbasics/textfile_sys.h"

namespace {

// The files this process holds open for reading, by device and inode. A file in
// this list cannot be created for writing, whatever name reaches it.
struct OpenForReading {
  SysHandle Handle;
  dev_t Device;
  ino_t Inode;
};
std::vector<OpenForReading> readers;

// The most links followed to find out which folder of a path is missing, as the
// system's own limit on links in one lookup.
constexpr int kMaxLinkHops = 40;

// A new file is made with these permissions, less the umask; a replaced file
// keeps its permission bits, never its set-user, set-group or sticky bits.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;

// TPendingFile is a file open for writing whose new file is not in place yet.
// A signal handler reads InUse and Temporary only.
constexpr int kMaxPendingFiles = 4;
constexpr std::size_t kMaxTemporaryPath = PATH_MAX;
struct TPendingFile {
  volatile std::sig_atomic_t InUse = 0;
  int Descriptor = -1;
  char Temporary[kMaxTemporaryPath] = {};
  std::string Target;
  bool KeepMode = false;
  mode_t Mode = 0;
};
std::array<TPendingFile, kMaxPendingFiles> pending;

// While a file is written, a write past the file size limit fails (EFBIG, so
// 101) instead of ending the process by SIGXFSZ; the disposition the process
// had is put back once no file is written.
struct sigaction savedFileSizeAction;
bool fileSizeSignalIgnored = false;

// FolderOf returns the folder part of name with its final slash, or "" for a
// name in the current folder.
std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// ParentExists returns true when the folder part of name exists as a folder.
bool ParentExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info{};
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// FolderMissing returns true when a name that the system did not find lacks a
// folder on the path the system followed: links at its end are followed to
// their targets first, so a link into a missing folder counts as the folder.
bool FolderMissing(std::string name) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info{};
    if (lstat(name.c_str(), &info) != 0) return !ParentExists(name);
    if (!S_ISLNK(info.st_mode)) return false;
    std::array<char, PATH_MAX> target{};
    const ssize_t n = readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return false;
    const std::string link(target.data(), static_cast<std::size_t>(n));
    name = link.front() == '/' ? link : FolderOf(name) + link;
  }
  return false;
}

// IoErrorOf returns the I/O error number for errno e met while opening name
// (a system name).
IoError IoErrorOf(int e, const std::string& name) {
  switch (e) {
    case ENOENT: return FolderMissing(name) ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: return kErrPathNotFound;
    case EMFILE: case ENFILE: return kErrTooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EBUSY: return kErrAccessDenied;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNotEnoughMemory;
    case EEXIST: return kErrFileExists;
    case EINVAL: return kErrInvalidParameter;
    case ELOOP: return kErrInvalidName;
    case ENOSPC: case EDQUOT: case EFBIG: return kErrWriteFailed;
    case ENXIO: case ENODEV: return kErrNoDevice;
    case EIO: return kErrDeviceFault;
    default: return kErrOtherFailure;
  }
}

// IsHeld returns true when the file of info is one this process reads.
bool IsHeld(const struct stat& info) {
  for (const OpenForReading& r : readers) {
    if (r.Device == info.st_dev && r.Inode == info.st_ino) return true;
  }
  return false;
}

// OpenRetrying is open(2) retried after an interruption.
int OpenRetrying(const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do fd = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// CheckTarget returns the number that refuses to replace the file name, or 0;
// keepMode and mode tell the permissions of a regular file that is replaced.
IoError CheckTarget(const std::string& name, bool& keepMode, mode_t& mode) {
  keepMode = false;
  struct stat info{};
  if (lstat(name.c_str(), &info) != 0) return errno == ENOENT ? 0 : IoErrorOf(errno, name);
  if (S_ISLNK(info.st_mode)) {  // the link is replaced; it must not lead to the source
    struct stat target{};
    return stat(name.c_str(), &target) == 0 && IsHeld(target) ? kErrAccessDenied : 0;
  }
  if (!S_ISREG(info.st_mode) || IsHeld(info)) return kErrAccessDenied;
  if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return IoErrorOf(errno, name);
  keepMode = true;
  mode = info.st_mode & kPermissionBits;
  return 0;
}

// FreePendingSlot returns a slot not in use, or nullptr.
TPendingFile* FreePendingSlot() {
  for (TPendingFile& p : pending) {
    if (!p.InUse) return &p;
  }
  return nullptr;
}

// SlotOf returns the slot of the written descriptor fd, or nullptr.
TPendingFile* SlotOf(SysHandle fd) {
  for (TPendingFile& p : pending) {
    if (p.InUse && p.Descriptor == fd) return &p;
  }
  return nullptr;
}

// IgnoreFileSizeSignal ignores SIGXFSZ while files are written.
void IgnoreFileSizeSignal() {
  if (fileSizeSignalIgnored) return;
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedFileSizeAction);
  fileSizeSignalIgnored = true;
}

// RestoreFileSizeSignal puts SIGXFSZ's disposition back once no file is written.
void RestoreFileSizeSignal() {
  for (const TPendingFile& p : pending) {
    if (p.InUse) return;
  }
  if (!fileSizeSignalIgnored) return;
  sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
  fileSizeSignalIgnored = false;
}

// CreateTemporary makes a new file beside target that no other name reaches;
// returns the error number, and the descriptor and the file's name.
IoError CreateTemporary(const std::string& target, int& fd, std::string& temporary) {
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const auto seed = static_cast<std::uint64_t>(std::time(nullptr)) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    temporary = folder + kTemporaryPrefix + TemporaryLetters(seed);
    if (temporary.size() >= kMaxTemporaryPath) return kErrPathNotFound;
    fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return IoErrorOf(errno, target);
  }
  return kErrFileExists;
}

// ForgetPending removes the slot's temporary file when it is still there and
// frees the slot.
void ForgetPending(TPendingFile& p, bool removeFile) {
  if (removeFile) unlink(p.Temporary);
  p.InUse = 0;
  p.Descriptor = -1;
  RestoreFileSizeSignal();
}

}  // namespace

IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  // Without O_NONBLOCK the opening of a pipe would wait for a writer.
  const int fd = OpenRetrying(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return IoErrorOf(errno, name);
  struct stat info{};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return kErrAccessDenied;
  }
  readers.push_back({fd, info.st_dev, info.st_ino});
  handle = fd;
  return 0;
}

IoError SysCreateForWriting(const std::string& target, SysHandle& handle) {
  bool keepMode = false;
  mode_t mode = 0;
  if (const IoError refused = CheckTarget(target, keepMode, mode); refused != 0) return refused;
  TPendingFile* slot = FreePendingSlot();
  if (slot == nullptr) return kErrTooManyOpenFiles;
  int fd = -1;
  std::string temporary;
  // No signal comes between the file's creation and its record, which tells
  // a signal handler to remove it.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  const IoError error = CreateTemporary(target, fd, temporary);
  if (error == 0) {
    std::memcpy(slot->Temporary, temporary.c_str(), temporary.size() + 1);
    slot->Descriptor = fd;
    slot->Target = target;
    slot->KeepMode = keepMode;
    slot->Mode = mode;
    slot->InUse = 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) return error;
  IgnoreFileSizeSignal();
  static const bool removedAtExit = std::atexit(RemovePendingTextFiles) == 0;
  (void)removedAtExit;
  handle = fd;
  return 0;
}

IoError SysFinishWriting(SysHandle handle) {
  TPendingFile* slot = SlotOf(handle);
  if (slot == nullptr) {
    close(static_cast<int>(handle));
    return kErrFileClosed;
  }
  IoError error = 0;
  if (slot->KeepMode && fchmod(slot->Descriptor, slot->Mode) != 0) error = IoErrorOf(errno, slot->Target);
  // A failed close may be a write the system could not finish (NFS, a full quota).
  if (close(slot->Descriptor) != 0 && error == 0 && errno != EINTR) error = kErrWriteFailed;
  if (error == 0 && rename(slot->Temporary, slot->Target.c_str()) != 0) error = IoErrorOf(errno, slot->Target);
  ForgetPending(*slot, error != 0);
  return error;
}

void RemovePendingTextFiles() {
  for (TPendingFile& p : pending) {
    if (p.InUse) {
      unlink(p.Temporary);
      p.InUse = 0;
    }
  }
}

IoError SysNameTooLongError() { return kErrPathNotFound; }

IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got) {
  ssize_t n;
  do n = read(static_cast<int>(handle), buffer, static_cast<std::size_t>(size));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    got = 0;
    return errno == EISDIR ? kErrAccessDenied : IoErrorOf(errno, "");
  }
  got = static_cast<int>(n);
  return 0;
}

IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size) {
  ssize_t n;
  do n = write(static_cast<int>(handle), buffer, static_cast<std::size_t>(size));
  while (n < 0 && errno == EINTR);
  return n == size ? 0 : kErrWriteFailed;
}

IoError SysWriteAll(SysHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(static_cast<int>(handle), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kErrWriteFailed;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void SysClose(SysHandle handle) {
  if (SlotOf(handle) != nullptr) {
    (void)SysFinishWriting(handle);
    return;
  }
  std::erase_if(readers, [handle](const OpenForReading& r) { return r.Handle == handle; });
  close(static_cast<int>(handle));
}

SysHandle SysStandardInput() { return STDIN_FILENO; }

SysHandle SysStandardOutput() { return STDOUT_FILENO; }
