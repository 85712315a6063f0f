// Closed standard descriptors on POSIX: /dev/null takes their numbers.
#include "textbasics/stdhandles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

constexpr char kNullDevice[] = "/dev/null";

}  // namespace

void SysOpenClosedStandardHandles() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free number, which is fd: the ones below are
    // open. Opened for reading only, so that a write to a closed output
    // still fails, and the program says so, rather than vanish.
    const int opened = open(kNullDevice, O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}
