// The system's files on POSIX (sysfile.h): descriptors opened
// with O_CLOEXEC, errno turned into I/O error numbers, the sharing rule kept by
// the process itself, and a written file made without a name (O_TMPFILE) and
// linked into place, or put in place by rename(2), or written in place from a
// whole private copy, with a copy of the old file kept beside it meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

#include "textbasics/sysfile_posix.h"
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
std::vector<OpenForReading> gReaders;

// The most links followed to find out which folder of a path is missing, as the
// system's own limit on links in one lookup.
constexpr int kMaxLinkHops = 40;

// A new file gets these permissions, less the umask and the permissions the
// source lacks; a replaced file keeps its permission bits, never its
// set-user, set-group or sticky bits. Until the file is whole it is private.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kPrivateMode = 0600;

// Where the descriptors of this process are named, for giving an unnamed
// file its name.
constexpr char kOwnDescriptors[] = "/proc/self/fd/";

// How a written file reaches its name: linked when it is whole (it has no
// name before), renamed from its temporary name, or copied over the old file
// in place once it is whole.
enum class TPlacement : std::uint8_t { Unnamed, Temporary, InPlace };

// TPendingFile is a file open for writing whose new file is not in place yet.
// A signal handler reads InUse and Temporary only; Temporary is empty while
// the file has no name.
constexpr int kMaxPendingFiles = 4;
constexpr std::size_t kMaxTemporaryPath = PATH_MAX;
struct TPendingFile {
  volatile std::sig_atomic_t InUse = 0;
  int Descriptor = -1;
  char Temporary[kMaxTemporaryPath] = {};
  std::string Target;
  TPlacement Placement = TPlacement::Temporary;
  bool TargetExisted = false;  // the name led to something when the file was made
  bool KeepOwner = false;      // a replaced file's owner and group are given to the new one
  uid_t Owner = 0;
  gid_t Group = 0;
  mode_t Mode = 0;             // the final permission bits
  gid_t SourceGroup = 0;       // a first file's source: its group and its
  mode_t SourceMode = 0;       // permission bits, when HasSource
  bool HasSource = false;
  int Page = -1;               // in place: the old file, open for writing over it
  bool PageReadable = false;   // in place: Page reads too, so a copy can be kept
  bool CopyBeside = false;     // in place: the new file stands in the old one's folder
};
std::array<TPendingFile, kMaxPendingFiles> gPending;

// While a file is written, a write past the file size limit fails (EFBIG, so
// 101) instead of ending the process by SIGXFSZ; the disposition the process
// had is put back once no file is written.
struct sigaction savedFileSizeAction;
bool gFileSizeSignalIgnored = false;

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

}  // namespace

