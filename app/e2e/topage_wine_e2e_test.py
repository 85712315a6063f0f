"""End-to-end road of topage.exe and Morvelin.exe under Wine, in a tmux session.

Usage: topage_wine_e2e_test.py WIN_BIN_DIR [LINUX_BIN_DIR] [unittest arguments]

Wine's console works only inside a pseudo-terminal, so each program runs in a
detached tmux session of 80 x 25 on a tmux server of its own; keys go in with
send-keys and the screen comes back with capture-pane. The .page file that the
Windows build writes must hold the same bytes as the one that the Linux build
(LINUX_BIN_DIR/topage, fed its answers through a pipe) writes from the same
source. The Wine environment (WINEPREFIX, WINEDEBUG, ...) comes from the caller.
"""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from ptyharness.environment import child_environment
from ptyharness.folder_files import FolderFiles
from ptyharness.terminal import reads_keys_one_by_one_unechoed
from ptyharness.waiting import DEADLINE, controlling_terminal, wait_until, waits_for_input

WIN_BIN_DIR = None
LINUX_BIN_DIR = None

TITLE = "Szövegfájl -> lapozott szövegfájl"
PROMPT = "Listázandó fájl (Proba):"

# A source that takes every path of the conversion: blank and indented lines,
# a long line broken at words, more than one page, markers, a word longer than
# a line, tabs, code page 852 bytes, every line end, and data after a Ctrl-Z.
SOURCE = (b"alpha beta\r\n\r\n"
          + b" ".join(b"w%07dx" % i for i in range(20)) + b" \n"
          + b"   #12   \n"
          + b"    indented\tand tabbed\r"
          + b"".join(b"line %d\n" % i for i in range(25))
          + b"#12\n#12\n"
          + b"x" * 100 + b" tail\n"
          + b"Sz\x94vegf\xa0jl \x8b\xfb\n"
          + b"last\x1aafter the end\n")


def wine_processes():
    """Returns the Wine processes that are running, one a line, for a failure's report."""
    listing = subprocess.run(["ps", "-eo", "pid,etime,stat,args"], capture_output=True, check=False).stdout
    lines = listing.decode("utf-8", "replace").splitlines()
    return "\n".join(["Wine processes:"] + [l for l in lines[1:] if "wine" in l or ".exe" in l])


def console_hosts_on(terminal):
    """Returns the Wine console hosts whose controlling terminal is terminal (a tty number)."""
    hosts = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        if controlling_terminal(int(name)) != terminal:
            continue
        try:
            with open("/proc/%s/cmdline" % name, "rb") as f:
                if b"conhost" in f.read():
                    hosts.append(int(name))
        except OSError:
            pass
    return hosts


