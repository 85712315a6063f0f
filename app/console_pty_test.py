#!/usr/bin/python3
"""The console on a real terminal: console_demo runs in a pseudo-terminal of
80 x 25 cells, and the screen it draws is read back with pyte. Checks raw mode
while a key is awaited, the terminal's settings after every way out, the
notice's Hungarian letters, colours and position, and the key decoder on real
terminal input.

Usage: console_pty_test.py PATH/TO/console_demo
"""
import os
import signal
import subprocess
import sys
import termios
import time
import unittest

from ptyharness.environment import child_environment
from ptyharness.terminal import (Terminal, new_terminal_settings, passes_flow_control_keys,
                                 reads_keys_one_by_one_unechoed)
from ptyharness.waiting import DEADLINE, bytes_read, process_state, wait_until, waits_for_input

DEMO = None
TITLE = "Szövegfájl -> lapozott szövegfájl"
PROMPT = "Listázandó fájl (Proba):"
# How long after a resize the screen must be drawn again: the program wakes at
# once, a key wait that looked again only every second would miss it.
RESIZE_REDRAWN_WITHIN = 0.5


def keys_reach_the_program_as_typed(settings):
    """True when every key, Ctrl+S and Ctrl+Q too, reaches the program at once and unechoed."""
    return reads_keys_one_by_one_unechoed(settings) and passes_flow_control_keys(settings)


def new_terminal_stty():
    """Returns `stty -g` on a new pseudo-terminal: the normal mode a program finds."""
    master, slave = os.openpty()
    try:
        return subprocess.run(["stty", "-g"], stdin=slave, capture_output=True, text=True,
                              timeout=DEADLINE, check=True).stdout.strip()
    finally:
        os.close(slave)
        os.close(master)


