"""Signals, job control and the terminal around topage and Morvelin, in a
pseudo-terminal: the terminal's settings before and after (stty -g), the
user's screen given back, the screen drawn again after a stop or a resize, and
no process left behind (checked by process id).

Each program runs under a small shell that writes the user's screen first and
records the terminal's settings around the program.

Usage: handover_e2e_test.py BIN_DIR [unittest arguments]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

from ptyharness import FOREGROUND
from ptyharness.environment import child_environment
from ptyharness.folder_files import FolderFiles
from ptyharness.terminal import Terminal, reads_keys_one_by_one_unechoed
from ptyharness.waiting import DEADLINE, process_state

BIN_DIR = None

PROMPT = "Listázandó fájl (Proba):"
TITLE = "Szövegfájl -> lapozott szövegfájl"
CONVERTED = '"Proba" fájl konverziója a lapozott "Proba.page" fájlba'
LISTER_NOTICE = 'Lapozott listázó program indítása a "Proba.page" fájlhoz'
NOT_STARTED = "A lapozott listázó program nem indítható: Morvelin"
USER_LINES = ["USER SCREEN %d" % i for i in (1, 2, 3)]
PAGE_DOWN = b"\x1b[6~"
# 50 lines: three pages of the .page file.
SOURCE = "".join("sor %d\n" % i for i in range(1, 51)).encode()


def descendants(pid):
    """Returns the process ids of every descendant of process pid."""
    found, parents = [], [pid]
    while parents:
        kin = [child for parent in parents for child in children(parent)]
        found += kin
        parents = kin
    return found


def process_name(pid):
    """Returns the command name of process pid, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.index("(") + 1:stat.rindex(")")]