IoError SysErrnoNumber(int e, const std::string& name) {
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

namespace {

// IsHeld returns true when the file of info is one this process reads.
bool IsHeld(const struct stat& info) {
  for (const OpenForReading& r : gReaders) {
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

// TTarget is what the name to be written leads to now.
struct TTarget {
  bool Exists = false;    // the name leads to something (a link counts)
  bool Regular = false;   // a regular file, not a link, that will be replaced
  struct stat Info{};     // its lstat, when it exists
};

// CheckTarget returns the number that refuses to replace the file name, or 0,
// and what the name leads to.
IoError CheckTarget(const std::string& name, TTarget& target) {
  target = TTarget{};
  struct stat& info = target.Info;
  if (lstat(name.c_str(), &info) != 0) return errno == ENOENT ? 0 : SysErrnoNumber(errno, name);
  target.Exists = true;
  if (S_ISLNK(info.st_mode)) {  // the link is replaced; it must not lead to the source
    struct stat linked{};
    return stat(name.c_str(), &linked) == 0 && IsHeld(linked) ? kErrAccessDenied : 0;
  }
  if (!S_ISREG(info.st_mode) || IsHeld(info)) return kErrAccessDenied;
  if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return SysErrnoNumber(errno, name);
  target.Regular = true;
  return 0;
}

// MayReplaceInFolder returns true when this process may put a new file in
// the place of the existing file info in name's folder: it may write the
// folder, and in a sticky folder it owns the file or the folder.
bool MayReplaceInFolder(const std::string& name, const struct stat& info) {
  const std::string folder = FolderOf(name);
  const std::string path = folder.empty() ? "." : folder;
  if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat folderInfo{};
  if (stat(path.c_str(), &folderInfo) != 0) return false;
  const uid_t me = geteuid();
  return !(folderInfo.st_mode & S_ISVTX) || me == 0 || info.st_uid == me || folderInfo.st_uid == me;
}

// MayGiveOwnerAndGroup returns true when this process may give a new file the
// owner and the group of the existing file info: as root, or as its owner
// who belongs to its group.
bool MayGiveOwnerAndGroup(const struct stat& info) {
  if (geteuid() == 0) return true;
  if (info.st_uid != geteuid()) return false;
  if (info.st_gid == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == info.st_gid) return true;
  }
  return false;
}

// NewFileMode returns the permissions of a new file: the usual ones less the
// umask, narrowed to the source's permission bits when there is a source.
mode_t NewFileMode(SysHandle source) {
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = kNewFileMode & ~mask;
  struct stat info{};
  if (source != kNoSysHandle && fstat(static_cast<int>(source), &info) == 0) mode &= info.st_mode & kPermissionBits;
  return mode;
}

// GroupMode returns mode with its group bits narrowed, for a new file of the
// group gid whose source p gave: a group other than the source's has only the
// rights the source gives everyone else (a setgid folder's group).
mode_t GroupMode(const TPendingFile& p, gid_t gid, mode_t mode) {
  constexpr mode_t kGroupBits = 0070;
  constexpr int kGroupShift = 3;
  if (!p.HasSource || gid == p.SourceGroup) return mode;
  return (mode & ~kGroupBits) | (mode & ((p.SourceMode & S_IRWXO) << kGroupShift));
}

// FreePendingSlot returns a slot not in use, or nullptr.
TPendingFile* FreePendingSlot() {
  for (TPendingFile& p : gPending) {
    if (!p.InUse) return &p;
  }
  return nullptr;
}

// SlotOf returns the slot of the written descriptor fd, or nullptr.
TPendingFile* SlotOf(SysHandle fd) {
  for (TPendingFile& p : gPending) {
    if (p.InUse && p.Descriptor == fd) return &p;
  }
  return nullptr;
}

// IgnoreFileSizeSignal ignores SIGXFSZ while files are written.
void IgnoreFileSizeSignal() {
  if (gFileSizeSignalIgnored) return;
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedFileSizeAction);
  gFileSizeSignalIgnored = true;
}

// RestoreFileSizeSignal puts SIGXFSZ's disposition back once no file is written.
void RestoreFileSizeSignal() {
  for (const TPendingFile& p : gPending) {
    if (p.InUse) return;
  }
  if (!gFileSizeSignalIgnored) return;
  sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
  gFileSizeSignalIgnored = false;
}

// NamesDescriptors returns true when the system names this process's
// descriptors, so that a file made without a name can be given one.
bool NamesDescriptors() {
  static const bool named = access(kOwnDescriptors, X_OK) == 0;
  return named;
}

// CreateUnnamed makes a private file without a name in target's folder;
// returns its descriptor, or -1 where the file system cannot.
int CreateUnnamed(const std::string& target) {
  if (!NamesDescriptors()) return -1;
  const std::string folder = FolderOf(target);
  return OpenRetrying(folder.empty() ? "." : folder, O_TMPFILE | O_WRONLY, kPrivateMode);
}

// TemporaryPath returns a temporary name beside target.
std::string TemporaryPath(const std::string& target) {
  const auto seed = static_cast<std::uint64_t>(std::time(nullptr)) ^ (static_cast<std::uint64_t>(getpid()) << 32);
  const std::string folder = FolderOf(target);
  return folder + TemporaryFileName(std::string_view(target).substr(folder.size()), seed);
}

// CreateTemporary makes a new private file beside target that no other name
// reaches; returns the error number, and the descriptor and the file's name.
IoError CreateTemporary(const std::string& target, int& fd, std::string& temporary) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary = TemporaryPath(target);
    if (temporary.size() >= kMaxTemporaryPath) return kErrPathNotFound;
    fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateMode);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return SysErrnoNumber(errno, target);
  }
  return kErrFileExists;
}

// OpenInPlace opens the regular file target, which lstat gave as info, for
// writing over it later, and for reading where it may; never a file that took
// its name meanwhile.
IoError OpenInPlace(const std::string& target, const struct stat& info, int& fd, bool& readable) {
  readable = true;
  fd = OpenRetrying(target, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) {
    readable = false;
    fd = OpenRetrying(target, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) return SysErrnoNumber(errno, target);
  struct stat now{};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != info.st_dev || now.st_ino != info.st_ino ||
      flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return kErrAccessDenied;
  }
  return 0;
}

