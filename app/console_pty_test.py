#!/usr/bin/python3
"""The console on a real terminal: console_demo runs in a pseudo-terminal of
80 x 25 cells, and the screen it draws is read back with pyte. Checks raw mode
while a key is awaited, the terminal's settings after every way out, the
notice's Hungarian letters, colours and position, and the key decoder on real
terminal input.

Usage: console_pty_test.py PATH/TO/console_demo
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import unittest

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "e2e"))
from terminal import AltScreen  # noqa: E402
from waiting import (DEADLINE, POLL, bytes_read, describe_process, process_state,  # noqa: E402
                     waits_for_input, wait_until)

DEMO = None
TITLE = "Szövegfájl -> lapozott szövegfájl"
PROMPT = "Listázandó fájl (Proba):"
# What the test writes to the terminal after the program has ended: once it
# comes back, everything the program wrote has been read.
END_MARK = b"<end of the program's output>"
# How long after a resize the screen must be drawn again: the program wakes at
# once, a key wait that looked again only every second would miss it.
RESIZE_REDRAWN_WITHIN = 0.5


class Terminal:
    """A pseudo-terminal with a program on it and a pyte screen reading it."""

    def __init__(self, cols=80, rows=25, answers=True):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.screen = AltScreen(cols, rows)
        if answers:
            # The terminal answers "where is the cursor" as a real one does.
            self.screen.write_process_input = lambda data: os.write(self.master, data.encode())
        self.stream = pyte.ByteStream(self.screen)
        self.output = b""
        self.proc = None

    def settings(self):
        return termios.tcgetattr(self.slave)

    def start(self, *args):
        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
        self.proc = subprocess.Popen(
            [DEMO, *args], stdin=self.slave, stdout=self.slave, stderr=self.slave,
            start_new_session=True, preexec_fn=take_terminal, env=env)

    def read(self, seconds):
        """Returns what the terminal gives within seconds (b"" when nothing)."""
        ready, _, _ = select.select([self.master], [], [], seconds)
        return os.read(self.master, 65536) if ready else b""

    def pump(self, seconds):
        """Feeds what the program writes within seconds to the screen."""
        data = self.read(seconds)
        self.output += data
        self.stream.feed(data)

    def line(self, y):
        return "".join(self.screen.buffer[y][x].data for x in range(self.screen.columns))

    def dump(self):
        return "\n".join(self.line(y).rstrip() for y in range(self.screen.lines))

    def report(self):
        state = describe_process(self.proc.pid) if self.proc else "no program"
        return "%s\n%s\nlast output: %r" % (self.dump(), state, self.output[-300:])

    def wait_for(self, predicate, what):
        wait_until(predicate, what, self.report, lambda: self.pump(POLL))

    def wait_text(self, y, text):
        self.wait_for(lambda: text in self.line(y), repr(text) + " on row %d" % (y + 1))

    def resize(self, cols, rows):
        self.screen.resize(rows, cols)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        """Waits until the program has ended and all it wrote is on the screen;
        returns its exit code (-signal when a signal ended it)."""
        wait_until(lambda: self.proc.poll() is not None, "the program's end", self.report,
                   lambda: self.pump(POLL))
        os.write(self.slave, END_MARK)
        rest = bytearray()

        def mark_back():
            rest.extend(self.read(POLL))
            return END_MARK in rest

        wait_until(mark_back, "the end mark", lambda: "%s\nafter the end: %r" % (self.report(), bytes(rest)))
        data = bytes(rest[:rest.index(END_MARK)])
        self.output += data
        self.stream.feed(data)
        return self.proc.returncode

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


def is_raw(attrs):
    lflag = attrs[3]
    iflag = attrs[0]
    return not (lflag & termios.ICANON) and not (lflag & termios.ECHO) and not (iflag & termios.IXON)


class ConsoleOnATerminal(unittest.TestCase):
    def setUp(self):
        self.term = Terminal()
        self.before = self.term.settings()
        self.assertFalse(is_raw(self.before))

    def tearDown(self):
        self.term.close()

    def start_at_prompt(self):
        self.term.start("notice")
        self.term.wait_text(1, PROMPT)

    def assert_restored(self):
        self.assertEqual(self.term.settings(), self.before)
        self.assertFalse(self.term.screen.cursor.hidden)

    def test_notice_letters_colours_position_and_answer(self):
        t = self.term
        self.start_at_prompt()
        self.assertEqual(t.line(0), " " * 23 + TITLE + " " * 24)
        for y in range(25):
            for x in range(80):
                cell = t.screen.buffer[y][x]
                self.assertEqual((cell.fg, cell.bg), ("black", "white"), "cell %d,%d" % (x + 1, y + 1))
        self.assertEqual(t.line(1).rstrip(), PROMPT)
        self.assertEqual((t.screen.cursor.x, t.screen.cursor.y), (len(PROMPT), 1))
        attrs = t.settings()
        self.assertTrue(is_raw(attrs))
        self.assertTrue(attrs[3] & termios.ISIG, "Ctrl+C must still stop the program")
        t.send("árvíztűrő".encode())
        t.send(b"\x7f\xc5\x91\r")  # Backspace, then the last letter again, then Enter
        t.wait_text(2, "<árvíztűrő>")
        self.assertEqual(t.line(1).rstrip(), PROMPT + "árvíztűrő")
        self.assertEqual(t.screen.buffer[2][0].bg, "white")
        t.send(b"x")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_screen_sizes_other_than_80_by_25(self):
        for cols, rows in ((80, 24), (120, 40)):
            with self.subTest(size="%dx%d" % (cols, rows)):
                self.term.close()
                self.term = Terminal(cols, rows)
                t = self.term
                self.start_at_prompt()
                self.assertEqual(t.line(0)[:80], " " * 23 + TITLE + " " * 24)
                for y in range(rows):
                    for x in range(cols):
                        inside = x < 80 and y < 25
                        self.assertEqual(t.screen.buffer[y][x].bg, "white" if inside else "default",
                                         "cell %d,%d" % (x + 1, y + 1))
                t.send(b"\r")
                t.wait_text(2, "<>")
                t.send(b" ")
                self.assertEqual(t.finish(), 0)
                self.assert_restored()

    def test_a_resize_is_seen_during_a_key_wait(self):
        t = self.term
        t.start("size")
        t.wait_text(0, TITLE)
        t.resize(100, 30)
        t.wait_text(1, "100x30")
        self.assertEqual(t.line(0)[:80], " " * 23 + TITLE + " " * 24)
        t.send(b"\x1b")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_a_resize_before_the_key_wait_wakes_it_at_once(self):
        # The resize comes while the program is held in writing its echo (the
        # terminal's output is stopped), not in its key wait: the wait that
        # follows must still end at once and draw the screen at the new size.
        t = self.term
        self.start_at_prompt()
        pid = t.proc.pid
        before = bytes_read(pid)
        termios.tcflow(t.slave, termios.TCOOFF)
        try:
            t.send(b"a")
            wait_until(lambda: bytes_read(pid) > before and process_state(pid) == "S" and not waits_for_input(pid),
                       "the program held in writing the echo", t.report)
            t.resize(100, 30)
            resized = time.monotonic()
        finally:
            termios.tcflow(t.slave, termios.TCOON)
        shown = len(t.output)
        wait_until(lambda: TITLE.encode() in t.output[shown:] and t.line(1).rstrip() == PROMPT + "a",
                   "the screen drawn again at 100x30 within %.1f s of the resize" % RESIZE_REDRAWN_WITHIN,
                   t.report, lambda: t.pump(POLL), max(0.0, resized + RESIZE_REDRAWN_WITHIN - time.monotonic()))
        self.assertEqual(t.line(0)[:80], " " * 23 + TITLE + " " * 24)
        self.assertEqual(t.screen.buffer[0][80].bg, "default")
        t.send(b"\r")
        t.wait_text(2, "<a>")
        t.send(b" ")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_a_terminal_that_does_not_report_its_cursor(self):
        self.term.close()
        self.term = Terminal(answers=False)
        t = self.term
        self.start_at_prompt()
        t.send(b"ab\r")
        t.wait_text(2, "<ab>")
        t.send(b" ")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_stop_signals_restore_the_terminal(self):
        for sig, keys in ((signal.SIGINT, b"\x03"), (signal.SIGTERM, None), (signal.SIGHUP, None)):
            with self.subTest(signal=sig.name):
                self.term.close()
                self.term = Terminal()
                self.start_at_prompt()
                self.assertTrue(is_raw(self.term.settings()))
                if keys:
                    self.term.send(keys)
                else:
                    self.term.proc.send_signal(sig)
                self.assertEqual(self.term.finish(), -sig)
                self.assert_restored()

    def test_a_stop_by_sigstop_and_a_continue_draw_the_screen_again(self):
        # SIGSTOP cannot be caught: only the continue tells the program that
        # what it showed may be gone.
        t = self.term
        self.start_at_prompt()
        t.send(b"ab")
        t.wait_text(1, PROMPT + "ab")
        t.proc.send_signal(signal.SIGSTOP)
        wait_until(lambda: process_state(t.proc.pid) == "T", "the program stopped", t.report)
        os.write(t.slave, b"\x1b[H\x1b[2J")  # the screen lost meanwhile
        t.wait_for(lambda: t.dump().strip() == "", "the screen cleared")
        t.proc.send_signal(signal.SIGCONT)
        t.wait_for(lambda: t.line(0) == " " * 23 + TITLE + " " * 24 and t.line(1).rstrip() == PROMPT + "ab"
                   and (t.screen.cursor.x, t.screen.cursor.y) == (len(PROMPT) + 2, 1),
                   "the screen drawn again, the cursor after the answer")
        self.assertTrue(is_raw(t.settings()))
        t.send(b"c\r")
        t.wait_text(2, "<abc>")
        t.send(b" ")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_an_ending_signal_runs_the_end_clean_ups_before_the_restore(self):
        t = self.term
        t.start("ending")
        t.wait_text(0, TITLE)
        t.proc.send_signal(signal.SIGTERM)
        self.assertEqual(t.finish(), -signal.SIGTERM)
        self.assertRegex(t.output, rb"cleaned up\r?\n\x1b\[0m\x1b\[\?25h\x1b\[\?1049l")
        self.assert_restored()

    def test_runtime_stop_restores_the_terminal_before_its_message(self):
        t = self.term
        t.start("stop")
        t.wait_text(0, TITLE)
        self.assertTrue(is_raw(t.settings()))
        t.send(b" ")
        self.assertEqual(t.finish(), 101)
        self.assertRegex(t.output, rb"\x1b\[0m\x1b\[\?25h\x1b\[\?1049lRuntime error 101 at \$[0-9A-F]{8}\r")
        self.assertFalse(t.screen.alternate)
        self.assertTrue(t.line(0).startswith("Runtime error 101"), "the message stays on the user's screen")
        self.assert_restored()

    def test_child_program_gets_the_terminal_in_its_normal_mode(self):
        t = self.term
        cooked = subprocess.run(["stty", "-g"], stdin=t.slave, capture_output=True, text=True).stdout.strip()
        t.start("leave")
        t.wait_text(0, TITLE)
        self.assertTrue(is_raw(t.settings()))
        t.send(b" ")
        # The child writes its settings on the user's screen; the program then
        # draws its own screen again at once and goes on at its cursor.
        t.wait_for(lambda: t.screen.alternate and t.line(1).startswith("back"), "'back'")
        self.assertEqual(t.line(0), " " * 23 + TITLE + " " * 24)
        left = t.output.index(b"\x1b[?1049l")
        child = t.output[left:t.output.index(b"\x1b[?1049h", left)].decode()
        self.assertIn(cooked, child.replace("\r", "").replace("\n", ""), "the child saw other settings")
        self.assertTrue(is_raw(t.settings()))
        t.send(b" ")
        self.assertEqual(t.finish(), 0)
        self.assert_restored()

    def test_keys_from_the_terminal(self):
        t = self.term
        t.start("keys")
        t.wait_text(0, TITLE)
        t.send(b"\x1b[A")
        t.send("ö".encode())
        t.send(b"\x1b[2~ab")
        t.send(b"\x1bOP\x1b[?1;2c\x1b[24~")
        t.send(b"\x1c\x1a")  # Ctrl+\ and Ctrl+Z are keys, not signals
        t.wait_text(1, "0 72 148 0 82 97 98 0 59 0 134 28 26")
        t.send(b"\x1b")  # a lone Esc, after its 50 ms, which ends the demo
        self.assertEqual(t.finish(), 0)
        shown = t.screen.left_behind[1]
        self.assertIn(" 134 28 26 27 ", "".join(shown[x].data for x in range(t.screen.columns)))
        self.assert_restored()


class ConsoleInAPipeline(unittest.TestCase):
    """Standard input and output are pipes: plain text out, bytes as keys in."""

    def run_demo(self, mode, data):
        return subprocess.run([DEMO, mode], input=data, capture_output=True, timeout=DEADLINE,
                              env=dict(os.environ, LC_ALL="C.UTF-8"))

    def test_answers_from_a_pipe_and_plain_text_out(self):
        done = self.run_demo("notice", b"abc\r\n\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode(), " " * 23 + TITLE + "\n" + PROMPT + "abc\n<abc>\n")
        self.assertEqual(done.stderr, b"")

    def test_input_at_its_end_before_an_answer(self):
        done = self.run_demo("notice", b"")
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stdout.decode().endswith(PROMPT), done.stdout)
        self.assertEqual(done.stderr.decode(), "A bemenet véget ért, nincs válasz.\n")

    def test_key_waits_at_the_end_of_the_input_return_at_once(self):
        done = self.run_demo("keys", "xá".encode())  # text in the UTF-8 locale
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.decode().endswith("\n120 160 27 "), done.stdout)

    def test_control_bytes_never_reach_the_output(self):
        done = self.run_demo("notice", b"\x1b]2;x\x07\x9b\r")
        self.assertEqual(done.returncode, 0)
        self.assertNotIn(b"\x1b", done.stdout)
        self.assertNotIn(b"\x07", done.stdout)


if __name__ == "__main__":
    DEMO = sys.argv.pop(1)
    unittest.main(verbosity=2)