def children(pid):
    """Returns the process ids of the children of process pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        if parent == pid:
            found.append(int(entry))
    return found


class Handover(FolderFiles, unittest.TestCase):
    """topage and Morvelin in a fresh folder, each under a recording shell."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_handover.")
        for program in ("topage", "Morvelin"):
            shutil.copy(os.path.join(BIN_DIR, program), os.path.join(self.dir, program))
        self.put("Proba", SOURCE)
        self.term = None

    def tearDown(self):
        self.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def close(self):
        """Ends the shell and everything under it, also a job left stopped by a failed test."""
        if not self.term:
            return
        for pid in descendants(self.term.child.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.term.close()
        self.term = None

    # ---- The shell around a program ----

    def start(self, command, cols=80, rows=25, prefix=""):
        """Runs command as the terminal's foreground job under a shell that
        shows the user's screen, records the terminal's settings before and
        after, and then stays."""
        script = ("printf '%%s\\n' %s; stty -g > before; %s%s %s %s; echo \"EXIT=$?\"; "
                  "stty -g > after; echo DONE; exec sleep 600"
                  % (" ".join("'%s'" % line for line in USER_LINES), prefix, sys.executable, FOREGROUND, command))
        self.term = Terminal(["/bin/sh", "-c", script], self.dir, cols, rows)
        return self.term

    def wait(self, predicate, what):
        self.term.wait_for(predicate, what, deadline=DEADLINE)

    def wait_text(self, text):
        self.term.wait_text(text, deadline=DEADLINE)

    def program_pid(self, ancestor, name):
        """Waits until a descendant of ancestor is called name; returns its process id."""
        found = []

        def there():
            found[:] = [pid for pid in descendants(ancestor) if process_name(pid) == name]
            return bool(found)

        self.wait(there, "%s started under %d" % (name, ancestor))
        return found[0]

    def terminal_settings(self):
        """Returns the terminal's settings as `stty -g` prints them."""
        pts = os.readlink("/proc/%d/fd/0" % self.term.child.pid)
        fd = os.open(pts, os.O_RDWR | os.O_NOCTTY)
        try:
            return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True,
                                  timeout=DEADLINE, check=True).stdout.strip()
        finally:
            os.close(fd)

    def saved_settings(self):
        return self.read("before").decode().strip()

    def user_screen_shown(self):
        t = self.term
        return (not t.screen.alternate and not t.screen.cursor.hidden
                and [t.row(y).rstrip() for y in (1, 2, 3)] == USER_LINES)

    def assert_given_back(self, exit_code):
        """Waits for the shell's DONE; the program ended with exit_code and the
        terminal has its settings and the user's screen back."""
        t = self.term
        self.wait_text("DONE")
        self.assertIn(b"EXIT=%d" % exit_code, t.raw)
        self.assertEqual(self.read("after"), self.read("before"))
        self.assertTrue(self.user_screen_shown(), t.dump())
        for y in range(1, t.rows + 1):
            for x in range(1, t.cols + 1):
                self.assertEqual(t.cell(x, y).bg, "default", "cell %d,%d keeps a colour:\n%s" % (x, y, t.dump()))

    # ---- Steps of the road ----

    def to_prompt(self, command="./topage", **kwargs):
        t = self.start(command, **kwargs)
        self.wait(lambda: t.row(2).startswith(PROMPT), "the prompt")
        return self.program_pid(t.child.pid, "topage")

    def to_lister_notice(self):
        topage = self.to_prompt()
        self.term.send(b"\r")
        self.wait_text(CONVERTED)
        self.term.send(b"a")
        self.wait_text(LISTER_NOTICE)
        return topage

    def to_lister(self):
        topage = self.to_lister_notice()
        self.term.send(b"b")
        self.wait_text("1/3. lap")
        return topage, self.program_pid(topage, "Morvelin")

    def next_page(self):
        """In the lister: the next page."""
        self.term.send(PAGE_DOWN)
        self.wait_text("2/3. lap")

    def end_road(self):
        """Quits the lister, sees topage's notice again, ends topage with a key,
        and checks the terminal is given back."""
        self.term.send(b"q")
        self.wait(lambda: LISTER_NOTICE in self.term.row(1), "topage's notice again")
        self.term.send(b"c")
        self.assert_given_back(0)
        self.close()

    # ---- The tests ----

    def test_an_ending_signal_while_the_lister_runs_ends_both(self):
        cases = ((signal.SIGTERM, None), (signal.SIGHUP, None), (signal.SIGINT, None),
                 (signal.SIGINT, b"\x03"))
        for sig, key in cases:
            with self.subTest(signal=sig.name, key=key):
                topage, lister = self.to_lister()
                if key:
                    self.term.send(key)
                else:
                    os.kill(topage, sig)
                self.wait_text("EXIT=")
                self.assertEqual(process_state(lister), "gone", "the lister outlived topage")
                self.assertEqual(process_state(topage), "gone")
                self.assert_given_back(128 + sig)
                self.close()

    def stop_and_continue(self, stopped, signalled, sig, send_stop, redrawn):
        """Stops the road with send_stop, sees the terminal given back while the
        processes stopped are stopped, continues signalled with SIGCONT, and
        waits until redrawn() holds on the program's own screen in raw mode."""
        t = self.term
        send_stop()
        self.wait(lambda: all(process_state(pid) == "T" for pid in stopped), "stopped by %s" % sig.name)
        self.wait(self.user_screen_shown, "the user's screen while stopped")
        self.assertEqual(t.screen.cursor.attrs.bg, "default")
        self.assertEqual(self.terminal_settings(), self.saved_settings())
        os.kill(signalled, signal.SIGCONT)
        self.wait(lambda: t.screen.alternate and reads_keys_one_by_one_unechoed(t.settings()) and redrawn(),
                  "drawn again in raw mode")

    def test_a_job_stop_gives_the_terminal_back_and_continue_draws_again(self):
        for sig in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(stage="prompt", signal=sig.name):
                topage = self.to_prompt()
                self.term.send(b"Pro")
                self.wait(lambda: self.term.row(2).startswith(PROMPT + "Pro"), "typed text")
                self.stop_and_continue([topage], topage, sig, lambda: os.kill(topage, sig),
                                       lambda: self.term.row(1)[23:56] == TITLE
                                       and self.term.row(2).rstrip() == PROMPT + "Pro"
                                       and self.term.screen.cursor.x == len(PROMPT) + 3)
                self.term.send(b"ba\r")
                self.wait_text(CONVERTED)
                self.term.send(b"ab")
                self.wait_text("1/3. lap")
                self.end_road()
        with self.subTest(stage="lister notice"):
            topage = self.to_lister_notice()
            self.stop_and_continue([topage], topage, signal.SIGTSTP,
                                   lambda: os.kill(topage, signal.SIGTSTP),
                                   lambda: LISTER_NOTICE in self.term.row(1))
            self.term.send(b"b")
            self.wait_text("1/3. lap")
            self.end_road()
        with self.subTest(stage="lister, topage stopped alone"):
            topage, lister = self.to_lister()
            self.stop_and_continue([topage, lister], topage, signal.SIGTSTP,
                                   lambda: os.kill(topage, signal.SIGTSTP),
                                   lambda: self.term.row(25).startswith("1/3. lap"))
            self.next_page()
            self.end_road()
        with self.subTest(stage="lister, Ctrl+Z"):
            topage, lister = self.to_lister()
            self.stop_and_continue([topage, lister], topage, signal.SIGTSTP,
                                   lambda: self.term.send(b"\x1a"),
                                   lambda: self.term.row(25).startswith("1/3. lap"))
            self.next_page()
            self.end_road()

    def test_morvelin_alone_suspends_on_ctrl_z(self):
        subprocess.run([os.path.join(self.dir, "topage")], input=b"\n\n\n\n", cwd=self.dir,
                       capture_output=True, timeout=DEADLINE, check=True, env=child_environment())
        for how in ("Ctrl+Z", "kill"):
            with self.subTest(how=how):
                t = self.start("./Morvelin Proba.page")
                self.wait_text("1/3. lap")
                lister = self.program_pid(t.child.pid, "Morvelin")
                send = (lambda: t.send(b"\x1a")) if how == "Ctrl+Z" else (lambda: os.kill(lister, signal.SIGTSTP))
                self.stop_and_continue([lister], lister, signal.SIGTSTP, send,
                                       lambda: t.row(25).startswith("1/3. lap") and t.row(1).startswith("sor 1"))
                self.next_page()
                t.send(b"q")
                self.assert_given_back(0)
                self.close()

    def test_the_lister_ends_when_topage_is_killed(self):
        # SIGKILL cannot be caught: the lister learns of topage's end from the
        # system, ends, and gives the terminal back itself. Looped, so that the
        # shell's taking the terminal back races the lister's ending.
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                topage, lister = self.to_lister()
                os.kill(topage, signal.SIGKILL)
                # The shell may write on the lister's screen before the lister
                # leaves it, taking the shell's lines out of view: read the output.
                self.wait(lambda: b"EXIT=%d" % (128 + signal.SIGKILL) in self.term.raw, "the shell's EXIT line")
                self.wait(lambda: process_state(lister) in ("gone", "Z"), "the lister's end")
                self.wait(self.user_screen_shown, "the user's screen")
                self.assertEqual(self.terminal_settings(), self.saved_settings())
                self.close()

    @unittest.skipUnless(os.path.exists("/bin/bash"), "needs bash")
    def test_the_lister_leaves_its_screen_to_bash_when_topage_is_killed(self):
        # An interactive bash takes the terminal back, with modes of its own,
        # as soon as topage is killed, often before the hangup reaches the
        # lister: the lister, ending, must leave its screen and show the
        # cursor all the same (the modes are bash's by then, and stay).
        for attempt in range(20):
            with self.subTest(attempt=attempt):
                self.term = t = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], self.dir, 80, 25,
                                         env={"PS1": "$ "})
                t.send(b"./topage; echo EXIT=$?\r")
                self.wait(lambda: t.row(2).startswith(PROMPT), "the prompt")
                topage = self.program_pid(t.child.pid, "topage")
                t.send(b"\r")
                self.wait_text(CONVERTED)
                t.send(b"a")
                self.wait_text(LISTER_NOTICE)
                t.send(b"b")
                self.wait_text("1/3. lap")
                lister = self.program_pid(topage, "Morvelin")
                os.kill(topage, signal.SIGKILL)
                self.wait(lambda: b"EXIT=%d" % (128 + signal.SIGKILL) in t.raw, "bash's EXIT line")
                self.wait(lambda: process_state(lister) in ("gone", "Z"), "the lister's end")
                self.wait(lambda: not t.screen.alternate and not t.screen.cursor.hidden,
                          "the user's screen with the cursor shown")
                self.close()

    def test_a_lister_stopped_alone_stops_topage_and_fg_brings_its_screen_back(self):
        for sig in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=sig.name):
                topage, lister = self.to_lister()
                self.next_page()
                # fg continues the job's whole process group.
                self.stop_and_continue([topage, lister], -os.getpgid(topage), sig,
                                       lambda: os.kill(lister, sig),
                                       lambda: self.term.row(25).startswith("2/3. lap"))
                self.term.send(PAGE_DOWN)
                self.wait_text("3/3. lap")
                self.end_road()

    def test_every_ending_signal_mid_conversion_removes_the_page_and_gives_the_terminal_back(self):
        # Empty lines give no output: the source is long to read, the page
        # file shows up at once and stays small.
        with open(os.path.join(self.dir, "Proba"), "wb") as f:
            for _ in range(300):
                f.write(b"\n" * (1 << 20))
        names = ("USR1", "USR2", "ALRM", "VTALRM", "PROF", "XCPU", "IO", "PWR", "SYS", "ABRT", "RTMIN", "RTMAX")
        for name in names:
            with self.subTest(signal=name):
                sig = getattr(signal, "SIG" + name)
                topage = self.to_prompt(prefix="ulimit -c 0; ")  # no core file from the signals that dump one
                self.term.send(b"\r")
                self.wait(lambda: self.held_open(topage, "Proba") != [], "the new page's file open")
                os.kill(topage, sig)
                self.assert_given_back(128 + sig)
                self.assertEqual(self.temporaries(), [])
                self.close()

    def temporaries(self):
        """Returns the names in the folder that topage's page could have left."""
        return sorted(set(os.listdir(self.dir)) - {"topage", "Morvelin", "Proba", "before", "after"})

    def test_other_ending_signals_end_the_program_they_are_sent_to_with_the_terminal_given_back(self):
        for sig in (signal.SIGUSR1, signal.SIGALRM, signal.SIGXCPU, signal.SIGRTMIN):
            for target in ("topage", "lister"):
                with self.subTest(signal=sig, to=target):
                    topage, lister = self.to_lister()
                    os.kill(topage if target == "topage" else lister, sig)
                    if target == "topage":
                        self.assert_given_back(128 + sig)
                        self.assertEqual(process_state(lister), "gone")
                        self.close()
                    else:
                        # The lister ended by the signal; topage goes on.
                        self.wait(lambda: LISTER_NOTICE in self.term.row(1) and not self.term.screen.cursor.hidden,
                                  "topage's notice again, its cursor shown")
                        self.term.send(b"c")
                        self.assert_given_back(0)
                        self.close()

    def test_ctrl_c_during_a_walk_is_the_listers(self):
        # The page file becomes an endless stream before the lister opens it,
        # so that a search for what is not there walks until it is stopped.
        self.to_lister_notice()
        page = os.path.join(self.dir, "Proba.page")
        os.remove(page)
        os.mkfifo(page)
        stop = threading.Event()

        def feed():
            with open(page, "wb", buffering=0) as f:
                while not stop.is_set():
                    try:
                        f.write(b"endless line\r\n" * 256)
                    except BrokenPipeError:
                        return

        feeder = threading.Thread(target=feed)
        feeder.start()
        try:
            self.term.send(b"b")
            self.wait_text("lap")
            self.term.send(b"/nincsilyen\r")
            self.wait_text("Keresés folyik")
            self.term.send(b"\x03")
            self.wait(lambda: "Keresés folyik" not in self.term.row(25), "the walk stopped")
            self.term.send(b"q")
            self.wait(lambda: LISTER_NOTICE in self.term.row(1), "topage's notice again")
            self.term.send(b"c")
            self.assert_given_back(0)
        finally:
            stop.set()
            # A feeder still waiting for a reader is let go; one that writes sees the stop.
            reader = os.open(page, os.O_RDONLY | os.O_NONBLOCK)
            feeder.join()
            os.close(reader)

    def test_topage_shows_its_cursor_again_however_the_lister_ended(self):
        for how in ("q", "SIGKILL"):
            with self.subTest(lister_ended_by=how):
                _, lister = self.to_lister()
                self.assertTrue(self.term.screen.cursor.hidden, "the lister hides the cursor")
                if how == "q":
                    self.term.send(b"q")
                else:
                    os.kill(lister, signal.SIGKILL)
                self.wait(lambda: LISTER_NOTICE in self.term.row(1) and not self.term.screen.cursor.hidden,
                          "topage's notice again, its cursor shown")
                self.term.send(b"c")
                self.assert_given_back(0)
                self.close()

    def test_signals_ignored_at_the_start_stay_ignored(self):
        for sig in (signal.SIGHUP, signal.SIGINT):
            with self.subTest(program="topage", signal=sig.name):
                topage = self.to_prompt(prefix="trap '' HUP INT; ")
                os.kill(topage, sig)
                self.term.send(b"\r")
                self.wait_text(CONVERTED)
                self.term.send(b"ab")
                self.wait_text("1/3. lap")
                lister = self.program_pid(topage, "Morvelin")
                os.kill(lister, sig)
                self.next_page()
                self.end_road()

    def test_the_user_screen_comes_back_on_every_way_out(self):
        for cols, rows in ((80, 25), (120, 40)):
            with self.subTest(way="normal end", size=(cols, rows)):
                self.to_prompt(cols=cols, rows=rows)
                self.assertTrue(self.term.screen.alternate)
                self.term.send(b"\r")
                self.wait_text(CONVERTED)
                self.term.send(b"ab")
                self.wait_text("1/3. lap")
                self.term.send(b"q")
                # After the lister, topage's last notice shows again, not a blank screen.
                self.wait(lambda: LISTER_NOTICE in self.term.row(1), "topage's notice again")
                self.assertTrue(self.term.screen.alternate)
                self.assertEqual(self.term.cell(1, 1).bg, "white")
                self.term.send(b"c")
                self.assert_given_back(0)
                self.close()
        with self.subTest(way="Ctrl+C at the prompt"):
            self.to_prompt()
            self.term.send(b"abc\x03")
            self.assert_given_back(130)
            self.close()
        with self.subTest(way="runtime stop"):
            page = os.path.join(self.dir, "Proba.page")
            if os.path.exists(page):
                os.remove(page)
            os.mkdir(page)
            self.to_prompt()
            self.term.send(b"\r")
            self.wait_text("DONE")
            self.assertTrue(self.term.row(4).startswith("Runtime error 5 at $"), self.term.dump())
            os.rmdir(page)
            self.close()
        with self.subTest(way="Morvelin alone"):
            subprocess.run([os.path.join(self.dir, "topage")], input=b"\n\n\n\n", cwd=self.dir,
                           capture_output=True, timeout=DEADLINE, check=True, env=child_environment())
            self.start("./Morvelin Proba.page")
            self.wait_text("1/3. lap")
            self.assertTrue(self.term.screen.alternate)
            self.term.send(b"q")
            self.assert_given_back(0)
            self.close()

    def test_keys_typed_ahead_stay_for_the_lister(self):
        self.to_lister_notice()
        t = self.term
        shown = len(t.raw)
        t.send(b"yq")  # one key for topage, q for the lister
        self.wait(lambda: b"lap  Proba.page  " in t.raw[shown:] and LISTER_NOTICE in t.row(1)
                  and t.screen.alternate, "the lister shown, ended by q, and topage's notice again")
        t.send(b"z")
        self.assert_given_back(0)

    def test_a_resize_draws_the_screen_again(self):
        self.to_prompt()
        t = self.term
        t.send(b"ab")
        self.wait(lambda: t.row(2).rstrip() == PROMPT + "ab", "typed text")
        for cols, rows in ((40, 10), (80, 25)):
            t.resize(cols, rows)
            self.wait(lambda: t.row(1)[23:min(56, cols)] == TITLE[:min(56, cols) - 23]
                      and t.row(2).rstrip() == (PROMPT + "ab")[:cols], "drawn again at %dx%d" % (cols, rows))
        t.send(b"c")
        self.wait(lambda: t.row(2).rstrip() == PROMPT + "abc", "the answer goes on after the prompt")
        self.assertEqual((t.screen.cursor.x + 1, t.screen.cursor.y + 1), (len(PROMPT) + 4, 2))
        # A resize while the lister runs: topage draws its notice at the new size afterwards.
        t.send(b"\x1b\r")
        self.wait(lambda: t.row(3).startswith(PROMPT), "the prompt again")
        t.send(b"\r")
        self.wait_text(CONVERTED)
        t.send(b"ab")
        self.wait_text("1/3. lap")
        t.resize(100, 30)
        self.wait(lambda: t.row(30).startswith("1/"), "the lister's status line on row 30")
        t.send(b"q")
        # The notice's row may arrive before the rest of the frame: wait for the whole screen's colours.
        self.wait(lambda: LISTER_NOTICE in t.row(1) and t.screen.alternate
                  and (t.cell(80, 25).bg, t.cell(81, 1).bg, t.cell(1, 26).bg) == ("white", "default", "default"),
                  "topage's notice again, light grey up to 80x25 only")
        t.send(b"c")
        self.assert_given_back(0)

    def test_a_lister_that_cannot_start_is_named(self):
        os.remove(os.path.join(self.dir, "Morvelin"))
        self.to_lister_notice()
        self.term.send(b"b")
        self.wait(lambda: self.term.row(2).rstrip() == NOT_STARTED, "the line under the notice")
        self.assertIn(LISTER_NOTICE, self.term.row(1))
        self.assertEqual(self.term.cell(1, 2).bg, "white")
        self.term.send(b"c")
        self.assert_given_back(0)


if __name__ == "__main__":
    BIN_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