// IsFolderRefusal returns true when e says a folder takes no new file.
bool IsFolderRefusal(int e) { return e == EACCES || e == EPERM || e == EROFS; }

// The temporary folder when TMPDIR names none, or one that takes no file.
constexpr char kSystemTemporaryFolder[] = "/tmp/";

// TemporaryFolder returns the folder that TMPDIR names, with a final slash,
// when it names an absolute one; else "".
std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || dir[0] != '/') return {};
  std::string folder = dir;
  if (folder.back() != '/') folder += '/';
  return folder;
}

// CreateScratch makes a private file without a name, open for reading and
// writing, in the folder of target; returns its descriptor, or -1 with errno.
// Where the file system cannot make one without a name, it is made under a
// temporary name that is removed at once.
int CreateScratch(const std::string& target) {
  const std::string folder = FolderOf(target);
  int fd = OpenRetrying(folder.empty() ? "." : folder, O_TMPFILE | O_RDWR, kPrivateMode);
  if (fd >= 0 || IsFolderRefusal(errno)) return fd;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string temporary = TemporaryPath(target);
    fd = OpenRetrying(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateMode);
    if (fd >= 0) {
      unlink(temporary.c_str());
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// MakeInPlace opens the old file target and makes the private file that the
// new one is written to first: in target's folder, or, in a folder that takes
// no new file, in TMPDIR, or where that takes none either, in /tmp.
IoError MakeInPlace(const std::string& target, const TTarget& t, TPendingFile& slot, int& fd) {
  if (const IoError error = OpenInPlace(target, t.Info, slot.Page, slot.PageReadable); error != 0) return error;
  slot.CopyBeside = true;
  fd = CreateScratch(target);
  const std::string fileName = target.substr(FolderOf(target).size());
  for (const std::string& folder : {TemporaryFolder(), std::string(kSystemTemporaryFolder)}) {
    if (fd >= 0 || !IsFolderRefusal(errno) || folder.empty()) continue;
    slot.CopyBeside = false;
    fd = CreateScratch(folder + fileName);
  }
  if (fd >= 0) return 0;
  const IoError error = SysErrnoNumber(errno, target);
  close(slot.Page);
  slot.Page = -1;
  return error;
}

// MakeFile makes the file to write for target and records how it reaches
// its name in slot (Placement, Temporary); returns the error number.
IoError MakeFile(const std::string& target, const TTarget& t, TPendingFile& slot, int& fd) {
  slot.Temporary[0] = '\0';
  // A file that a new one could not replace whole (its other links, its
  // folder, its owner or group) is written where it is.
  const bool inPlace = t.Regular && (t.Info.st_nlink > 1 || !MayReplaceInFolder(target, t.Info) ||
                                     !MayGiveOwnerAndGroup(t.Info));
  if (inPlace) {
    slot.Placement = TPlacement::InPlace;
    return MakeInPlace(target, t, slot, fd);
  }
  fd = CreateUnnamed(target);
  if (fd >= 0) {
    slot.Placement = TPlacement::Unnamed;
    return 0;
  }
  std::string temporary;
  const IoError error = CreateTemporary(target, fd, temporary);
  if (error != 0) return error;
  std::memcpy(slot.Temporary, temporary.c_str(), temporary.size() + 1);
  slot.Placement = TPlacement::Temporary;
  return 0;
}

// GiveOwnerAndMode gives the new file its final permissions, and a replaced
// file's owner and group; returns the error number.
IoError GiveOwnerAndMode(const TPendingFile& p) {
  if (p.KeepOwner && fchown(p.Descriptor, p.Owner, p.Group) != 0) return SysErrnoNumber(errno, p.Target);
  struct stat info{};
  if (fstat(p.Descriptor, &info) != 0) return SysErrnoNumber(errno, p.Target);
  const mode_t mode = p.KeepOwner ? p.Mode : GroupMode(p, info.st_gid, p.Mode);
  return fchmod(p.Descriptor, mode) == 0 ? 0 : SysErrnoNumber(errno, p.Target);
}

// CopyBytes copies size bytes from the start of from over the start of to;
// returns the error number.
IoError CopyBytes(int from, int to, off_t size) {
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> chunk(kChunk);
  off_t at = 0;
  while (at < size) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(kChunk)));
    const ssize_t got = pread(from, chunk.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? kErrReadFailed : SysErrnoNumber(errno, "");
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = pwrite(to, chunk.data() + put, static_cast<std::size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return kErrWriteFailed;
      put += n;
    }
    at += got;
  }
  return 0;
}

