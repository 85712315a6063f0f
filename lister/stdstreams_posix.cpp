// Standard streams on POSIX: isatty and write(2).
#include <unistd.h>

#include <cerrno>

#include "lister/stdstreams.h"

// SysOutputIsTerminal asks isatty about descriptor 1.
bool SysOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

// SysErrorIsTerminal asks isatty about descriptor 2.
bool SysErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// SysWriteError writes all bytes to descriptor 2; a failure is passed over.
void SysWriteError(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}
