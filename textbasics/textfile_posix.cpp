// Text files on POSIX: descriptors opened with O_CLOEXEC, errno turned into
// I/O error numbers, and the sharing rule kept by the process itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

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

// ParentExists returns true when the directory part of name exists as a directory.
bool ParentExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info{};
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// IoErrorOf returns the I/O error number for errno e met while opening name.
IoError IoErrorOf(int e, const std::string& name) {
  switch (e) {
    case ENOENT: return ParentExists(name) ? 2 : 3;
    case ENOTDIR: case ENAMETOOLONG: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EBUSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ELOOP: return 123;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case ENXIO: case ENODEV: return 152;
    case EIO: return 161;
    default: return 162;
  }
}

// IsHeldForReading returns true when the open file fd is one this process reads.
bool IsHeldForReading(int fd) {
  struct stat info{};
  if (fstat(fd, &info) != 0) return false;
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

}  // namespace

// SysOpenForReading opens an existing file that is not a directory and notes it as read.
IoError SysOpenForReading(const std::string& name, SysHandle& handle) {
  const int fd = OpenRetrying(name, O_RDONLY);
  if (fd < 0) return IoErrorOf(errno, name);
  struct stat info{};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return 5;
  }
  readers.push_back({fd, info.st_dev, info.st_ino});
  handle = fd;
  return 0;
}

// SysCreateForWriting opens name for writing without truncating, refuses a file
// held open for reading (5), then empties a regular file.
IoError SysCreateForWriting(const std::string& name, SysHandle& handle) {
  const int fd = OpenRetrying(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return IoErrorOf(errno, name);
  if (IsHeldForReading(fd)) {
    close(fd);
    return 5;
  }
  struct stat info{};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
    const int e = errno;
    close(fd);
    return IoErrorOf(e, name);
  }
  handle = fd;
  return 0;
}

// SysRead reads at most size bytes; got is 0 at the end of the data.
IoError SysRead(SysHandle handle, unsigned char* buffer, int size, int& got) {
  ssize_t n;
  do n = read(static_cast<int>(handle), buffer, static_cast<std::size_t>(size));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    got = 0;
    return errno == EISDIR ? 5 : IoErrorOf(errno, "");
  }
  got = static_cast<int>(n);
  return 0;
}

// SysWrite writes size bytes in one call; a failure or a short write is 101.
IoError SysWrite(SysHandle handle, const unsigned char* buffer, int size) {
  ssize_t n;
  do n = write(static_cast<int>(handle), buffer, static_cast<std::size_t>(size));
  while (n < 0 && errno == EINTR);
  return n == size ? 0 : kErrWriteFailed;
}

// SysClose closes handle and forgets it as a file read; failures are ignored.
void SysClose(SysHandle handle) {
  std::erase_if(readers, [handle](const OpenForReading& r) { return r.Handle == handle; });
  close(static_cast<int>(handle));
}

// SysStandardInput returns descriptor 0.
SysHandle SysStandardInput() { return STDIN_FILENO; }

// SysStandardOutput returns descriptor 1.
SysHandle SysStandardOutput() { return STDOUT_FILENO; }