// SizeOf returns the size of the open file fd, or -1.
off_t SizeOf(int fd) {
  struct stat info{};
  return fstat(fd, &info) == 0 ? info.st_size : -1;
}

// SyncFolder makes the names in the folder of name durable; a file system
// that cannot sync a folder has nothing to make durable.
void SyncFolder(const std::string& name) {
  const std::string folder = FolderOf(name);
  const int fd = OpenRetrying(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

// KeepCopy makes copy a whole, durable copy of the old file p.Page, with no
// more rights than it; whatever stood at that name, but a folder, goes first,
// so that the copy is never written through a link; returns the error number
// (and no copy is left on failure).
IoError KeepCopy(const TPendingFile& p, const std::string& copy) {
  struct stat there{};
  if (lstat(copy.c_str(), &there) == 0 && !S_ISDIR(there.st_mode) && unlink(copy.c_str()) != 0) {
    return SysErrnoNumber(errno, copy);
  }
  struct stat page{};
  if (fstat(p.Page, &page) != 0) return SysErrnoNumber(errno, p.Target);
  const int fd = OpenRetrying(copy, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateMode & page.st_mode);
  if (fd < 0) return SysErrnoNumber(errno, copy);
  IoError error = CopyBytes(p.Page, fd, page.st_size);
  // Given the old file's owner and group where this process may, the copy
  // may have its permissions too.
  if (error == 0 && fchown(fd, page.st_uid, page.st_gid) == 0) (void)fchmod(fd, page.st_mode & kPermissionBits);
  if (error == 0 && fsync(fd) != 0) error = SysErrnoNumber(errno, copy);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = kErrWriteFailed;
  if (error != 0) {
    unlink(copy.c_str());
    return error;
  }
  SyncFolder(copy);
  return 0;
}

// OverwriteWith writes the size bytes of from over the file to and cuts it
// there; returns the error number.
IoError OverwriteWith(int from, int to, off_t size) {
  if (const IoError error = CopyBytes(from, to, size); error != 0) return error;
  if (ftruncate(to, size) != 0) return SysErrnoNumber(errno, "");
  return fsync(to) == 0 ? 0 : kErrWriteFailed;
}

// FinishInPlace writes the whole new file p.Descriptor over the old one,
// keeping a copy of the old one beside it meanwhile where it can; returns the
// error number. On failure the old file is as it was (but for a failure to
// put it back, when its copy stays).
IoError FinishInPlace(const TPendingFile& p) {
  const off_t size = SizeOf(p.Descriptor);
  if (size < 0) return SysErrnoNumber(errno, p.Target);
  const std::string copy = p.Target + kCopySuffix;
  const bool keepCopy = p.CopyBeside && p.PageReadable;
  if (keepCopy) {
    if (const IoError error = KeepCopy(p, copy); error != 0) return error;
  }
  const IoError error = OverwriteWith(p.Descriptor, p.Page, size);
  if (error != 0 && keepCopy) {
    // The old file comes back from its copy; where it cannot, the copy stays.
    const int old = OpenRetrying(copy, O_RDONLY | O_NOFOLLOW);
    const off_t oldSize = old >= 0 ? SizeOf(old) : -1;
    if (oldSize >= 0 && OverwriteWith(old, p.Page, oldSize) == 0) unlink(copy.c_str());
    if (old >= 0) close(old);
    return error;
  }
  if (keepCopy) unlink(copy.c_str());
  return error;
}

// LinkUnnamed gives the whole unnamed file its name: the target's own when
// the target did not exist, else a temporary name (kept in the slot, so that
// a failure removes it) that the caller renames.
IoError LinkUnnamed(TPendingFile& p) {
  const std::string self = kOwnDescriptors + std::to_string(p.Descriptor);
  if (!p.TargetExisted) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, p.Target.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return SysErrnoNumber(errno, p.Target);
  }
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string temporary = TemporaryPath(p.Target);
    if (temporary.size() >= kMaxTemporaryPath) return kErrPathNotFound;
    std::memcpy(p.Temporary, temporary.c_str(), temporary.size() + 1);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, p.Temporary, AT_SYMLINK_FOLLOW) == 0) {
      p.Placement = TPlacement::Temporary;
      return 0;
    }
    p.Temporary[0] = '\0';
    if (errno != EEXIST) return SysErrnoNumber(errno, p.Target);
  }
  return kErrFileExists;
}