class TmuxProgram:
    """One program in a detached tmux session of 80 x 25 on its own server."""

    def __init__(self, argv, cwd, limit=300):
        self.socket = "wine_e2e_%d_%d" % (os.getpid(), int(time.time() * 1000) % 1000000)
        self.rc_file = os.path.join(cwd, ".exit_code")
        self.after_file = os.path.join(cwd, ".typed_after")
        # The session stays until the test ends, so that the last screen can be
        # read; what is typed after the program's end goes into a file.
        command = ("timeout --foreground %d %s; echo $? > .exit_code.tmp; mv .exit_code.tmp .exit_code; "
                   "exec cat > .typed_after") % (limit, " ".join(shlex.quote(a) for a in argv))
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        started = self.run_tmux("new-session", "-d", "-s", "road", "-x", "80", "-y", "25", "-c", cwd, command, env=env)
        if started.returncode != 0:
            raise AssertionError("tmux did not start the program: %s" % started.stderr.decode("utf-8", "replace"))

    def run_tmux(self, *args, env=None):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args), env=env,
                              capture_output=True, timeout=DEADLINE, check=False)

    def tmux(self, *args, env=None):
        return self.run_tmux(*args, env=env).stdout

    def rows(self):
        """Returns the 25 rows of the screen as text."""
        text = self.tmux("capture-pane", "-p", "-t", "road").decode("utf-8", "replace")
        lines = text.split("\n")[:25]
        return lines + [""] * (25 - len(lines))

    def row(self, y):
        """Returns row y (1-based)."""
        return self.rows()[y - 1]

    def report(self):
        """Returns the screen, the session's state and the Wine processes, for a failure."""
        return "%s\n%s\n%s" % ("\n".join(self.rows()), self.state(), wine_processes())

    def wait_for(self, predicate, what):
        """Waits until predicate() holds and returns its value; fails with the screen after the deadline."""
        return wait_until(predicate, what, self.report)

    def state(self):
        """Returns whether the tmux session is there and how the program ended, for a failure's report."""
        session = "there" if self.run_tmux("has-session", "-t", "road").returncode == 0 else "gone"
        code = self.recorded_exit_code()
        ended = "running" if code is None else "ended with %d" % code
        return "tmux session: %s; program: %s" % (session, ended)

    def wait_text(self, text):
        """Waits until text is somewhere on the screen."""
        self.wait_for(lambda: any(text in r for r in self.rows()), repr(text))

    def terminal_is_raw(self):
        """True when the session's terminal reads keys one by one without echo: the
        console host has taken it, and a key typed now reaches the program."""
        tty = self.tmux("display-message", "-p", "-t", "road", "#{pane_tty}").decode("ascii", "replace").strip()
        try:
            fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        except OSError:
            return False
        try:
            return reads_keys_one_by_one_unechoed(termios.tcgetattr(fd))
        finally:
            os.close(fd)

    def wait_ready(self, predicate, what):
        """Waits until predicate() holds on a terminal that the console host has in raw mode."""
        self.wait_for(lambda: predicate() and self.terminal_is_raw(), what + " on a raw terminal")

    def type(self, text):
        """Types text literally."""
        self.tmux("send-keys", "-t", "road", "-l", text)

    def key(self, name):
        """Presses a key by its tmux name (Enter, Down, ...)."""
        self.tmux("send-keys", "-t", "road", name)

    def recorded_exit_code(self):
        """Returns the exit code that the session wrote once the program ended, or None before that."""
        if not os.path.exists(self.rc_file):
            return None
        with open(self.rc_file) as f:
            return int(f.read().strip())

    def exit_code(self):
        """Waits until the program has ended and returns its exit code."""
        self.wait_for(lambda: self.recorded_exit_code() is not None, "the program's end")
        return self.recorded_exit_code()

    def typed_after_the_end(self):
        """Types a mark once the program has ended and returns what the terminal
        got after the program, up to the mark: the keys the program did not take."""
        self.exit_code()
        # Wine's console host puts the terminal's settings back as it ends and
        # drops what was typed meanwhile: the mark is typed only once the
        # session's reader waits on the terminal and no console host is left on it.
        self.wait_for(self.reader_alone, "the session's reader alone on the terminal")
        self.type("END")
        self.key("Enter")

        def typed():
            if not os.path.exists(self.after_file):
                return None
            with open(self.after_file, "rb") as f:
                data = f.read()
            return data if b"END" in data else None

        data = self.wait_for(typed, "the mark typed after the program's end")
        return data[:data.index(b"END")]

    def reader_alone(self):
        """True when the session's shell has become the reader of what is typed after the
        program, waits in its read, and no Wine console host is left on its terminal."""
        text = self.tmux("display-message", "-p", "-t", "road", "#{pane_pid}").decode("ascii", "replace").strip()
        if not text.isdigit():
            return False
        pid = int(text)
        terminal = controlling_terminal(pid)
        if terminal is None or not os.path.exists(self.after_file) or not waits_for_input(pid):
            return False
        return not console_hosts_on(terminal)

    def close(self):
        self.tmux("kill-server")
        socket = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid(), self.socket)
        if os.path.exists(socket):
            os.remove(socket)


