"""topage's command line: help, version and refusals on plain streams, and a
FILE taken as the first answer in a real pseudo-terminal.

Usage: cmdline_e2e_test.py BIN_DIR [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from ptyharness.environment import child_environment
from ptyharness.folder_files import FolderFiles
from ptyharness.terminal import Terminal

BIN_DIR = None

PROMPT = "Listázandó fájl (Proba):"
ENV = child_environment(LC_ALL="C.UTF-8", HOME="/nonexistent")


class CommandLine(FolderFiles, unittest.TestCase):
    """topage run from a fresh folder holding a copy of it, with no lister beside it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_cmdline.")
        self.program = os.path.join(self.dir, "topage")
        shutil.copy(os.path.join(BIN_DIR, "topage"), self.program)
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_plain(self, *args):
        return subprocess.run([self.program, *args], cwd=self.dir, env=ENV, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def test_help_version_and_refusals(self):
        usage = b"Usage: topage [--] [FILE]\n"
        cases = [
            # args, exit code, stdout starts with, stderr starts with
            (["--help"], 0, usage, b""),
            (["x", "--help"], 0, usage, b""),
            (["--version"], 0, b"topage 1.", b""),
            (["-x"], 2, b"", b"topage: unknown option: -x\n" + usage),
            (["--helpme"], 2, b"", b"topage: unknown option: --helpme\n" + usage),
            (["a", "b"], 2, b"", b"topage: one FILE only, not also: b\n" + usage),
            (["-\x1b[2J"], 2, b"", b"topage: unknown option: -?[2J\n" + usage),
            (["--", "--help", "b"], 2, b"", b"topage: one FILE only, not also: b\n" + usage),
        ]
        for args, code, out, err in cases:
            with self.subTest(args=args):
                r = self.run_plain(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertTrue(r.stdout.startswith(out), r.stdout)
                self.assertTrue(r.stderr.startswith(err), r.stderr)
                if out == b"":
                    self.assertEqual(r.stdout, b"")
                if err == b"":
                    self.assertEqual(r.stderr, b"")
        help_text = self.run_plain("--help").stdout
        for word in (b"--help", b"--version", b"Morvelin", b"man topage", b"Esc", b"Ctrl+C"):
            self.assertIn(word, help_text)
        self.assertTrue(all(b < 127 for b in help_text), "the help is plain ASCII")

    def test_help_to_a_full_disk_fails(self):
        with open("/dev/full", "wb") as full:
            r = subprocess.run([self.program, "--help"], cwd=self.dir, env=ENV, stdout=full,
                               stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(r.returncode, 1)

    def start(self, *args):
        self.term = Terminal([self.program, *args], self.dir, 80, 25, ENV)
        return self.term

    def test_a_file_that_opens_is_the_first_answer(self):
        self.put("src.txt", b"alpha\n")
        t = self.start("src.txt")
        t.wait_text("konverzi")
        self.assertEqual(t.row(1).strip(), '"src.txt" fájl konverziója a lapozott "src.txt.page" fájlba')
        t.wait_for(lambda: os.path.exists(os.path.join(self.dir, "src.txt.page"))
                   and self.read("src.txt.page") == b"alpha\r\n", what="the .page file")

    def test_a_file_that_does_not_open_is_shown_and_asked_for_again(self):
        cases = [
            # args, shown on the prompt row
            (["missing.txt"], "missing.txt"),
            (["--", "-n"], "-n"),
            (["a\nb"], "a\u25a0b"),
            (["€uro"], "\u25a0uro"),
        ]
        for args, shown in cases:
            with self.subTest(args=args):
                t = self.start(*args)
                t.wait_for(lambda: t.row(3).startswith(PROMPT), what="the prompt again on row 3")
                self.assertEqual(t.row(2).rstrip(), PROMPT + shown)
                self.assertEqual(t.screen.cursor.y + 1, 3)
                t.close()
                self.term = None

    def test_a_name_with_a_character_code_page_852_lacks_opens_that_file(self):
        # "?uro" exists too, but "€uro" was named: that is the file opened.
        self.put("?uro", b"x\n")
        self.put("€uro", b"euro\n")
        t = self.start("€uro")
        t.wait_text("konverzi")
        self.assertIn('"\u25a0uro" fájl konverziója', t.row(1))
        t.wait_for(lambda: os.path.exists(os.path.join(self.dir, "€uro.page")), what="the €uro page")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "?uro.page")))

    def test_an_empty_file_argument_means_proba(self):
        self.put("Proba", b"sample\n")
        t = self.start("")
        t.wait_text('"Proba" fájl konverziója')


if __name__ == "__main__":
    BIN_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
