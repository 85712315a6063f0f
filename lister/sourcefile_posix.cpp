// Reading at an offset on POSIX: pread, retried after an interruption.
#include <unistd.h>

#include <cerrno>

#include "lister/sourcefile.h"

// SysReadAt reads with pread; a directory gives 5, any other failure 100.
IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got) {
  ssize_t n;
  do n = pread(static_cast<int>(handle), buffer, static_cast<std::size_t>(size), static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    got = 0;
    return errno == EISDIR ? 5 : 100;
  }
  got = static_cast<int>(n);
  return 0;
}
