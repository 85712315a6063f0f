// The lister's inputs on POSIX: opened with O_NONBLOCK so that a FIFO never
// holds the open, streams polled before each read, the spool an unnamed file.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "lister/input/sourcefile.h"
#include "textbasics/sysfile_posix.h"
#include "textbasics/textfile.h"

namespace {

constexpr mode_t kSpoolMode = 0600;

// ErrorOfFailedOpen returns the number the text files give for a name that
// cannot be opened (errno e), so that both programs say the same of one name:
// theirs refuse a name longer than they take before they try it.
IoError ErrorOfFailedOpen(const std::string& name, int e) {
  if (name.size() > static_cast<std::size_t>(kMaxFileNameLength)) return kErrPathNotFound;
  return SysErrnoNumber(e, name);
}

// Classify tells the kind of the open descriptor fd, or refuses it (and closes it).
IoError Classify(int fd, TSourceKind& kind) {
  struct stat info {};
  IoError refused = 0;
  if (fstat(fd, &info) != 0) refused = kErrReadFailed;
  else if (S_ISDIR(info.st_mode)) refused = kErrorFolder;
  else if (isatty(fd) == 1) refused = kErrorDevice;
  if (refused != 0) {
    close(fd);
    return refused;
  }
  kind = S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) ? TSourceKind::File : TSourceKind::Stream;
  return 0;
}

}  // namespace

IoError SysOpenSource(const std::string& name, SysHandle& handle, TSourceKind& kind) {
  int fd;
  do fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorOfFailedOpen(name, errno);
  const IoError e = Classify(fd, kind);
  if (e == 0) handle = fd;
  return e;
}

namespace {

bool gKeysMoved = false;   // the terminal has taken standard input's place
int gStandardData = -1;    // what standard input held until then (-1: it was closed)

}  // namespace

// The data moves to a descriptor of its own, and the controlling terminal to
// descriptor 0, where the console reads keys.
bool SysKeysFromTerminal() {
  if (gKeysMoved || isatty(STDIN_FILENO) == 1) return true;
  int tty;
  do tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  while (tty < 0 && errno == EINTR);
  if (tty < 0) return false;
  if (tty == STDIN_FILENO) {  // standard input was closed: the terminal took its number
    fcntl(tty, F_SETFD, 0);
  } else {
    const int data = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (dup2(tty, STDIN_FILENO) < 0) {
      close(tty);
      if (data >= 0) close(data);
      return false;
    }
    close(tty);
    gStandardData = data;
  }
  gKeysMoved = true;
  return true;
}

IoError SysTakeStandardInput(SysHandle& handle, TSourceKind& kind, std::uint64_t& start) {
  if (!gKeysMoved && isatty(STDIN_FILENO) == 1) return kErrorDevice;
  if (!SysKeysFromTerminal()) return kErrorNoTerminal;
  if (gStandardData < 0) return kErrReadFailed;
  const int data = gStandardData;
  gStandardData = -1;
  const IoError e = Classify(data, kind);
  if (e != 0) return e;
  const off_t at = kind == TSourceKind::File ? lseek(data, 0, SEEK_CUR) : 0;
  start = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  handle = data;
  return 0;
}

IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got) {
  ssize_t n;
  do n = pread(static_cast<int>(handle), buffer, static_cast<std::size_t>(size), static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    got = 0;
    return errno == EISDIR ? kErrAccessDenied : kErrReadFailed;
  }
  got = static_cast<int>(n);
  return 0;
}

// Poll first: a FIFO whose writer has not come yet reads as its end, and only
// poll tells that it is still to come.
TStreamStep SysReadStream(SysHandle handle, unsigned char* buffer, int size, int waitMs, int& got, IoError& error) {
  got = 0;
  struct pollfd pfd {static_cast<int>(handle), POLLIN, 0};
  const int ready = poll(&pfd, 1, waitMs);
  if (ready <= 0) return TStreamStep::Waiting;
  const ssize_t n = read(static_cast<int>(handle), buffer, static_cast<std::size_t>(size));
  if (n > 0) {
    got = static_cast<int>(n);
    return TStreamStep::Data;
  }
  if (n == 0) return TStreamStep::End;
  if (errno == EINTR || errno == EAGAIN) return TStreamStep::Waiting;
  error = kErrReadFailed;
  return TStreamStep::Failed;
}

namespace {

// SpoolErrorOf returns the I/O error number of a failed spool creation or write.
IoError SpoolErrorOf(int e) {
  switch (e) {
    case ENOSPC: case EDQUOT: return kErrorNoRoom;
    case ENOENT: case ENOTDIR: return kErrPathNotFound;
    case EACCES: case EPERM: case EROFS: return kErrAccessDenied;
    default: return kErrWriteFailed;
  }
}

// SpoolIn creates the spool in folder; where O_TMPFILE is not there, a named
// file is removed at once. Returns the descriptor, or -1 with errno set.
int SpoolIn(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kSpoolMode);
  if (fd < 0 && (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL)) {
    std::string path = folder + "/Morvelin-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
  }
  return fd;
}

}  // namespace

IoError SysCreateSpool(SysHandle& handle, std::string& folder) {
  const char* dir = std::getenv("TMPDIR");
  const std::string tmp = "/tmp";
  IoError e = 0;
  for (const std::string& f : {dir != nullptr && *dir != '\0' ? std::string(dir) : tmp, tmp}) {
    if (e != 0 && f == folder) break;  // /tmp was the one tried
    folder = f;
    const int fd = SpoolIn(f);
    if (fd >= 0) {
      handle = fd;
      return 0;
    }
    e = SpoolErrorOf(errno);
  }
  return e;
}

IoError SysWriteAt(SysHandle handle, std::uint64_t offset, const unsigned char* buffer, int size, int& written) {
  written = 0;
  while (size > 0) {
    const ssize_t n = pwrite(static_cast<int>(handle), buffer, static_cast<std::size_t>(size), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SpoolErrorOf(errno) == kErrorNoRoom ? kErrorNoRoom : kErrWriteFailed;
    if (n == 0) return kErrWriteFailed;
    buffer += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<int>(n);
    written += static_cast<int>(n);
  }
  return 0;
}

namespace {

// StateOf returns what stat said.
TFileState StateOf(const struct stat& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

TFileState SysStateOfHandle(SysHandle handle) {
  struct stat info {};
  return fstat(static_cast<int>(handle), &info) == 0 ? StateOf(info) : TFileState{};
}

TFileState SysStateOfName(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 ? StateOf(info) : TFileState{};
}

void SysCloseSource(SysHandle handle) { close(static_cast<int>(handle)); }
