// Starting the lister on POSIX: an argument vector, never a shell; the program
// is looked for beside the running executable, then along PATH (absolute
// entries only, so a file in the current folder is never run). While it runs
// the console passes signals on to it (WatchConsoleChild), and it ends when
// this program ends, however that comes about.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
const std::string_view kSysListerFile = "Morvelin";

namespace {

// The exit code of a child that could not become the lister.
constexpr int kChildCannotRun = 127;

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
  if (!own.empty() && IsProgram(own + "/" + std::string(kSysListerFile))) return own + "/" + std::string(kSysListerFile);
  const char* pathVariable = std::getenv("PATH");
  std::string_view rest = pathVariable != nullptr ? pathVariable : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (entry.empty() || entry.front() != '/') continue;  // relative entries mean the current folder
    const std::string candidate = std::string(entry) + "/" + std::string(kSysListerFile);
    if (IsProgram(candidate)) return candidate;
  }
  return {};
}

// DeathSignal returns the signal the lister gets when this program ends
// before it: a hangup, as when the terminal goes, unless hangups are ignored
// here (and so in the lister too); then SIGTERM, or else SIGKILL.
int DeathSignal() {
  for (const int sig : {SIGHUP, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) return sig;
  }
  return SIGKILL;
}

// RunInChild makes the new process the lister: it ends with this program,
// whatever ends that, and has the signal actions and mask this program had
// at its start (ignored signals stay ignored). Async-signal-safe calls only.
// A failed start is told through report, which closes at the start.
[[noreturn]] void RunInChild(const std::string& program, char* const argv[], const sigset_t& mask, pid_t parent,
                             int deathSignal, int report) {
  prctl(PR_SET_PDEATHSIG, deathSignal);
  // A parent that ended before the line above sends nothing.
  if (getppid() != parent) _exit(kChildCannotRun);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction action {};
    if (sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_IGN || action.sa_handler == SIG_DFL) {
      continue;
    }
    action.sa_handler = SIG_DFL;
    action.sa_flags = 0;
    sigaction(sig, &action, nullptr);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  execve(program.c_str(), argv, environ);
  const char failed = 1;
  (void)!write(report, &failed, 1);
  _exit(kChildCannotRun);
}

// Started returns true once the child has become the lister: the report pipe
// closes with nothing in it. A child that failed is waited for.
bool Started(pid_t child, int report) {
  char failed = 0;
  ssize_t n = 0;
  while ((n = read(report, &failed, 1)) < 0 && errno == EINTR) {
  }
  if (n == 0) return true;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

// Spawn starts program with argv; the console knows the child before any
// signal can be taken, so none is lost between the start and the watch.
// Returns 0 when it could not start.
pid_t Spawn(const std::string& program, char* const argv[]) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  const pid_t parent = getpid();
  const int deathSignal = DeathSignal();
  int report[2];
  pid_t child = 0;
  if (pipe2(report, O_CLOEXEC) == 0) {
    child = fork();
    if (child == 0) RunInChild(program, argv, old, parent, deathSignal, report[1]);
    close(report[1]);
    if (child < 0 || !Started(child, report[0])) child = 0;
    close(report[0]);
  }
  if (child != 0) WatchConsoleChild(child);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return child;
}

// WaitFor waits until child has ended, through interruptions; when the child
// stops alone, this program stops with it. The child is not released before
// the console stops watching it, so its process id cannot pass to another
// process while a signal may still be sent to it. Returns the child's exit
// code, -1 when a signal ended it.
int WaitFor(pid_t child) {
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WSTOPPED | WNOWAIT) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (info.si_code == CLD_STOPPED) {
      FollowConsoleChildStop();
      continue;
    }
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) ConsoleChildEndedBy(info.si_status);
    break;
  }
  WatchConsoleChild(0);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool SysRunProgramAndWait(std::string_view argument, int& exitCode) {
  const std::string program = FindLister();
  if (program.empty()) return false;
  std::string endOfOptions(kListerEndOfOptions);
  std::string arg(argument);
  char* argv[] = {const_cast<char*>(program.c_str()), endOfOptions.data(), arg.data(), nullptr};
  const pid_t child = Spawn(program, argv);
  if (child == 0) return false;
  exitCode = WaitFor(child);
  return true;
}
