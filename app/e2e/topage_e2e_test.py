"""End-to-end tests of topage in a real pseudo-terminal and through pipes.

Usage: topage_e2e_test.py BIN_DIR [unittest arguments]
"""
import fcntl
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import unittest

from ptyharness.environment import child_environment, tools_path
from ptyharness.folder_files import FolderFiles
from ptyharness.sanitizer import built_with_address_sanitizer
from ptyharness.terminal import Terminal
from ptyharness.waiting import DEADLINE, wait_until

BIN_DIR = None

TITLE = "Szövegfájl -> lapozott szövegfájl"
PROMPT = "Listázandó fájl (Proba):"
STAND_IN_LISTER = """#!/bin/sh
# Records how it was started (whole, in one move), then ends with 3 (or
# $LISTER_EXIT).
{ printf '%s\\n' "$0" "$#"; for a in "$@"; do printf '[%s]\\n' "$a"; done; } > "$LISTER_LOG.tmp"
mv "$LISTER_LOG.tmp" "$LISTER_LOG"
exit "${LISTER_EXIT:-3}"
"""

# The glyph that stands for a character of a name that code page 852 lacks.
PLACEHOLDER = "\u25a0"

# The line under the lister notice when the lister listed nothing.
NOT_STARTED = "A lapozott listázó program nem indítható: Morvelin"

# The environment of a user whose names are UTF-8.
UTF8_LOCALE = {"LC_ALL": "C.UTF-8"}

# A source and the exact .page bytes it must give.
WORDS9 = ["w%07d" % i + "x" for i in range(20)]  # twenty 9-byte words
SOURCE = ("alpha beta\n\n" + " ".join(WORDS9) + " \n" + "   #12   \n" + "    indented\n").encode()
EXPECTED = (b"alpha beta\r\n"
            + (" ".join(WORDS9[0:7]) + " \r\n").encode()
            + (" ".join(WORDS9[7:14]) + " \r\n").encode()
            + (" ".join(WORDS9[14:20]) + " \r\n").encode()
            + b"\x0c\r\n"
            + b"    indented\r\n")


