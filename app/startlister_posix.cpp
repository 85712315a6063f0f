// Starting the lister on POSIX: an argument vector, never a shell; the program
// is looked for beside the running executable, then along PATH (absolute
// entries only, so a file in the current folder is never run). While it runs
// the console passes signals on to it (WatchConsoleChild).
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/startlister.h"
#include "app/startlister_sys.h"
#include "console/console.h"

extern char** environ;

// The lister's name on a system whose programs carry no extension.
const std::string_view SysListerFile = "Morvelin";

namespace {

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
  if (!own.empty() && IsProgram(own + "/" + std::string(SysListerFile))) return own + "/" + std::string(SysListerFile);
  const char* pathVariable = std::getenv("PATH");
  std::string_view rest = pathVariable != nullptr ? pathVariable : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty() || entry.front() != '/') continue;  // relative entries mean the current folder
    const std::string candidate = std::string(entry) + "/" + std::string(SysListerFile);
    if (IsProgram(candidate)) return candidate;
  }
  return {};
}

// Spawn starts program with argv, its signal mask the one this process had;
// the console knows the child before any signal can be taken, so none is lost
// between the start and the watch. Returns 0 when it could not start.
pid_t Spawn(const std::string& program, char* const argv[]) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &old);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, &attributes, argv, environ) != 0) child = 0;
  posix_spawnattr_destroy(&attributes);
  if (child != 0) WatchConsoleChild(child);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return child;
}

// WaitFor waits until child has ended, through interruptions. The child is
// not released before the console stops watching it, so its process id
// cannot pass to another process while a signal may still be sent to it.
// Returns the child's exit code, -1 when a signal ended it.
int WaitFor(pid_t child) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  WatchConsoleChild(0);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool SysRunProgramAndWait(const std::string& /*commandLine*/, std::string_view argument, int& exitCode) {
  const std::string program = FindLister();
  if (program.empty()) return false;
  std::string endOfOptions(ListerEndOfOptions);
  std::string arg(argument);
  char* argv[] = {const_cast<char*>(program.c_str()), endOfOptions.data(), arg.data(), nullptr};
  const pid_t child = Spawn(program, argv);
  if (child == 0) return false;
  exitCode = WaitFor(child);
  return true;
}
