// Test support: runs a function in a child process and collects what it wrote
// to standard output and how it ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct ChildResult {
  int ExitCode = -1;  // -1 when it did not end through exit
  std::string Output;
};

// RunInChild runs body in a forked child with standard output on a pipe; a body
// that returns ends the child with 0.
inline ChildResult RunInChild(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    body();
    _exit(0);
  }
  close(fds[1]);
  ChildResult result;
  char chunk[512];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) result.Output.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}