class Road(FolderFiles, unittest.TestCase):
    """One converter run in a fresh folder holding a copy of the program."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_e2e.")
        self.program = os.path.join(self.dir, "topage")
        shutil.copy(os.path.join(BIN_DIR, "topage"), self.program)
        self.log = os.path.join(self.dir, "lister.log")
        self.env = {"LISTER_LOG": self.log}
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def add_stand_in_lister(self, folder=None, mode=0o755):
        """Puts the stand-in lister into folder (default: beside the program); returns its path."""
        folder = os.path.join(self.dir, folder) if folder else self.dir
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "Morvelin")
        with open(path, "w") as f:
            f.write(STAND_IN_LISTER)
        os.chmod(path, mode)
        return path

    def start(self, cols=80, rows=25, argv=None):
        self.term = Terminal(argv or [self.program], self.dir, cols, rows, self.env)
        return self.term

    def lister_record(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def lister_arguments(self):
        return self.lister_record()[1:]

    def convert_and_pass_the_notices(self, t, answer):
        """Answers the prompt, then presses a key at the conversion notice and at the lister notice."""
        t.wait_for(lambda: t.row(2).startswith(PROMPT), what="prompt on row 2")
        t.send(answer + "\r")
        t.wait_text("konverzi")
        t.send("a")
        t.wait_text("fájlhoz")
        t.send_taken(b"b", "the lister notice's key taken and the key wait after the lister")

    def test_title_centred_in_black_on_light_grey_then_prompt(self):
        for cols, rows in ((80, 25), (80, 24), (120, 40)):
            with self.subTest(size=(cols, rows)):
                t = self.start(cols, rows)
                t.wait_for(lambda: t.row(2).startswith(PROMPT), what="prompt on row 2")
                self.assertEqual(t.row(1)[23:56], TITLE)
                self.assertEqual(t.row(1)[:23].strip(), "")
                for x in (1, 24, 40, 80):
                    cell = t.cell(x, 1)
                    self.assertEqual((cell.fg, cell.bg), ("black", "white"), "column %d" % x)
                self.assertEqual(t.screen.cursor.y + 1, 2)
                self.assertEqual(t.screen.cursor.x + 1, len(PROMPT) + 1)
                if cols > 80:
                    # Only columns 1 to 80 of rows 1 to 25 belong to the notice.
                    self.assertNotEqual(t.cell(81, 1).bg, "white")
                    self.assertNotEqual(t.cell(1, 26).bg, "white")
                t.close()

    def test_empty_answer_without_proba_repeats_the_prompt(self):
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("\r")
        t.wait_for(lambda: t.row(3).startswith(PROMPT), what="prompt on row 3")
        t.send("missing.txt\r")
        t.wait_for(lambda: t.row(4).startswith(PROMPT), what="prompt on row 4")
        self.assertEqual(t.row(3).rstrip(), PROMPT + "missing.txt")
        self.assertEqual(t.row(1)[23:56], TITLE)

    def test_whole_road_with_the_lister(self):
        self.add_stand_in_lister()
        self.put("src.txt", SOURCE)
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("src.txt\r")
        notice = '"src.txt" fájl konverziója a lapozott "src.txt.page" fájlba'
        t.wait_for(lambda: notice in t.row(1), what="conversion notice")
        self.assertEqual(t.row(1).strip(), notice)
        # The file is written after the notice shows; it is complete before the key wait.
        page = os.path.join(self.dir, "src.txt.page")
        t.wait_for(lambda: os.path.exists(page) and self.read("src.txt.page") == EXPECTED,
                   what="the .page file")
        t.send("x")
        t.wait_text('Lapozott listázó program indítása a "src.txt.page" fájlhoz')
        t.wait_key_wait("the key wait before the lister")
        self.assertFalse(os.path.exists(self.log), "the lister waits for a key")
        t.send("y")
        t.wait_for(lambda: os.path.exists(self.log), what="lister started")
        t.wait_key_wait("the key wait after the lister")
        t.send("z")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(self.lister_arguments(), ["2", "[--]", "[src.txt.page]"])

    def test_arrow_key_satisfies_two_waits(self):
        self.add_stand_in_lister()
        self.put("Proba", b"one line\n")
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("\r")
        t.wait_text("konverzi")
        t.send("\x1b[B")  # Down: 0 and then 80
        t.wait_for(lambda: os.path.exists(self.log), what="lister started without a second key")
        self.assertEqual(self.lister_arguments(), ["2", "[--]", "[Proba.page]"])
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_name_with_a_blank_reaches_the_lister_whole(self):
        self.add_stand_in_lister()
        self.put("my text", b"words\n")
        t = self.start()
        self.convert_and_pass_the_notices(t, "my text")
        t.wait_for(lambda: os.path.exists(self.log), what="lister started")
        self.assertEqual(self.lister_arguments(), ["2", "[--]", "[my text.page]"])
        self.assertEqual(self.read("my text.page"), b"words\r\n")
        t.send("c")
        self.assertEqual(t.wait_exit(), 0)

    def test_names_that_look_like_options_reach_the_lister_as_names(self):
        self.add_stand_in_lister()
        for name in ("-x", "+3", "--help"):
            with self.subTest(name=name):
                self.put(name, b"words\n")
                t = self.start()
                self.convert_and_pass_the_notices(t, name)
                t.wait_for(lambda: os.path.exists(self.log), what="lister started")
                self.assertEqual(self.lister_arguments(), ["2", "[--]", "[%s.page]" % name])
                t.wait_key_wait("the key wait after the lister")
                self.assertNotIn(NOT_STARTED, "".join(t.row(y) for y in range(1, 26)))  # its exit code 3 is not looked at
                t.send("c")
                self.assertEqual(t.wait_exit(), 0)
                t.close()
                os.remove(self.log)

    def test_a_lister_that_refuses_its_command_line_is_said_not_to_start(self):
        self.add_stand_in_lister()
        self.env["LISTER_EXIT"] = "2"
        self.put("Proba", b"words\n")
        t = self.start()
        self.convert_and_pass_the_notices(t, "")
        t.wait_text(NOT_STARTED)
        t.send("c")
        self.assertEqual(t.wait_exit(), 0)

    def test_characters_the_code_page_lacks_are_kept_in_the_name_and_shown_as_a_placeholder(self):
        self.add_stand_in_lister()
        self.env.update(UTF8_LOCALE)
        self.put("año", b"spanish\n")
        self.put("ao", b"another file\n")
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("año€".encode())
        t.wait_for(lambda: t.row(2).rstrip() == PROMPT + "a" + PLACEHOLDER + "o" + PLACEHOLDER, what="the echo")
        t.send(b"\x7f\r")  # the euro sign is erased, the answer is año
        notice = '"a%so" fájl konverziója a lapozott "a%so.page" fájlba' % (PLACEHOLDER, PLACEHOLDER)
        t.wait_for(lambda: notice in t.row(1), what="conversion notice")
        t.wait_key_wait("the key wait after the conversion")
        self.assertEqual(self.read("año.page"), b"spanish\r\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "ao.page")))
        # Keys that code page 852 lacks satisfy the key waits.
        t.send("ñ")
        t.wait_text("fájlhoz")
        t.send("€")
        t.wait_for(lambda: os.path.exists(self.log), what="lister started by the euro sign")
        with open(self.log, encoding="utf-8") as f:
            self.assertEqual(f.read().splitlines()[1:], ["2", "[--]", "[año.page]"])
        t.send("€")
        self.assertEqual(t.wait_exit(), 0)

    def test_editing_a_wrapped_answer_keeps_the_screen_showing_it(self):
        self.put("a" * 52, b"text\n")
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("a" * 56 + "b" * 4 + "\x7f" * 8)
        t.wait_for(lambda: t.row(2).rstrip() == PROMPT + "a" * 52 and t.row(3).strip() == "",
                   what="the answer of 52 letters")
        self.assertEqual((t.screen.cursor.x + 1, t.screen.cursor.y + 1), (len(PROMPT) + 53, 2))
        t.send("\x1b[H")  # Home, then Esc from the start of the answer
        t.wait_for(lambda: (t.screen.cursor.x + 1, t.screen.cursor.y + 1) == (len(PROMPT) + 1, 2),
                   what="the cursor at the answer's start")
        t.send("c" * 254)
        t.wait_for(lambda: t.row(5).startswith("c" * 38), what="an answer of four rows")
        t.send("\x1b")
        t.wait_for(lambda: t.row(2).rstrip() == PROMPT and all(t.row(y).strip() == "" for y in (3, 4, 5)),
                   what="every row of the answer cleared")
        t.send("a" * 52 + "\r")
        t.wait_text("konverzi")
        t.wait_for(lambda: os.path.exists(os.path.join(self.dir, "a" * 52 + ".page")), what="the page")

    def test_enter_typed_ahead_before_raw_mode_ends_the_answer(self):
        # The answer is typed while the terminal is still in its normal mode,
        # where a CR typed becomes an LF; the program starts once it waits.
        self.put("src", b"text\n")
        os.mkfifo(os.path.join(self.dir, "gate"))
        t = self.start(argv=["/bin/sh", "-c", "read go < gate; exec ./topage"])
        t.send(b"src\r")
        tty = os.open(os.readlink("/proc/%d/fd/0" % t.child.pid), os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY)
        try:
            wait_until(lambda: struct.unpack("i", fcntl.ioctl(tty, termios.FIONREAD, b"\0\0\0\0"))[0] == 4,
                       "the answer typed ahead", lambda: "")
        finally:
            os.close(tty)
        with open(os.path.join(self.dir, "gate"), "w") as gate:
            gate.write("go\n")
        t.wait_text('"src" fájl konverziója')
        t.wait_for(lambda: os.path.exists(os.path.join(self.dir, "src.page")), what="src.page")

    def test_lister_found_along_path_at_its_first_absolute_entry_that_holds_it(self):
        # The program lives in bin/, away from the current folder, with no lister beside it.
        os.mkdir(os.path.join(self.dir, "bin"))
        os.rename(self.program, os.path.join(self.dir, "bin", "topage"))
        self.put("Proba", b"text\n")
        # Relative entries name the current folder: their listers must never run.
        for folder in ("", "rel"):
            self.add_stand_in_lister(folder)
        self.add_stand_in_lister("absolute/not-runnable", mode=0o644)
        os.makedirs(os.path.join(self.dir, "absolute", "folder-named-lister", "Morvelin"))
        found = self.add_stand_in_lister("absolute/found")
        self.add_stand_in_lister("absolute/later")
        absolute = lambda name: os.path.join(self.dir, "absolute", name)  # noqa: E731
        cases = (  # PATH, the lister that runs (None: none)
            (":.:rel::" + ":".join(["/no/such/folder", absolute("not-runnable"), absolute("folder-named-lister"),
                                     absolute("found"), absolute("later"), tools_path()]), found),
            (":.:rel:bin:", None),
        )
        for path, lister in cases:
            with self.subTest(path=path):
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.env["PATH"] = path
                t = self.start(argv=[os.path.join(self.dir, "bin", "topage")])
                self.convert_and_pass_the_notices(t, "")
                if lister:
                    self.assertEqual(self.lister_record(), [lister, "2", "[--]", "[Proba.page]"])
                else:
                    self.assertFalse(os.path.exists(self.log), "a lister from a relative entry ran")
                t.send("c")
                self.assertEqual(t.wait_exit(), 0)
                t.close()

    def test_without_a_lister_goes_straight_to_the_last_wait(self):
        self.put("Proba", b"text\n")
        t = self.start()
        self.convert_and_pass_the_notices(t, "")
        t.send("c")
        self.assertEqual(t.wait_exit(), 0)
        self.assertFalse(os.path.exists(self.log))

    def wrapped(self, cols=80, rows=25, limit=""):
        """Starts the program inside a shell that records the terminal's settings around it;
        limit is a shell command run just before the program."""
        script = ("trap true INT; stty -g > before; (" + limit + "exec ./topage); echo \"EXIT=$?\"; "
                  "stty -g > after; echo DONE")
        return self.start(cols, rows, ["/bin/sh", "-c", script])

    def assert_terminal_restored(self, t):
        self.assertEqual(t.wait_exit(), 0)
        self.assertTrue(t.raw.rstrip().endswith(b"DONE"), t.raw[-200:])
        self.assertEqual(self.read("before"), self.read("after"))
        self.assertIn(b"\x1b[?25h", t.raw, "the cursor is shown again")

    def runtime_stop(self, number):
        t = self.term
        t.wait_exit()
        text = t.raw.decode("utf-8", "replace")
        match = re.search(r"Runtime error (\d+) at \$([0-9A-F]{8})\r+\n  \$\2\r+\n(  \$[0-9A-F]{8}\r+\n){0,9}\r+\nEXIT=(\d+)", text)
        self.assertIsNotNone(match, text[-400:])
        self.assertEqual(int(match.group(1)), number)
        self.assertEqual(int(match.group(4)), number)

    def test_page_name_that_is_a_directory_stops_with_5(self):
        self.put("src", b"text\n")
        os.mkdir(os.path.join(self.dir, "src.page"))
        t = self.wrapped()
        t.wait_text(PROMPT)
        t.send("src\r")
        self.runtime_stop(5)
        self.assert_terminal_restored(t)

    def test_a_write_past_the_file_size_limit_stops_with_101(self):
        # The limit (in blocks of at most 1 KB) lets the shell record the
        # terminal's settings but not the new page.
        self.put("src", b"a few words on a line\n" * 400)
        self.put("src.page", b"old page\r\n")
        t = self.wrapped(limit="ulimit -f 2; ")
        t.wait_text(PROMPT)
        t.send("src\r")
        self.runtime_stop(101)
        self.assert_terminal_restored(t)
        self.assertEqual(self.read("src.page"), b"old page\r\n")
        self.assertEqual(self.temporaries(), [])

    def temporaries(self):
        """Returns the names in the folder that a written page could have left."""
        known = {"topage", "src", "src.page", "before", "after", "Morvelin", "lister.log"}
        return sorted(set(os.listdir(self.dir)) - known)

    def test_an_interrupted_conversion_keeps_the_old_page(self):
        # Empty lines give no output, so the source is long to read and the
        # page stays small; the new page's file is open while it is read. A
        # kill that cannot be caught leaves nothing behind either: the new
        # file has no name until it is whole.
        with open(os.path.join(self.dir, "src"), "wb") as f:
            for _ in range(300):
                f.write(b"\n" * (1 << 20))
        old = b"the page of an earlier run\r\n"
        for how, status in (("TERM", 143), ("HUP", 129), ("INT", 130), ("KILL", 137)):
            with self.subTest(signal=how):
                self.put("src.page", old)
                t = self.start()
                t.wait_for(lambda: t.row(2).startswith(PROMPT))
                t.send("src\r")
                t.wait_for(lambda: self.held_open(t.child.pid, "src") != [], what="the new page's file")
                if how == "INT":
                    t.send("\x03")
                else:
                    t.child.kill(getattr(signal, "SIG" + how))
                t.wait_exit()
                self.assertEqual(t.child.signalstatus or 0, status - 128)
                self.assertEqual(self.read("src.page"), old)
                self.assertEqual(self.temporaries(), [])
                t.close()

    def test_names_with_accented_letters_reach_the_file_system_in_utf8(self):
        self.add_stand_in_lister()
        self.env.update(UTF8_LOCALE)
        self.put("próba.txt", "szöveg\n".encode())
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        t.send("próba.txt\r")
        notice = '"próba.txt" fájl konverziója a lapozott "próba.txt.page" fájlba'
        t.wait_for(lambda: notice in t.row(1), what="conversion notice")
        t.send("a")
        t.wait_text("fájlhoz")
        t.send("b")
        t.wait_for(lambda: os.path.exists(self.log), what="lister started")
        with open(self.log, encoding="utf-8") as f:
            self.assertEqual(f.read().splitlines()[1:], ["2", "[--]", "[próba.txt.page]"])
        self.assertEqual(self.read("próba.txt.page"), b"sz\xc3\xb6veg\r\n")
        t.send("c")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_source_that_is_not_a_file_is_asked_for_again(self):
        os.mkfifo(os.path.join(self.dir, "fifo"))
        os.symlink("/dev/zero", os.path.join(self.dir, "zero"))
        self.put("Proba", b"text\n")
        t = self.start()
        t.wait_for(lambda: t.row(2).startswith(PROMPT))
        for row, name in ((3, "fifo"), (4, "zero"), (5, "/dev/tty")):
            t.send(name + "\r")
            t.wait_for(lambda: t.row(row).startswith(PROMPT), what="the prompt again after " + name)
        t.send("\r")
        # The page takes its name once it is written whole, after the notice shows.
        page = os.path.join(self.dir, "Proba.page")
        t.wait_for(lambda: os.path.exists(page), what="Proba.page")
        self.assertEqual(self.read("Proba.page"), b"text\r\n")

    def test_ctrl_c_at_the_prompt_restores_the_terminal(self):
        t = self.wrapped()
        t.wait_text(PROMPT)
        t.send("abc\x03")
        self.assert_terminal_restored(t)
        self.assertIn(b"EXIT=130", t.raw)

    def test_normal_end_restores_the_terminal(self):
        self.put("Proba", b"text\n")
        t = self.wrapped()
        t.wait_text(PROMPT)
        t.send("\r")
        t.wait_text("konverzi")
        t.send("abc")
        self.assert_terminal_restored(t)
        self.assertIn(b"EXIT=0", t.raw)


class Pipes(FolderFiles, unittest.TestCase):
    """The converter in a pipeline: answers and keys from standard input."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_pipe.")
        self.program = os.path.join(BIN_DIR, "topage")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_topage(self, stdin, env=None, prefix=""):
        """Runs topage on stdin; prefix is a shell command line that starts it."""
        argv = ["/bin/sh", "-c", prefix + '"$0"', self.program] if prefix else [self.program]
        return subprocess.run(argv, input=stdin, cwd=self.dir, capture_output=True,
                              timeout=DEADLINE, env=child_environment(**(env or {})))

    def test_a_page_behind_a_link_replaces_the_link_not_its_target(self):
        self.put("victim.txt", b"precious\n")
        self.put("s", b"src\n")
        self.put("d", b"dangling\n")
        os.symlink("victim.txt", os.path.join(self.dir, "s.page"))
        os.symlink("missing/nothing", os.path.join(self.dir, "d.page"))
        for name in ("s", "d"):
            result = self.run_topage(name.encode() + b"\n\n\n\n")
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertFalse(os.path.islink(os.path.join(self.dir, name + ".page")))
        self.assertEqual(self.read("victim.txt"), b"precious\n")
        self.assertEqual(self.read("s.page"), b"src\r\n")
        self.assertEqual(self.read("d.page"), b"dangling\r\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "missing")))

    def test_a_page_name_that_is_no_file_stops_with_5_and_stays(self):
        self.put("s", b"src\n")
        os.mkfifo(os.path.join(self.dir, "s.page"))
        self.put("own", b"own\n")
        os.link(os.path.join(self.dir, "own"), os.path.join(self.dir, "own.page"))
        for name in (b"s", b"own"):
            result = self.run_topage(name + b"\n\n\n\n")
            self.assertEqual(result.returncode, 5, result.stdout)
            self.assertIn(b"Runtime error 5 at $", result.stdout)
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(self.dir, "s.page")).st_mode))
        self.assertEqual(self.read("own"), b"own\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["own", "own.page", "s", "s.page"])

    def test_a_name_too_long_for_its_page_is_never_cut(self):
        # The page names of these answers are 256 to 259 bytes long; the files
        # their first 255 bytes would name exist and must stay as they are.
        for length in (251, 252, 254):
            with self.subTest(length=length):
                name = "n" * length
                self.put(name, b"text\n")
                cut = (name + ".page")[:255]
                self.put(cut, b"unrelated\n")
                result = self.run_topage(name.encode() + b"\n\n\n\n")
                self.assertEqual(result.returncode, 3, result.stdout[-300:])
                self.assertIn(b"Runtime error 3 at $", result.stdout)
                self.assertEqual(self.read(cut), b"unrelated\n")
                self.assertEqual(sorted(os.listdir(self.dir)), sorted([name, cut]))
                os.remove(os.path.join(self.dir, name))
                os.remove(os.path.join(self.dir, cut))

    def test_an_answer_longer_than_the_line_editor_holds_is_never_a_shorter_name(self):
        # The first 254 bytes of the answer name a file that exists: it must
        # not be the one converted.
        folder = os.path.join("a" * 100, "b" * 146)
        os.makedirs(os.path.join(self.dir, folder))
        shown = os.path.join(folder, "report")
        self.assertEqual(len(shown), 254)
        self.put(shown, b"another file\n")
        # Like any name that does not open (one of more than 255 bytes too),
        # it is asked for again: here the input ends instead.
        result = self.run_topage(shown.encode() + b"XYZ\n")
        self.assertEqual(result.returncode, 1, result.stdout[-300:])
        self.assertEqual(result.stdout.count(PROMPT.encode("utf-8")), 2, result.stdout[-300:])
        self.assertNotIn("konverziója".encode(), result.stdout)
        self.assertEqual(os.listdir(os.path.join(self.dir, folder)), ["report"])

    def test_closed_standard_descriptors_are_the_null_device(self):
        # No file the program opens takes a closed descriptor's number: with
        # no input it meets the input's end, with no output it writes nowhere;
        # it never reads its own output or waits on itself.
        self.put("Proba", b"text\n")
        ended = "A bemenet véget ért, nincs válasz.".encode("utf-8")
        for redirect, answers, code in (("<&-", None, 1), ("<&- >&-", None, 1), ("<&- Proba", None, 0),
                                        (">&-", b"Proba\n\n\n\n", 0)):
            with self.subTest(redirect=redirect):
                if os.path.exists(os.path.join(self.dir, "Proba.page")):
                    os.remove(os.path.join(self.dir, "Proba.page"))
                result = subprocess.run(["/bin/sh", "-c", '"$0" %s' % redirect, self.program], input=answers,
                                        cwd=self.dir, capture_output=True, timeout=DEADLINE,
                                        env=child_environment())
                self.assertEqual(result.returncode, code, result.stdout[-300:] + result.stderr[-300:])
                if code == 1:
                    self.assertIn(ended, result.stdout + result.stderr)
                else:
                    self.assertEqual(self.read("Proba.page"), b"text\r\n")

    def test_under_any_memory_limit_it_runs_or_stops_with_203(self):
        # From too little for the system's loader up to enough: the run goes
        # to its end, or stops with runtime error 203; never an abort.
        if built_with_address_sanitizer(self.program):
            self.skipTest("the address sanitizer's own start needs more address space than any limit here")
        self.put("Proba", SOURCE)
        # The loader fails before the program runs, in either of its words.
        loaders = (b"error while loading shared libraries", b"cannot allocate TLS data structures")
        for limit in range(1500, 9001, 250):
            with self.subTest(limit=limit):
                result = self.run_topage(b"Proba\n\n\n\n", prefix="ulimit -v %d; exec " % limit)
                if any(words in result.stderr for words in loaders):
                    continue
                self.assertIn(result.returncode, (0, 203), result.stdout[-300:] + result.stderr[-300:])
                if result.returncode == 203:
                    self.assertIn(b"Runtime error 203", result.stdout)

    def test_a_lister_that_cannot_be_run_is_named(self):
        # A Morvelin beside topage whose interpreter is missing: its exec fails.
        for program in ("topage",):
            shutil.copy(os.path.join(BIN_DIR, program), os.path.join(self.dir, program))
        self.put("Morvelin", b"#!/no/such/interpreter\n")
        os.chmod(os.path.join(self.dir, "Morvelin"), 0o755)
        self.put("Proba", b"text\n")
        result = subprocess.run([os.path.join(self.dir, "topage"), "Proba"], input=b"\n\n\n", cwd=self.dir,
                                capture_output=True, timeout=DEADLINE, env=child_environment())
        self.assertEqual(result.returncode, 0, result.stdout[-300:])
        self.assertIn(NOT_STARTED.encode("utf-8"), result.stdout)

    def test_a_name_piped_in_reaches_the_file_system_as_shown(self):
        # In a UTF-8 locale the answer is read as UTF-8 and shown as such; in
        # the C locale its bytes are the name's bytes.
        self.put("próba.txt", b"utf-8\n")
        result = self.run_topage("próba.txt\n\n\n\n".encode(), UTF8_LOCALE)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(self.read("próba.txt.page"), b"utf-8\r\n")
        self.assertIn('"próba.txt.page" fájlba', result.stdout.decode("utf-8"))
        with open(os.path.join(self.dir.encode(), b"pr\xa2ba"), "wb") as f:
            f.write(b"bytes\n")
        result = self.run_topage(b"pr\xa2ba\n\n\n\n", {"LC_ALL": "C"})
        self.assertEqual(result.returncode, 0, result.stdout)
        with open(os.path.join(self.dir.encode(), b"pr\xa2ba.page"), "rb") as f:
            self.assertEqual(f.read(), b"bytes\r\n")

    def test_a_piped_answer_is_the_name_byte_for_byte(self):
        # In a UTF-8 locale: a character code page 852 lacks, and a byte that
        # is no UTF-8, stay in the name; the notice shows a placeholder.
        rows = ((b"a\xc3\xb1o", b"ao", "a%so" % PLACEHOLDER),
                (b"x\xe2\x82\xac", b"x", "x" + PLACEHOLDER),
                (b"l\xe1t", b"lt", "l%st" % PLACEHOLDER))
        self.put("Proba", b"default\n")
        for name, lookalike, shown in rows:
            with self.subTest(name=name):
                with open(os.path.join(self.dir.encode(), name), "wb") as f:
                    f.write(b"the named one\n")
                with open(os.path.join(self.dir.encode(), lookalike), "wb") as f:
                    f.write(b"another\n")
                result = self.run_topage(name + b"\n\n\n\n", UTF8_LOCALE)
                self.assertEqual(result.returncode, 0, result.stdout)
                with open(os.path.join(self.dir.encode(), name + b".page"), "rb") as f:
                    self.assertEqual(f.read(), b"the named one\r\n")
                self.assertFalse(os.path.exists(os.path.join(self.dir.encode(), lookalike + b".page")))
                self.assertFalse(os.path.exists(os.path.join(self.dir, "Proba.page")))
                self.assertIn('"%s.page" fájlba' % shown, result.stdout.decode("utf-8"))
        # A character cut short by the end of the input is kept too.
        with open(os.path.join(self.dir.encode(), b"cut\xc3"), "wb") as f:
            f.write(b"cut short\n")
        result = self.run_topage(b"cut\xc3", UTF8_LOCALE)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir.encode(), b"cut\xc3.page"), "rb") as f:
            self.assertEqual(f.read(), b"cut short\r\n")

    @unittest.skipUnless(os.geteuid() == 0, "files are given to other users by root")
    def test_owners_and_modes_are_kept_and_a_private_source_stays_private(self):
        nobody = 65534
        self.put("theirs", b"text\n")
        self.put("theirs.page", b"their old page\r\n")
        os.chown(os.path.join(self.dir, "theirs.page"), nobody, nobody)
        os.chmod(os.path.join(self.dir, "theirs.page"), 0o600)
        self.put("secret", b"private\n")
        os.chmod(os.path.join(self.dir, "secret"), 0o600)
        for name in (b"theirs", b"secret"):
            result = self.run_topage(name + b"\n\n\n\n", prefix="umask 022; exec ")
            self.assertEqual(result.returncode, 0, result.stdout)
        info = os.stat(os.path.join(self.dir, "theirs.page"))
        self.assertEqual((info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)), (nobody, nobody, 0o600))
        self.assertEqual(self.read("theirs.page"), b"text\r\n")
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.dir, "secret.page")).st_mode), 0o600)
        # Another user, in a folder they may not write, writes their page in place.
        os.chmod(self.dir, 0o755)
        folder = os.path.join(self.dir, "locked")
        os.mkdir(folder)
        self.put("locked/src", b"new text\n")
        self.put("locked/src.page", b"old\r\n")
        os.chown(os.path.join(folder, "src.page"), nobody, nobody)
        os.chmod(folder, 0o555)
        result = subprocess.run(["setpriv", "--reuid=%d" % nobody, "--regid=%d" % nobody, "--clear-groups",
                                 os.path.join(BIN_DIR, "topage")],
                                input=b"src\n\n\n\n", cwd=folder, capture_output=True, timeout=DEADLINE,
                                env=child_environment())
        self.assertEqual(result.returncode, 0, result.stdout[-300:])
        self.assertEqual(self.read("locked/src.page"), b"new text\r\n")
        self.assertEqual(sorted(os.listdir(folder)), ["src", "src.page"])
        os.chmod(folder, 0o755)

    def test_the_lister_gets_a_name_that_looks_like_an_option_as_a_name(self):
        # The real lister, its output a pipe, copies the page it is given.
        for name in ("-x", "+3"):
            with self.subTest(name=name):
                self.put(name, b"text of %s\n" % name.encode())
                result = self.run_topage(name.encode() + b"\n\n\n\n")
                self.assertEqual(result.returncode, 0, result.stdout)
                out = result.stdout.decode("utf-8")
                self.assertIn("text of %s\r\n" % name, out)
                self.assertNotIn(NOT_STARTED, out)

    def test_answers_piped_in_convert_and_end_with_0(self):
        self.put("name", SOURCE)
        result = self.run_topage(b"name\n\n\n\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("name.page"), EXPECTED)
        out = result.stdout.decode("utf-8")
        self.assertIn(TITLE, out)
        self.assertIn(PROMPT, out)
        self.assertNotIn("\x1b", out)

    def test_input_at_its_end_before_any_answer_ends_with_1(self):
        result = self.run_topage(b"")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stderr.decode().strip().splitlines()), 1)

    def test_input_ending_after_failed_answers_ends_with_1(self):
        result = self.run_topage(b"missing\n\n")
        self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    BIN_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