class ConsoleOnATerminal(unittest.TestCase):
    def setUp(self):
        self.term = None
        self.before = new_terminal_settings()
        self.assertFalse(keys_reach_the_program_as_typed(self.before))

    def tearDown(self):
        if self.term:
            self.term.close()

    def start(self, mode, cols=80, rows=25, answers=True):
        """Runs console_demo in mode in a new terminal, in place of the one before."""
        if self.term:
            self.term.close()
        self.term = Terminal([DEMO, mode], os.path.dirname(DEMO), cols, rows, answers=answers)
        return self.term

    def start_at_prompt(self, **terminal):
        t = self.start("notice", **terminal)
        t.wait_text(PROMPT, row=2)
        return t

    def end_with_answer(self, typed, answer):
        """Types the rest of the answer and Enter, waits for the demo's echo of
        the answer, then ends the demo with a key: exit code 0, the terminal as
        it was."""
        t = self.term
        t.send(typed + b"\r")
        t.wait_text("<%s>" % answer, row=3)
        t.send(b" ")
        self.assertEqual(t.wait_exit(), 0)
        self.assert_restored()

    def assert_restored(self):
        self.assertEqual(self.term.settings(), self.before)
        self.assertFalse(self.term.screen.cursor.hidden)

    def test_notice_letters_colours_position_and_answer(self):
        t = self.start_at_prompt()
        self.assertEqual(t.row(1), " " * 23 + TITLE + " " * 24)
        for y in range(25):
            for x in range(80):
                cell = t.screen.buffer[y][x]
                self.assertEqual((cell.fg, cell.bg), ("black", "white"), "cell %d,%d" % (x + 1, y + 1))
        self.assertEqual(t.row(2).rstrip(), PROMPT)
        self.assertEqual((t.screen.cursor.x, t.screen.cursor.y), (len(PROMPT), 1))
        attrs = t.settings()
        self.assertTrue(keys_reach_the_program_as_typed(attrs))
        self.assertTrue(attrs[3] & termios.ISIG, "Ctrl+C must still stop the program")
        t.send("árvíztűrő".encode())
        t.send(b"\x7f\xc5\x91\r")  # Backspace, then the last letter again, then Enter
        t.wait_text("<árvíztűrő>", row=3)
        self.assertEqual(t.row(2).rstrip(), PROMPT + "árvíztűrő")
        self.assertEqual(t.screen.buffer[2][0].bg, "white")
        t.send(b"x")
        self.assertEqual(t.wait_exit(), 0)
        self.assert_restored()

    def test_screen_sizes_other_than_80_by_25(self):
        for cols, rows in ((80, 24), (120, 40)):
            with self.subTest(size="%dx%d" % (cols, rows)):
                t = self.start_at_prompt(cols=cols, rows=rows)
                self.assertEqual(t.row(1)[:80], " " * 23 + TITLE + " " * 24)
                for y in range(rows):
                    for x in range(cols):
                        inside = x < 80 and y < 25
                        self.assertEqual(t.screen.buffer[y][x].bg, "white" if inside else "default",
                                         "cell %d,%d" % (x + 1, y + 1))
                self.end_with_answer(b"", "")

    def test_a_resize_is_seen_during_a_key_wait(self):
        t = self.start("size")
        t.wait_text(TITLE, row=1)
        t.resize(100, 30)
        t.wait_text("100x30", row=2)
        self.assertEqual(t.row(1)[:80], " " * 23 + TITLE + " " * 24)
        t.send(b"\x1b")
        self.assertEqual(t.wait_exit(), 0)
        self.assert_restored()

    def test_a_resize_before_the_key_wait_wakes_it_at_once(self):
        # The resize comes while the program is held in writing its echo (the
        # terminal's output is stopped), not in its key wait: the wait that
        # follows must still end at once and draw the screen at the new size.
        t = self.start_at_prompt()
        pid = t.child.pid
        t.sync()  # everything so far read; opens the program's side of the terminal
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
        shown = len(t.raw)
        wait_until(lambda: TITLE.encode() in t.raw[shown:] and t.row(2).rstrip() == PROMPT + "a",
                   "the screen drawn again at 100x30 within %.1f s of the resize" % RESIZE_REDRAWN_WITHIN,
                   t.report, t.pump, max(0.0, resized + RESIZE_REDRAWN_WITHIN - time.monotonic()))
        self.assertEqual(t.row(1)[:80], " " * 23 + TITLE + " " * 24)
        self.assertEqual(t.cell(81, 1).bg, "default")
        self.end_with_answer(b"", "a")

    def test_a_terminal_that_does_not_report_its_cursor(self):
        self.start_at_prompt(answers=False)
        self.end_with_answer(b"ab", "ab")

    def test_stop_signals_restore_the_terminal(self):
        for sig, keys in ((signal.SIGINT, b"\x03"), (signal.SIGTERM, None), (signal.SIGHUP, None)):
            with self.subTest(signal=sig.name):
                t = self.start_at_prompt()
                self.assertTrue(keys_reach_the_program_as_typed(t.settings()))
                if keys:
                    t.send(keys)
                else:
                    os.kill(t.child.pid, sig)
                self.assertEqual(t.wait_exit(), -sig)
                self.assert_restored()

    def test_a_stop_by_sigstop_and_a_continue_draw_the_screen_again(self):
        # SIGSTOP cannot be caught: only the continue tells the program that
        # what it showed may be gone.
        t = self.start_at_prompt()
        t.send(b"ab")
        t.wait_text(PROMPT + "ab", row=2)
        os.kill(t.child.pid, signal.SIGSTOP)
        wait_until(lambda: process_state(t.child.pid) == "T", "the program stopped", t.report)
        t.sync()  # everything so far read; opens the program's side of the terminal
        os.write(t.slave, b"\x1b[H\x1b[2J")  # the screen lost meanwhile
        t.wait_for(lambda: all(t.row(y).strip() == "" for y in range(1, t.rows + 1)), "the screen cleared")
        os.kill(t.child.pid, signal.SIGCONT)
        t.wait_for(lambda: t.row(1) == " " * 23 + TITLE + " " * 24 and t.row(2).rstrip() == PROMPT + "ab"
                   and (t.screen.cursor.x, t.screen.cursor.y) == (len(PROMPT) + 2, 1),
                   "the screen drawn again, the cursor after the answer")
        self.assertTrue(keys_reach_the_program_as_typed(t.settings()))
        self.end_with_answer(b"c", "abc")

    def test_an_ending_signal_runs_the_end_clean_ups_before_the_restore(self):
        t = self.start("ending")
        t.wait_text(TITLE, row=1)
        os.kill(t.child.pid, signal.SIGTERM)
        self.assertEqual(t.wait_exit(), -signal.SIGTERM)
        self.assertRegex(t.raw, rb"cleaned up\r?\n\x1b\[0m\x1b\[\?25h\x1b\[\?1049l")
        self.assert_restored()

    def test_runtime_stop_restores_the_terminal_before_its_message(self):
        t = self.start("stop")
        t.wait_text(TITLE, row=1)
        self.assertTrue(keys_reach_the_program_as_typed(t.settings()))
        t.send(b" ")
        self.assertEqual(t.wait_exit(), 101)
        self.assertRegex(t.raw, rb"\x1b\[0m\x1b\[\?25h\x1b\[\?1049lRuntime error 101 at \$[0-9A-F]{8}\r")
        self.assertFalse(t.screen.alternate)
        self.assertTrue(t.row(1).startswith("Runtime error 101"), "the message stays on the user's screen")
        self.assert_restored()

    def test_child_program_gets_the_terminal_in_its_normal_mode(self):
        cooked = new_terminal_stty()
        t = self.start("leave")
        t.wait_text(TITLE, row=1)
        self.assertTrue(keys_reach_the_program_as_typed(t.settings()))
        t.send(b" ")
        # The child writes its settings on the user's screen; the program then
        # draws its own screen again at once and goes on at its cursor.
        t.wait_for(lambda: t.screen.alternate and t.row(2).startswith("back"), "'back'")
        self.assertEqual(t.row(1), " " * 23 + TITLE + " " * 24)
        left = t.raw.index(b"\x1b[?1049l")
        child = t.raw[left:t.raw.index(b"\x1b[?1049h", left)].decode()
        self.assertIn(cooked, child.replace("\r", "").replace("\n", ""), "the child saw other settings")
        self.assertTrue(keys_reach_the_program_as_typed(t.settings()))
        t.send(b" ")
        self.assertEqual(t.wait_exit(), 0)
        self.assert_restored()

    def test_keys_from_the_terminal(self):
        t = self.start("keys")
        t.wait_text(TITLE, row=1)
        t.send(b"\x1b[A")
        t.send("ö".encode())
        t.send(b"\x1b[2~ab")
        t.send(b"\x1bOP\x1b[?1;2c\x1b[24~")
        t.send(b"\x1c\x1a")  # Ctrl+\ and Ctrl+Z are keys, not signals
        t.wait_text("0 72 148 0 82 97 98 0 59 0 134 28 26", row=2)
        t.send(b"\x1b")  # a lone Esc, after its 50 ms, which ends the demo
        self.assertEqual(t.wait_exit(), 0)
        shown = t.screen.left_behind[1]
        self.assertIn(" 134 28 26 27 ", "".join(shown[x].data for x in range(t.screen.columns)))
        self.assert_restored()


class ConsoleInAPipeline(unittest.TestCase):
    """Standard input and output are pipes: plain text out, bytes as keys in."""

    def run_demo(self, mode, data):
        return subprocess.run([DEMO, mode], input=data, capture_output=True, timeout=DEADLINE,
                              env=child_environment(LC_ALL="C.UTF-8"))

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
    DEMO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
