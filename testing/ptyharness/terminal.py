"""Drives a program in a pseudo-terminal and reads its screen back (pexpect + pyte).

Every wait waits for a condition (waiting.py): a screen row, a file, the
program's end, or the program asleep in its key wait on a raw terminal.
"""
import copy
import os
import termios

import pexpect
import pyte

from .environment import child_environment
from .waiting import DEADLINE, POLL, bytes_read, describe_process, wait_until, waits_for_input

# What sync() writes into the terminal from the program's side; taken out of the output.
SYNC_MARK = b"<terminal.py: all output up to here>"


ALTERNATE_SCREEN = 1049


def reads_keys_one_by_one_unechoed(settings):
    """True when the terminal settings (as termios.tcgetattr gives them) hand
    each key to the program as it is typed, without echoing it."""
    return not settings[3] & (termios.ICANON | termios.ECHO)


def passes_flow_control_keys(settings):
    """True when the terminal settings let Ctrl+S and Ctrl+Q through to the
    program instead of stopping and starting the output (no IXON)."""
    return not settings[0] & termios.IXON


def new_terminal_settings():
    """Returns the settings a new pseudo-terminal has, as a program started
    in a Terminal finds them."""
    master, slave = os.openpty()
    try:
        return termios.tcgetattr(slave)
    finally:
        os.close(slave)
        os.close(master)