def windows_processes(folder, name):
    """Returns the process ids of the Wine processes that run the program name in folder."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                program = f.read().split(b"\0")[0].replace(b"\\", b"/").decode("utf-8", "replace")
            here = os.readlink("/proc/%s/cwd" % entry) == folder
        except OSError:
            continue
        if here and os.path.basename(program) == name:
            found.append(int(entry))
    return found


class WineRoad(FolderFiles, unittest.TestCase):
    """topage.exe and Morvelin.exe copied into a fresh folder."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_wine_e2e.")
        for name in ("topage.exe", "Morvelin.exe"):
            shutil.copy(os.path.join(WIN_BIN_DIR, name), self.dir)
        self.program = None

    def tearDown(self):
        if self.program:
            self.program.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        self.program = TmuxProgram(["wine", "topage.exe"], self.dir)
        return self.program

    def press_ctrl_c(self):
        """Ctrl+C as Wine's console has it from a terminal: SIGINT to each Windows
        program of the console, which Wine hands on as the console's break. Sent
        here once to each (from the terminal, timeout would pass on a second one)."""
        for name in ("topage.exe", "Morvelin.exe"):
            for pid in windows_processes(self.dir, name):
                os.kill(pid, signal.SIGINT)

    def linux_page(self, source):
        """Returns the .page bytes that the Linux build writes from source."""
        linux = os.path.join(LINUX_BIN_DIR or "", "topage")
        if not LINUX_BIN_DIR or not os.access(linux, os.X_OK):
            self.skipTest("no Linux build to compare with (LINUX_BIN_DIR)")
        folder = tempfile.mkdtemp(prefix="topage_linux_e2e.")
        try:
            shutil.copy(linux, folder)  # alone: no lister beside it
            with open(os.path.join(folder, "src.txt"), "wb") as f:
                f.write(source)
            result = subprocess.run([os.path.join(folder, "topage")], input=b"src.txt\n\n\n\n", cwd=folder,
                                    capture_output=True, timeout=DEADLINE, env=child_environment())
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(folder, "src.txt.page"), "rb") as f:
                return f.read()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_whole_road_with_the_lister(self):
        self.put("src.txt", SOURCE)
        t = self.start()
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        self.assertEqual(t.row(1)[23:56], TITLE)
        self.assertEqual(t.row(1)[:23].strip(), "")
        t.type("src.txt")
        t.key("Enter")
        notice = '"src.txt" fájl konverziója a lapozott "src.txt.page" fájlba'
        t.wait_for(lambda: notice in t.row(1), "conversion notice")
        t.type("x")
        t.wait_text('Lapozott listázó program indítása a "src.txt.page" fájlhoz')
        t.type("y")
        t.wait_text("alpha beta")  # Morvelin shows the first page in the same console
        t.type("q")
        t.wait_for(lambda: not any("alpha beta" in r for r in t.rows()), "the lister's end")
        t.type("z")
        self.assertEqual(t.exit_code(), 0)
        self.assertEqual(t.typed_after_the_end(), b"", "the key after the lister belongs to topage")
        self.assertEqual(self.read("src.txt.page"), self.linux_page(SOURCE))

    def test_failed_answers_repeat_the_prompt_then_an_arrow_satisfies_two_waits(self):
        self.put("Proba", b"one line\n")
        t = self.start()
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        t.type("missing.txt")
        t.key("Enter")
        t.wait_for(lambda: t.row(3).startswith(PROMPT), "prompt on row 3")
        self.assertEqual(t.row(2).rstrip(), PROMPT + "missing.txt")
        t.key("Enter")  # the empty answer is Proba
        t.wait_text("konverzi")
        t.key("Down")  # 0 and then 80: the lister notice's wait is passed too
        t.wait_text("one line")
        t.type("q")
        t.wait_for(lambda: not any("one line" in r for r in t.rows()), "the lister's end")
        t.type("z")
        self.assertEqual(t.exit_code(), 0)
        self.assertEqual(t.typed_after_the_end(), b"", "the key after the lister belongs to topage")
        self.assertEqual(self.read("Proba.page"), b"one line\r\n")

    def test_control_bytes_of_the_data_never_reach_the_terminal(self):
        # A retitling, an erase of the screen and a cursor move to row 10,
        # column 30, if the console passed the bytes on.
        self.put("evil.page", b"\x1b]0;PWNED\x1b\\\x1b[2J\x1b[10;30HHACKED\r\nnext\r\n")
        self.program = t = TmuxProgram(["wine", "Morvelin.exe", "evil.page"], self.dir)
        # Each byte is drawn as its glyph, ESC as an arrow.
        t.wait_text("\u2190]0;PWNED\u2190\\\u2190[2J\u2190[10;30HHACKED")
        self.assertNotIn("PWNED", t.tmux("display-message", "-p", "-t", "road", "#{pane_title}").decode())
        self.assertNotEqual(t.row(10)[29:35], "HACKED")
        t.type("q")
        self.assertEqual(t.exit_code(), 0)

    def test_page_name_that_is_a_directory_stops_with_5(self):
        self.put("src", b"text\n")
        os.mkdir(os.path.join(self.dir, "src.page"))
        t = self.start()
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        t.type("src")
        t.key("Enter")
        self.assertEqual(t.exit_code(), 5)
        screen = "\n".join(t.rows())
        self.assertRegex(screen, r"Runtime error 5 at \$[0-9A-F]{8}\n  \$[0-9A-F]{8}")

    def test_answers_from_a_unix_pipe_are_read(self):
        # Wine cannot look into a Unix pipe; the answers are read all the same.
        os.remove(os.path.join(self.dir, "Morvelin.exe"))
        self.put("src", b"text\n")
        self.program = TmuxProgram(["sh", "-c", "printf 'src\\r\\n\\r\\n\\r\\n\\r\\n' | wine topage.exe"], self.dir)
        self.assertEqual(self.program.exit_code(), 0)
        self.assertEqual(self.read("src.page"), b"text\r\n")

    def to_lister(self, t):
        """From the prompt, with Proba in the folder, to the lister's first page."""
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        t.key("Enter")
        t.wait_text("konverzi")
        t.type("x")
        t.wait_text("fájlhoz")
        t.type("y")
        t.wait_text("1/2. lap")

    def temporaries(self):
        """Returns the names in the folder that an unfinished page could have left."""
        return sorted(set(os.listdir(self.dir)) - {"topage.exe", "Morvelin.exe", "Proba", "Proba.page",
                                                   ".exit_code", ".exit_code.tmp", ".typed_after"})

    def test_ctrl_c_ends_topage_with_130_and_removes_an_unfinished_page(self):
        # Empty lines give no output: the source is long to read, and the page
        # file shows up at once.
        with open(os.path.join(self.dir, "Proba"), "wb") as f:
            for _ in range(300):
                f.write(b"\n" * (1 << 20))
        for stage in ("prompt", "conversion", "notice"):
            with self.subTest(stage=stage):
                for name in (".exit_code", "Proba.page"):
                    if os.path.exists(os.path.join(self.dir, name)):
                        os.remove(os.path.join(self.dir, name))
                t = self.start()
                t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
                if stage != "prompt":
                    t.key("Enter")
                    t.wait_for(lambda: self.temporaries() != [], "the new page's file")
                if stage == "notice":
                    t.wait_for(lambda: self.temporaries() == [], "the page finished")
                self.press_ctrl_c()
                self.assertEqual(t.exit_code(), 130)
                self.assertEqual(self.temporaries(), [])
                self.assertEqual(os.path.exists(os.path.join(self.dir, "Proba.page")), stage == "notice")
                t.close()
                self.program = None

    def test_ctrl_c_in_the_lister_is_left_to_the_lister(self):
        # Morvelin ends on Ctrl+C; topage waits for it, then goes on as after
        # any lister run.
        self.put("Proba", b"one\n\x0c\ntwo\n")
        t = self.start()
        self.to_lister(t)
        self.press_ctrl_c()
        t.wait_for(lambda: "fájlhoz" in t.row(1) and "1/2. lap" not in "".join(t.rows()), "topage's notice again")
        self.assertIsNone(t.recorded_exit_code())
        t.type("z")
        self.assertEqual(t.exit_code(), 0)

    def test_the_lister_ends_with_topage(self):
        self.put("Proba", b"one\n\x0c\ntwo\n")
        t = self.start()
        self.to_lister(t)
        listers = windows_processes(self.dir, "Morvelin.exe")
        self.assertNotEqual(listers, [], wine_processes())
        for pid in windows_processes(self.dir, "topage.exe"):
            os.kill(pid, signal.SIGKILL)
        t.wait_for(lambda: not windows_processes(self.dir, "Morvelin.exe"), "the lister's end")

    def test_names_reach_the_file_system_as_the_letters_shown(self):
        # Without a lister: the lister's own reading of its argument is not
        # looked at here (the start's command line is, in startlister_win32_test).
        os.remove(os.path.join(self.dir, "Morvelin.exe"))
        self.put("árvíz.txt", b"flood\n")
        t = self.start()
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        t.type("árvíz.txt")
        t.key("Enter")
        notice = '"árvíz.txt" fájl konverziója a lapozott "árvíz.txt.page" fájlba'
        t.wait_for(lambda: notice in t.row(1), "conversion notice")
        # The page is put in place once it is written whole, before the key wait.
        page = os.path.join(self.dir, "árvíz.txt.page")
        t.wait_for(lambda: os.path.exists(page), "the page under its name")
        self.assertEqual(self.read("árvíz.txt.page"), b"flood\r\n")
        t.type("x")
        t.wait_text("fájlhoz")
        t.type("y")
        # The lister is named as the manual names it, not by its file.
        t.wait_for(lambda: t.row(2).rstrip() == "A lapozott listázó program nem indítható: Morvelin",
                   "the line that the lister cannot be started")
        t.type("z")
        self.assertEqual(t.exit_code(), 0)

    def test_a_page_the_lister_shows_in_another_window_is_written(self):
        # Morvelin.exe shows the old page in a console of its own; topage.exe
        # converts again beside it.
        viewer_dir = tempfile.mkdtemp(prefix="topage_wine_viewer.")
        self.put("Proba", b"the new text\n")
        self.put("Proba.page", b"the old text\r\n")
        viewer = TmuxProgram(["wine", os.path.join(self.dir, "Morvelin.exe"), os.path.join(self.dir, "Proba.page")],
                             viewer_dir)
        try:
            viewer.wait_text("the old text")
            t = self.start()
            t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
            t.key("Enter")
            t.wait_text("konverzi")
            self.assertIsNone(t.recorded_exit_code(), "\n".join(t.rows()))
            t.type("x")
            t.wait_text("fájlhoz")
            self.assertEqual(self.read("Proba.page"), b"the new text\r\n")
            self.assertEqual(self.temporaries(), [])
            t.type("y")
            t.wait_text("the new text")  # the lister of this run shows it
            t.type("q")
            t.wait_for(lambda: not any("the new text" in r for r in t.rows()), "the lister's end")
            t.type("z")
            self.assertEqual(t.exit_code(), 0)
            viewer.type("R")  # the first lister reads its file again: the new text
            viewer.wait_text("the new text")
            viewer.type("q")
            self.assertEqual(viewer.exit_code(), 0)
        finally:
            viewer.close()
            shutil.rmtree(viewer_dir, ignore_errors=True)

    def test_a_lister_in_the_current_folder_is_never_run(self):
        # topage.exe runs from a folder of its own, without a lister; the one in
        # the current folder would take the keys and wait for q.
        os.mkdir(os.path.join(self.dir, "bin"))
        os.rename(os.path.join(self.dir, "topage.exe"), os.path.join(self.dir, "bin", "topage.exe"))
        self.put("Proba", b"one line\n")
        self.program = TmuxProgram(["wine", "bin/topage.exe"], self.dir)
        t = self.program
        t.wait_ready(lambda: t.row(2).startswith(PROMPT), "prompt on row 2")
        t.key("Enter")
        t.wait_text("konverzi")
        t.type("x")
        t.wait_text("fájlhoz")
        t.type("y")
        t.type("z")
        self.assertEqual(t.exit_code(), 0)
        self.assertEqual(self.read("Proba.page"), b"one line\r\n")


if __name__ == "__main__":
    WIN_BIN_DIR = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        LINUX_BIN_DIR = os.path.abspath(sys.argv.pop(1))
    else:
        LINUX_BIN_DIR = os.environ.get("TOPAGE_LINUX_BIN_DIR")
    unittest.main()
