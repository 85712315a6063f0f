"""Waiting in the terminal tests: for a condition, never for a fixed time.

Every wait ends as soon as its condition holds, or fails after DEADLINE seconds
(generous for a loaded 2-core machine) with what was awaited and what was seen.
The process probes read Linux's /proc and tell a program's state from outside:
asleep waiting for input, and how many bytes it has read so far.
"""
import platform
import time

# How long one condition may take to hold before the test fails.
DEADLINE = 60.0
# How long a wait sleeps between two looks when nothing else wakes it.
POLL = 0.05

# The system calls a program sleeps in while it waits for input, by machine.
_INPUT_WAIT_CALLS = {
    "x86_64": {0, 7, 23, 270, 271},  # read, poll, select, pselect6, ppoll
    "aarch64": {63, 72, 73},  # read, pselect6, ppoll
}


def wait_until(check, what, report=lambda: "", step=None, deadline=DEADLINE):
    """Calls check() until it returns true and returns that value. Between two
    looks it calls step() (default: sleeps POLL); a step that returns False says
    that nothing can change any more, and the wait fails at once. After deadline
    seconds the wait fails with what and report()."""
    end = time.monotonic() + deadline
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() >= end:
            reason = "waited %.0f s" % deadline
            break
        if step is None:
            time.sleep(POLL)
        elif step() is False:
            result = check()
            if result:
                return result
            reason = "nothing more can change"
            break
    raise AssertionError("%s for %s; saw:\n%s" % (reason, what, report()))


def _proc(pid, name):
    with open("/proc/%d/%s" % (pid, name)) as f:
        return f.read()


def _stat_fields(pid):
    """Returns the fields of /proc/PID/stat after the command name, or None when pid is gone."""
    try:
        return _proc(pid, "stat").rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def process_state(pid):
    """Returns the one-letter state of process pid (R, S, Z, ...), or "gone"."""
    fields = _stat_fields(pid)
    return "gone" if fields is None else fields[0]


def controlling_terminal(pid):
    """Returns the device number of process pid's controlling terminal (0 for none), or None when pid is gone."""
    fields = _stat_fields(pid)
    return None if fields is None else int(fields[4])


def waits_for_input(pid):
    """True when process pid sleeps in a read, poll or select system call."""
    try:
        call = _proc(pid, "syscall").split()[0]
    except (OSError, IndexError):
        return False
    calls = _INPUT_WAIT_CALLS.get(platform.machine())
    if calls is None:
        raise AssertionError("no system call table for " + platform.machine())
    return process_state(pid) == "S" and call.isdigit() and int(call) in calls


def bytes_read(pid):
    """Returns how many bytes process pid has read so far (files and terminal)."""
    for line in _proc(pid, "io").splitlines():
        if line.startswith("rchar:"):
            return int(line.split()[1])
    raise AssertionError("no rchar in /proc/%d/io" % pid)


def describe_process(pid):
    """Returns the state, system call and kernel wait of process pid, for a report."""
    parts = ["process %d: state %s" % (pid, process_state(pid))]
    for name in ("syscall", "wchan"):
        try:
            parts.append("%s %s" % (name, _proc(pid, name).split(" ")[0].strip()))
        except OSError:
            pass
    return ", ".join(parts)
