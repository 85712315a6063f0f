"""Runs a program as the foreground job of the terminal on standard input, in a
process group of its own, as a job-control shell runs it: a stop signal then
stops it (a process group without a parent in its session, as under a plain
`sh -c`, is never stopped). The job keeps the terminal while it is stopped; a
test continues it with SIGCONT. Ends with the job's exit code, or 128 plus
the signal that ended it, as a shell reports it.

Usage: foreground.py PROGRAM [ARGUMENT...]
"""
import os
import signal
import sys


def main(argv):
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # to give the terminal back at the end
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        # The interpreter ignores these for itself; the job gets them as a shell gives them.
        for sig in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
            signal.signal(sig, signal.SIG_DFL)
        os.execvp(argv[0], argv)
    try:
        os.setpgid(pid, pid)
    except PermissionError:
        pass  # the child has already called exec after setting its group
    while True:
        _, status = os.waitpid(pid, 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
    os.tcsetpgrp(0, os.getpgrp())
    return os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