// ForgetPending removes the slot's temporary file when it is still there and
// frees the slot.
void ForgetPending(TPendingFile& p, bool removeFile) {
  if (removeFile && p.Temporary[0] != '\0') unlink(p.Temporary);
  if (p.Page >= 0) close(p.Page);
  p.Page = -1;
  p.InUse = 0;
  p.Descriptor = -1;
  RestoreFileSizeSignal();
}

}  // namespace

IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  // Without O_NONBLOCK the opening of a pipe would wait for a writer.
  const int fd = OpenRetrying(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return SysErrnoNumber(errno, name);
  struct stat info{};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return kErrAccessDenied;
  }
  gReaders.push_back({fd, info.st_dev, info.st_ino});
  handle = fd;
  return 0;
}

IoError SysCreateForWriting(const std::string& target, SysHandle source, SysHandle& handle) {
  TTarget t;
  if (const IoError refused = CheckTarget(target, t); refused != 0) return refused;
  TPendingFile* slot = FreePendingSlot();
  if (slot == nullptr) return kErrTooManyOpenFiles;
  int fd = -1;
  // No signal comes between the file's creation and its record, which tells
  // a signal handler to remove it.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  const IoError error = MakeFile(target, t, *slot, fd);
  if (error == 0) {
    slot->Descriptor = fd;
    slot->Target = target;
    slot->TargetExisted = t.Exists;
    slot->KeepOwner = t.Regular;
    slot->Owner = t.Info.st_uid;
    slot->Group = t.Info.st_gid;
    slot->Mode = t.Regular ? (t.Info.st_mode & kPermissionBits) : NewFileMode(source);
    struct stat sourceInfo{};
    slot->HasSource = source != kNoSysHandle && fstat(static_cast<int>(source), &sourceInfo) == 0;
    slot->SourceGroup = sourceInfo.st_gid;
    slot->SourceMode = sourceInfo.st_mode & kPermissionBits;
    slot->InUse = 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) return error;
  IgnoreFileSizeSignal();
  handle = fd;
  return 0;
}

IoError SysFinishWriting(SysHandle handle) {
  TPendingFile* slot = SlotOf(handle);
  if (slot == nullptr) {
    close(static_cast<int>(handle));
    return kErrFileClosed;
  }
  TPendingFile& p = *slot;
  IoError error = 0;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  if (p.Placement == TPlacement::InPlace) {
    error = FinishInPlace(p);
  } else {
    error = GiveOwnerAndMode(p);
  }
  // A failed close may be a write the system could not finish (NFS, a full
  // quota); a copy of the descriptor is closed first, so that the file is
  // known to be whole before it gets a name.
  const int copy = p.Placement == TPlacement::InPlace ? -1 : dup(p.Descriptor);
  if (error == 0 && p.Placement != TPlacement::InPlace && (copy < 0 || (close(copy) != 0 && errno != EINTR))) error = kErrWriteFailed;
  if (error == 0 && p.Placement == TPlacement::Unnamed) error = LinkUnnamed(p);
  if (close(p.Descriptor) != 0 && error == 0 && errno != EINTR) error = kErrWriteFailed;
  if (error == 0 && p.Placement == TPlacement::Temporary && rename(p.Temporary, p.Target.c_str()) != 0) {
    error = SysErrnoNumber(errno, p.Target);
  }
  ForgetPending(p, error != 0);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return error;
}

void RemovePendingTextFiles() {
  for (TPendingFile& p : gPending) {
    if (p.InUse) {
      if (p.Temporary[0] != '\0') unlink(p.Temporary);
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
    return errno == EISDIR ? kErrAccessDenied : SysErrnoNumber(errno, "");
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
  std::erase_if(gReaders, [handle](const OpenForReading& r) { return r.Handle == handle; });
  close(static_cast<int>(handle));
}

SysHandle SysStandardInput() { return STDIN_FILENO; }

SysHandle SysStandardOutput() { return STDOUT_FILENO; }
