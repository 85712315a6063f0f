"""Drives a program in a pseudo-terminal and reads its screen back (pexpect + pyte)."""
import os
import time

import pexpect
import pyte


class Terminal:
    """One program in a pseudo-terminal of the given size, with a pyte screen."""

    def __init__(self, argv, cwd, cols=80, rows=25, env=None):
        self.cols, self.rows = cols, rows
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        environment = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        environment.update(env or {})
        self.child = pexpect.spawn(argv[0], argv[1:], cwd=cwd, env=environment,
                                   dimensions=(rows, cols))
        # Answer the program's queries (the cursor position) as a terminal does.
        self.screen.write_process_input = lambda data: self.child.send(data.encode())

    def pump(self, timeout=0.05):
        """Feeds whatever the program wrote within timeout seconds to the screen."""
        try:
            data = self.child.read_nonblocking(65536, timeout)
            self.raw += data
            self.stream.feed(data)
            return True
        except (pexpect.TIMEOUT, pexpect.EOF):
            return False

    def row(self, y):
        """Returns the text of row y (1-based)."""
        line = self.screen.buffer[y - 1]
        return "".join(line[x].data for x in range(self.cols))

    def cell(self, x, y):
        """Returns the pyte character at column x, row y (1-based)."""
        return self.screen.buffer[y - 1][x - 1]

    def wait_for(self, predicate, timeout=5.0, what="screen condition"):
        """Pumps output until predicate() holds; fails with the screen after timeout."""
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            if not self.pump(0.05) and not self.child.isalive():
                self.pump(0)
                if predicate():
                    return
                break
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.dump()))

    def wait_text(self, text, timeout=5.0):
        """Waits until text is somewhere on the screen."""
        self.wait_for(lambda: any(text in self.row(y) for y in range(1, self.rows + 1)),
                      timeout, repr(text))

    def send(self, data):
        """Sends bytes as typed keys."""
        self.child.send(data)

    def settle(self, seconds=0.3):
        """Pumps output for a while."""
        end = time.time() + seconds
        while time.time() < end:
            self.pump(0.05)

    def wait_exit(self, timeout=5.0):
        """Waits until the program ends and returns its exit status."""
        end = time.time() + timeout
        while self.child.isalive() and time.time() < end:
            self.pump(0.05)
        self.pump(0)
        if self.child.isalive():
            self.child.terminate(force=True)
            raise AssertionError("program did not end; screen:\n" + self.dump())
        self.child.close()
        return self.child.exitstatus

    def dump(self):
        """Returns the screen as text, one row a line."""
        return "\n".join("%2d|%s|" % (y, self.row(y)) for y in range(1, self.rows + 1))

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