class AltScreen(pyte.Screen):
    """A pyte screen with xterm's alternate screen (private mode 1049), which
    pyte lacks: the user's screen is kept while a program draws on the other
    one, and comes back when the program leaves it."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.saved = None  # the user's screen and cursor while the alternate one shows
        self.left_behind = None  # the alternate screen as it was when last left

    @property
    def alternate(self):
        return self.saved is not None

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and ALTERNATE_SCREEN in modes:
            if self.saved is None:
                self.saved = (copy.deepcopy(self.buffer), copy.copy(self.cursor))
                self.erase_in_display(2)
            modes = tuple(m for m in modes if m != ALTERNATE_SCREEN)
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if kwargs.get("private") and ALTERNATE_SCREEN in modes:
            if self.saved is not None:
                self.left_behind = self.buffer
                self.buffer, self.cursor = self.saved
                self.saved = None
                self.dirty.update(range(self.lines))
            modes = tuple(m for m in modes if m != ALTERNATE_SCREEN)
        super().reset_mode(*modes, **kwargs)


class Terminal:
    """One program in a pseudo-terminal of the given size, with a pyte screen.
    The program's environment is child_environment() with env set over it.
    The screen answers the program's questions (where the cursor is) as a
    terminal does, unless answers is False."""

    def __init__(self, argv, cwd, cols=80, rows=25, env=None, answers=True):
        self.cols, self.rows = cols, rows
        self.screen = AltScreen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self.ended = False  # the pseudo-terminal has reached its end of file
        self.status = None
        self.slave = None  # the program's side of the terminal, opened by sync()
        self.held = None  # output held back until the sync mark comes through
        self.answers_read_at = 0  # the program's bytes_read once it has read every answer
        self.child = pexpect.spawn(argv[0], argv[1:], cwd=cwd, env=child_environment(**(env or {})),
                                   dimensions=(rows, cols))
        if answers:
            self.screen.write_process_input = self.answer

    def answer(self, text):
        """Sends the answer to a query of the program, noting when it will have been read."""
        data = text.encode()
        try:
            self.answers_read_at = bytes_read(self.child.pid) + len(data)
        except OSError:
            pass
        self.child.send(data)

    def pump(self, timeout=POLL):
        """Feeds what the program writes within timeout seconds to the screen;
        False once the terminal has ended and everything is read."""
        if self.ended:
            return False
        try:
            data = self.child.read_nonblocking(65536, timeout)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            self.ended = True
            return False
        if self.held is not None:
            self.held += data
            at = self.held.find(SYNC_MARK)
            if at < 0:
                return True
            data = self.held[:at] + self.held[at + len(SYNC_MARK):]
            self.held = None
        self.raw += data
        self.stream.feed(data)
        return True

    def sync(self):
        """Reads everything the program has written so far (and answers its
        queries): writes a mark into the terminal from the program's side, which
        comes out after all that, and reads until it comes."""
        if self.slave is None:
            self.slave = os.open(os.readlink("/proc/%d/fd/1" % self.child.pid), os.O_WRONLY | os.O_NOCTTY)
        self.held = b""
        os.write(self.slave, SYNC_MARK)
        wait_until(lambda: self.held is None, "the sync mark", self.report, self.pump)

    def row(self, y):
        """Returns the text of row y (1-based)."""
        line = self.screen.buffer[y - 1]
        return "".join(line[x].data for x in range(self.cols))

    def cell(self, x, y):
        """Returns the pyte character at column x, row y (1-based)."""
        return self.screen.buffer[y - 1][x - 1]

    def settings(self):
        """Returns the terminal's settings (termios.tcgetattr), also after the program's end."""
        return termios.tcgetattr(self.child.child_fd)

    def resize(self, cols, rows):
        """Gives the terminal and its screen a new size, as a user's window resized does."""
        self.cols, self.rows = cols, rows
        self.screen.resize(rows, cols)
        self.child.setwinsize(rows, cols)

    def report(self):
        """Returns the screen, the program's state and the last bytes it wrote."""
        state = describe_process(self.child.pid) if not self.ended else "terminal ended"
        return "%s\n%s\nlast output: %r" % (self.dump(), state, self.raw[-300:])

    def wait_for(self, predicate, what="screen condition", deadline=DEADLINE):
        """Pumps output until predicate() holds; fails with the screen after deadline
        seconds, or once the terminal has ended without it."""
        return wait_until(predicate, what, self.report, self.pump, deadline)

    def wait_text(self, text, deadline=DEADLINE, row=None):
        """Waits until text is somewhere on the screen, or on row (1-based) when given."""
        rows = range(1, self.rows + 1) if row is None else (row,)
        self.wait_for(lambda: any(text in self.row(y) for y in rows),
                      repr(text) + ("" if row is None else " on row %d" % row), deadline)

    def asleep_reading(self):
        """Returns the program's bytes_read when it sleeps waiting for input on its
        raw terminal, else None."""
        pid = self.child.pid
        try:
            if self.child.isalive() and waits_for_input(pid) and reads_keys_one_by_one_unechoed(self.settings()):
                return bytes_read(pid)
        except OSError:
            pass
        return None

    def in_key_wait(self):
        """True when the program sleeps waiting for a key: asleep reading its raw
        terminal before and after everything it wrote was read (a question it
        asked, as where the cursor is, has been answered), having read every
        answer and nothing in between."""
        before = self.asleep_reading()
        if before is None:
            return False
        self.sync()
        after = self.asleep_reading()
        return after == before and after >= self.answers_read_at

    def wait_key_wait(self, what="the program waiting for a key"):
        """Waits until the program sleeps in a key wait on its raw terminal. Use it
        where the screen already shows that the last key was taken; after a key
        that draws nothing, use send_taken."""
        self.wait_for_key_wait(self.in_key_wait, what)

    def wait_for_key_wait(self, predicate, what):
        """Waits until predicate() holds, failing at once when the program has ended."""
        wait_until(predicate, what, self.report, lambda: self.pump() and self.child.isalive())

    def send(self, data):
        """Sends bytes as typed keys."""
        self.child.send(data)

    def send_taken(self, data, what="the key taken and the next key wait"):
        """Sends bytes as typed keys and waits until the program has read at
        least as many bytes and sleeps in its next key wait: the proof that the
        keys were taken where nothing on the screen shows it."""
        before = bytes_read(self.child.pid)
        self.child.send(data)
        self.wait_for_key_wait(lambda: self.in_key_wait() and bytes_read(self.child.pid) - before >= len(data), what)

    def wait_exit(self, deadline=DEADLINE):
        """Waits until the program has ended and its terminal has given all its
        output (end of file), and returns its exit status (-signal when a signal
        ended it)."""
        if self.status is None:
            if self.slave is not None:
                os.close(self.slave)  # the terminal ends only when no one holds it
                self.slave = None
            try:
                self.wait_for(lambda: self.ended, "the program's end", deadline)
                wait_until(lambda: not self.child.isalive(), "the program's exit after its output",
                           self.report, deadline=deadline)
            except AssertionError:
                self.child.terminate(force=True)
                raise
            self.status = (self.child.exitstatus if self.child.signalstatus is None
                           else -self.child.signalstatus)
        return self.status

    def dump(self):
        """Returns the screen as text, one row a line."""
        return "\n".join("%2d|%s|" % (y, self.row(y)) for y in range(1, self.rows + 1))

    def close(self):
        if self.slave is not None:
            os.close(self.slave)
            self.slave = None
        if self.child.isalive():
            self.child.terminate(force=True)
        self.child.close()
