// Starting the lister on POSIX: an argument vector, never a shell; the program
// is looked for beside the running executable, then along PATH (absolute
// entries only, so a file in the current folder is never run).
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/startlister.h"
#include "app/startlister_sys.h"

extern char** environ;

namespace {

// The lister's name on a system whose programs carry no extension.
constexpr std::string_view kListerFile = "Morvelin";

// IsProgram returns true when path is a regular file this process may run.
bool IsProgram(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// OwnDirectory returns the folder of the running executable, or "" when unknown.
std::string OwnDirectory() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string self(path, static_cast<std::size_t>(n));
  return self.substr(0, self.find_last_of('/'));
}

// FindLister returns the lister's path, or "" when there is none to run.
std::string FindLister() {
  const std::string own = OwnDirectory();
  if (!own.empty() && IsProgram(own + "/" + std::string(kListerFile))) return own + "/" + std::string(kListerFile);
  const char* pathVariable = std::getenv("PATH");
  std::string_view rest = pathVariable != nullptr ? pathVariable : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty() || entry.front() != '/') continue;  // relative entries mean the current folder
    const std::string candidate = std::string(entry) + "/" + std::string(kListerFile);
    if (IsProgram(candidate)) return candidate;
  }
  return {};
}

// WaitFor waits until child has ended, through interruptions.
void WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// SysRunProgramAndWait spawns {lister, argument} and waits for it.
bool SysRunProgramAndWait(const std::string& /*commandLine*/, std::string_view argument) {
  const std::string program = FindLister();
  if (program.empty()) return false;
  std::string arg(argument);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  WaitFor(child);
  return true;
}
