"""Morvelin in a pseudo-terminal (pexpect + pyte) and through pipes.

Usage: lister_pty_test.py MORVELIN BIN_DIR
The .page files are made by topage from BIN_DIR, as the user would make them.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest

import pyte

from ptyharness.environment import child_environment
from ptyharness.sanitizer import built_with_address_sanitizer
from ptyharness.terminal import Terminal
from ptyharness.waiting import DEADLINE

MORVELIN = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
BIN_DIR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
PAGE_DOWN, PAGE_UP, HOME = b"\x1b[6~", b"\x1b[5~", b"\x1b[H"


def source_text():
    """45 lines with Hungarian letters and a page-break marker after line 30."""
    lines = []
    for i in range(1, 46):
        lines.append("Sor %d: árvíztűrő tükörfúrógép." % i)
        if i == 30:
            lines.append("#12")
    return ("\r\n".join(lines) + "\r\n").encode("cp852")


class Lister(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="morvelin-")
        with open(os.path.join(cls.dir, "minta"), "wb") as f:
            f.write(source_text())
        # topage with its answers piped in: the name, then the key waits.
        subprocess.run([os.path.join(BIN_DIR, "topage")], input=b"minta\n\n\n\n", cwd=cls.dir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE, check=True,
                       env=child_environment())
        cls.page = os.path.join(cls.dir, "minta.page")
        assert os.path.exists(cls.page), "topage made no minta.page"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, *args, cols=80, rows=25, env=None):
        t = Terminal([MORVELIN, *args], cwd=self.dir, cols=cols, rows=rows, env=env)
        self.addCleanup(t.close)
        return t

    def test_pages_of_a_page_file_from_topage(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        self.assertEqual(t.row(1).rstrip(), "Sor 1: árvíztűrő tükörfúrógép.")
        self.assertEqual(t.row(20).rstrip(), "Sor 20: árvíztűrő tükörfúrógép.")
        self.assertEqual(t.row(21).strip(), "")
        status = t.row(25)
        self.assertTrue(status.startswith("1/3. lap  minta.page  "), status)
        self.assertIn("PgDn: tovább", status)
        self.assertIn("h: súgó", status)
        self.assertTrue(status.rstrip().endswith("q: kilépés"), status)
        t.send(PAGE_DOWN)
        t.wait_text("2/3. lap")
        self.assertEqual(t.row(1).rstrip(), "Sor 21: árvíztűrő tükörfúrógép.")
        self.assertEqual(t.row(10).rstrip(), "Sor 30: árvíztűrő tükörfúrógép.")
        self.assertEqual(t.row(11).strip(), "", "the marker's page ends after line 30")
        t.send(PAGE_UP)
        t.wait_text("1/3. lap")
        self.assertEqual(t.row(1).rstrip(), "Sor 1: árvíztűrő tükörfúrógép.")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertTrue(all(t.row(y).strip() == "" for y in range(1, 26)), "leaves a blank screen:\n" + t.dump())

    def test_escape_sequences_in_a_file_stay_on_the_page(self):
        # The control check works: pyte takes a title from OSC 2.
        probe = pyte.Screen(10, 2)
        pyte.ByteStream(probe).feed(b"\x1b]2;x\x07")
        self.assertEqual(probe.title, "x")

        self.write("title.page", b"before\x1b]2;x\x07after\r\n\x1b[2J\x1b[31mred\r\n\x9b" b"2J\r\nlast\r\n")
        t = self.start("title.page")
        t.wait_text("1/1. lap")
        t.send(b" ")  # the next screen: everything the first one sent has been read
        t.wait_text("Ez az utolsó lap.")
        self.assertEqual(t.screen.title, "")
        self.assertNotIn(b"\x1b]", t.raw)
        self.assertNotIn(b"\x9b", t.raw)
        self.assertEqual(t.row(1).rstrip(), "before←]2;x•after")
        self.assertEqual(t.row(2).rstrip(), "←[2J←[31mred")
        self.assertEqual(t.row(4).rstrip(), "last")
        self.assertEqual(t.cell(10, 2).data, "r")
        self.assertEqual(t.cell(10, 2).fg, t.cell(1, 1).fg, "no colour change from the file")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.screen.title, "")

    def test_search_and_page_number(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        t.send(b"/Sor 33\r")
        t.wait_text("3/3. lap")
        self.assertEqual(t.row(3)[:7], "Sor 33:")
        self.assertNotEqual(t.cell(1, 3).bg, t.cell(8, 3).bg, "the match is marked")
        t.send(b"2\r")
        t.wait_text("2/3. lap")
        t.send(b"99\r")
        t.wait_text("Nincs ilyen lap: 99")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_resize_draws_the_page_again(self):
        self.write("plain.txt", "".join("line %d\n" % i for i in range(100)).encode())
        t = self.start("plain.txt")
        t.wait_text("1/5. lap")  # 24 lines a page
        t.child.setwinsize(12, 60)
        t.screen.resize(12, 60)
        t.wait_for(lambda: t.row(12).startswith("1/10. lap"), what="status line on row 12")
        self.assertEqual(t.row(11).rstrip(), "line 10")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_paste_at_the_search_prompt_types_its_text_and_nothing_else(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        self.assertIn(b"\x1b[?2004h", t.raw, "bracketed paste asked for")
        self.assertNotIn(b"\x1b[?1000h", t.raw, "the mouse stays off unless asked for")
        # The paste holds a quit key, Enter, Esc and a screen clear: none of
        # them may act, or reach the screen as a control.
        t.send(b"/\x1b[200~Sor\x1b[2Jq\r 33\x1b[201~")
        t.wait_text("Sor[2Jq 33", row=25)
        t.send(b"\x7f" * 7 + b" 33\r")
        t.wait_text("3/3. lap")
        self.assertEqual(t.row(3)[:7], "Sor 33:")
        # Outside a prompt a paste is ignored: its q does not quit.
        t.send_taken(b"\x1b[200~q\x1b[201~")
        self.assertTrue(t.child.isalive())
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertIn(b"\x1b[?2004l", t.raw, "bracketed paste switched off at the end")

    def test_help_screen_lists_the_keys_and_any_key_returns(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        for key in (b"h", b"H", b"\x1bOP"):  # F1 as xterm sends it
            t.send(key)
            t.wait_for(lambda: t.row(25).startswith("Súgó"), what="the help's status line")
            help_text = t.dump()
            for shown in ("Ctrl+F", "szöveg Enter", ":n ", ":p ", "Ctrl+G", "F1", "Esc u", "kódolás: 852 / UTF-8", "→", "↓"):
                self.assertIn(shown, help_text)
            t.send(b"q")  # on the help screen q only returns
            t.wait_text("1/3. lap")
            self.assertEqual(t.row(1).rstrip(), "Sor 1: árvíztűrő tükörfúrógép.")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_wide_and_combining_characters_take_their_true_columns(self):
        self.write("wide.txt", "中文|x\n😀|y\ne\u0301|z\nplain|\n".encode())
        t = self.start("wide.txt", env=child_environment(LANG="C.UTF-8"))
        t.wait_text("1/1. lap")
        for row, column, text in ((1, 5, "x"), (2, 3, "y"), (3, 2, "z"), (4, 6, "")):
            self.assertEqual(t.cell(column, row).data, "|", "row %d:\n%s" % (row, t.dump()))
            self.assertEqual(t.cell(column + 1, row).data, text or " ", "row %d" % row)
        self.assertEqual(t.cell(1, 1).data, "中")
        self.assertEqual(unicodedata.normalize("NFC", t.cell(1, 3).data), "\u00e9")  # pyte composes the two
        self.assertNotIn("\ufffd", t.dump())
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_esc_is_a_prefix_as_in_less_and_never_quits(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        t.send(b"/Sor 1:\r")
        t.wait_for(lambda: t.cell(1, 1).bg != t.cell(1, 2).bg, what="the match marked")
        # Esc alone: the status line waits for the next key. The u comes well
        # after a terminal's Esc sequence could go on (less's Esc u).
        t.send(b"\x1b")
        t.wait_text("Esc", row=25)
        t.send(b"u")
        t.wait_for(lambda: "1/3. lap" in t.row(25) and t.cell(1, 1).bg == t.cell(1, 2).bg, what="the marks off")
        # Esc and keys of no Esc command, Esc Esc, and Esc sent with its key at once: still running.
        for keys in (b"\x1bq", b"\x1b\x1b", b"\x1bx", b"\x1b:"):
            t.send_taken(keys)
        t.send(b"\x1b ")
        t.wait_text("2/3. lap")
        self.assertTrue(t.child.isalive())
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_resize_keeps_the_top_line_on_top(self):
        lines = "".join("Line %04d: %s\n" % (i, "szöveg " * 8) for i in range(1, 1001))
        self.write("long.txt", lines.encode())
        t = self.start("long.txt", env=child_environment(LANG="C.UTF-8"))
        t.wait_text("1/")
        t.send(b"/Line 0500\r")
        t.wait_text("Line 0500:")
        top = t.row(1).rstrip()
        self.assertTrue(top.startswith("Line 04"), top)
        # At 40 columns each line takes two rows: the second row goes on with
        # the top line's text; at 80 the next line follows it again.
        for cols, second in ((40, top[40:80]), (80, "Line 0%d" % (int(top[5:9]) + 1))):
            t.resize(cols, 25)
            t.wait_for(lambda: t.row(1).rstrip() == top[:cols].rstrip() and t.row(2).startswith(second)
                       and "lap" in t.row(25), what="the top line on top at %d columns" % cols)
        t.wait_text("Line 0500:")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_status_line_keeps_place_and_keys_and_shortens_a_long_name(self):
        name = "nagyon_hosszu_nevu_mappa_" * 4 + "vege.page"
        with open(self.page, "rb") as f:
            self.write(name, f.read())
        t = self.start(name)
        t.wait_text("1/3. lap")
        status = t.row(25).rstrip()
        self.assertTrue(status.startswith("1/3. lap  nagyon_"), status)
        self.assertIn("…", status)
        self.assertIn("vege.page  852", status)
        self.assertTrue(status.endswith("h: súgó  q: kilépés"), status)
        t.send(b"500\r")  # a message too long for the line beside the name
        t.wait_text("Nincs ilyen lap: 500")
        self.assertTrue(t.row(25).rstrip().endswith("h: súgó  q: kilépés"), t.row(25))
        t.send(b"=")
        t.wait_text("bájt 0/")
        status = t.row(25).rstrip()
        self.assertTrue(status.startswith("1/3. lap  nagyon_"), status)
        # The message says only what the line does not: no second place or name.
        self.assertEqual((status.count("lap"), status.count("nagyon_")), (1, 1), status)
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_tall_page_shows_which_rows_are_on_screen(self):
        self.write("tall.page", b"".join(b"row %d\r\n" % i for i in range(1, 61)) + b"\x0c\r\nnext\r\n")
        t = self.start("tall.page")
        # The pages are counted while no key comes.
        t.wait_for(lambda: t.row(25).startswith("1/2. lap  sor 1-24/60  tall.page"), what="the tall page's rows")
        t.send(b"j")
        t.wait_text("sor 2-25/60")
        self.assertEqual(t.row(1).rstrip(), "row 2")
        t.send(b"\x06")  # Ctrl+F: a screenful on
        t.wait_text("sor 26-49/60")
        t.send(b">")
        t.wait_text("2/2. lap")
        self.assertNotIn("sor ", t.row(25))
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_utf8_file_is_shown_as_utf8_and_e_switches(self):
        text = "Árvíztűrő € — ✓\tx\r\nvezérlő: \x1b[31m\r\n"
        self.write("utf8.txt", text.encode("utf-8"))
        t = self.start("utf8.txt")
        t.wait_text("UTF-8")
        self.assertEqual(t.row(1).rstrip(), "Árvíztűrő € — ✓" + " " * 1 + "x")
        self.assertEqual(t.row(2).rstrip(), "vezérlő: ←[31m")
        self.assertEqual(t.cell(11, 1).data, "€")
        self.assertEqual(t.cell(17, 1).data, "x", "the tab reaches column 17")
        t.send(b"/\xc3\xa1rv\r")  # "árv", typed on a UTF-8 terminal
        t.wait_for(lambda: t.cell(1, 1).bg != t.cell(5, 1).bg, what="the match marked")
        t.send(b"e")
        t.wait_text("  852  ")
        self.assertTrue(t.row(1).startswith("├ü"), t.row(1))
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        # One stray byte does not make the file code page 852; it shows as less shows it.
        self.write("utf8bad.txt", ("Árvíztűrő tükörfúrógép €\n".encode("utf-8") + b"rossz: \xe1 \x1b[31m\n"))
        t = self.start("utf8bad.txt")
        t.wait_text("UTF-8")
        self.assertEqual(t.row(1).rstrip(), "Árvíztűrő tükörfúrógép €")
        self.assertEqual(t.row(2).rstrip(), "rossz: <E1> ←[31m")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertNotIn(b"\x1b[31m", t.raw)

    def test_search_in_a_utf8_file_finds_what_code_page_852_lacks_and_every_case(self):
        # Everything the run depends on is set here: a UTF-8 locale, the terminal, no user's settings.
        env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "xterm-256color", "HOME": self.dir, "TMPDIR": self.dir}
        filler = ["Sor %d: árvíztűrő tükörfúrógép." % i for i in range(1, 41)]
        lines = filler[:30] + ["ár: 10 €, ¡olé, señor!"] + filler[30:35] + ["Görögül: ΚΑΛΗΜΕΡΑ, oroszul: ПРИВЕТ."] + filler[35:]
        self.write("utf8search.txt", ("\n".join(lines) + "\n").encode("utf-8"))
        t = self.start("utf8search.txt", env=env)
        t.wait_text("UTF-8")

        def marked(text, length):
            """The row where text shows, once the text's cells are marked and the one before is not."""
            for y in range(1, 25):
                x = t.row(y).find(text)
                if x >= 1 and all(t.cell(x + 1 + k, y).bg != t.cell(x, y).bg for k in range(length)):
                    return y
            return 0

        t.send("/€\r".encode("utf-8"))
        t.wait_for(lambda: marked("€", 1), what="the euro sign found and marked")
        self.assertNotIn("852-es", t.row(25))
        t.send("/SEÑOR\r".encode("utf-8"))  # capitals: only as typed, and the file has "señor"
        t.wait_text("Nem található: SE■OR")
        t.send("/señor\r".encode("utf-8"))
        t.wait_for(lambda: marked("señor", 5), what="ñ found")
        t.send("/καλημερα\r".encode("utf-8"))  # small letters find the capitals
        t.wait_for(lambda: marked("ΚΑΛΗΜΕΡΑ", 8), what="the Greek word in capitals")
        t.send("g/привет\r".encode("utf-8"))
        t.wait_for(lambda: marked("ПРИВЕТ", 6), what="the Cyrillic word in capitals")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        # In a code page 852 file the euro sign cannot stand, and Morvelin says so.
        t = self.start("minta.page", env=env)
        t.wait_text("1/3. lap")
        t.send("/€\r".encode("utf-8"))
        t.wait_text("Nincs ilyen betű a 852-es kódlapon.")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_less_keys_arrive_from_the_terminal(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        for key, page in ((b"\x06", 2), (b"\x02", 1), (b">", 3), (b"<", 1), (b"G", 3), (b"g", 1), (b"f", 2),
                          (b"b", 1), (b" ", 2), (b"3g", 3), (b"?Sor 25:\r", 2), (b"G", 3), (b"N", 2)):
            t.send(key)
            t.wait_for(lambda: t.row(25).startswith("%d/3. lap" % page), what="page %d after %r" % (page, key))
        self.assertEqual(t.row(5).rstrip(), "Sor 25: árvíztűrő tükörfúrógép.")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_last_page_stays_on_next(self):
        t = self.start("minta.page")
        t.wait_text("1/3. lap")
        t.send(b"3\r")
        t.wait_text("3/3. lap")
        t.send(b" ")
        t.wait_text("Ez az utolsó lap.")
        self.assertTrue(t.child.isalive())
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_cannot_open_on_a_terminal(self):
        t = self.start("nincs.page")
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn("Morvelin: nincs.page: a fájl nem nyitható meg (nincs ilyen fájl)", t.raw.decode())

    def test_pipe_copy_is_byte_exact(self):
        data = bytes(range(256)) * 1000 + b"\x1b]2;x\x07\r\n\x0c\r\nend"
        path = self.write("bytes.bin", data)
        r = subprocess.run([MORVELIN, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE,
                           env=child_environment())
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, data)
        self.assertEqual(r.stderr, b"")
        with open(self.page, "rb") as f:
            page = f.read()
        r = subprocess.run([MORVELIN, self.page, path], stdout=subprocess.PIPE, timeout=DEADLINE,
                           env=child_environment())
        self.assertEqual(r.stdout, page + data)

    def test_usage_and_missing_files_end_with_2(self):
        t = self.start()  # no name, and standard input is the terminal
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn("Használat: Morvelin [-i] [-R] [-S] [+N] [--] FÁJL... (súgó: Morvelin --help)", t.raw.decode())
        r = subprocess.run([MORVELIN, "nincs.page", self.page], cwd=self.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=DEADLINE, env=child_environment(LC_ALL="C"))
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, b"Morvelin: nincs.page: a f\xa0jl nem nyithat\xa2 meg (nincs ilyen f\xa0jl)\n")
        with open(self.page, "rb") as f:
            self.assertEqual(r.stdout, f.read(), "the files that open are still copied")

    def test_standard_input_is_paged_with_keys_from_the_terminal(self):
        path = self.write("lines.txt", "".join("sor %d\n" % i for i in range(1, 101)).encode())
        for how in ("cat lines.txt | exec %s", "exec %s - < lines.txt", "cat lines.txt | exec %s -i -- -"):
            t = Terminal(["/bin/sh", "-c", how % MORVELIN], cwd=self.dir)
            self.addCleanup(t.close)
            t.wait_text("1/5. lap  (szabványos bemenet)")
            self.assertEqual(t.row(1).rstrip(), "sor 1")
            t.send(PAGE_DOWN)
            t.wait_text("2/5. lap")
            self.assertEqual(t.row(1).rstrip(), "sor 25")
            t.send(b"q")
            self.assertEqual(t.wait_exit(), 0, how)
        r = subprocess.run(["/bin/sh", "-c", "cat %s | %s" % (path, MORVELIN)], stdout=subprocess.PIPE,
                           timeout=DEADLINE, env=child_environment())
        with open(path, "rb") as f:
            self.assertEqual((r.returncode, r.stdout), (0, f.read()), "copied through when not on a terminal")

    def test_keys_come_from_the_terminal_when_standard_input_is_not_one(self):
        self.write("sorok.txt", "".join("sor %d\n" % i for i in range(1, 31)).encode())
        for how in ("exec %s minta.page </dev/null", "echo minta.page | xargs %s",
                    "exec %s minta.page <&-", "exec %s minta.page - <sorok.txt"):
            t = Terminal(["/bin/sh", "-c", how % MORVELIN], cwd=self.dir)
            self.addCleanup(t.close)
            t.wait_text("1/3. lap")
            t.send(PAGE_DOWN)
            t.wait_text("2/3. lap")
            self.assertEqual(t.row(1).rstrip(), "Sor 21: árvíztűrő tükörfúrógép.", how)
            if how.endswith("sorok.txt"):  # standard input too, as the second file
                t.send(b":n")
                t.wait_text("1/2. lap  (2/2. fájl)  (szabványos bemenet)")
                self.assertEqual(t.row(1).rstrip(), "sor 1")
            t.send(b"q")
            self.assertEqual(t.wait_exit(), 0, how)
        # With no terminal at all for the keys, the files are copied as cat does.
        t = Terminal(["setsid", "-w", "/bin/sh", "-c", "exec %s sorok.txt </dev/null" % MORVELIN], cwd=self.dir)
        self.addCleanup(t.close)
        self.assertEqual(t.wait_exit(), 0)
        self.assertIn(b"sor 1\r\nsor 2\r\n", t.raw)
        self.assertNotIn(b"\x1b[?1049h", t.raw)

    def small_folder(self, size):
        """Returns a new folder on a tmpfs of its own of size bytes (needs root)."""
        if os.geteuid() != 0:
            self.skipTest("mounting a small tmpfs needs root")
        folder = tempfile.mkdtemp(prefix="kicsi-", dir=self.dir)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", folder], check=True, timeout=DEADLINE)
        self.addCleanup(subprocess.run, ["umount", folder], timeout=DEADLINE)
        return folder

    def test_a_full_spool_is_told_at_once_and_what_came_stays(self):
        folder = self.small_folder(2 << 20)
        t = Terminal(["/bin/sh", "-c", "seq 1 1000000 | exec %s" % MORVELIN], cwd=self.dir, env={"TMPDIR": folder})
        self.addCleanup(t.close)
        t.wait_text("Átmeneti fájl: nincs hely")
        t.send(b"G")
        t.wait_for(lambda: re.match(r"(\d+)/\1\. lap", t.row(25)), what="the last page of what was kept")
        self.assertIn("Átmeneti fájl: nincs h", t.row(25), "the page count stays beside it")
        rows = [t.row(y).rstrip() for y in range(1, 25)]
        rows = rows[:rows.index("")] if "" in rows else rows
        self.assertGreaterEqual(len(rows), 2, "the last page is no blank page:\n" + t.dump())
        last = int(rows[-2])
        self.assertGreater(last, 100000, "about 2 MB of lines were kept")
        self.assertEqual(rows[:-1], [str(n) for n in range(last - len(rows) + 2, last + 1)], "no gap")
        self.assertTrue(str(last + 1).startswith(rows[-1]), "the last line as far as it was kept")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn("Morvelin: (szabványos bemenet): az átmeneti fájl nem írható (nincs hely)", t.raw.decode())

    def test_an_unusable_temporary_folder_falls_back_to_tmp(self):
        t = Terminal(["/bin/sh", "-c", "echo egy | exec %s" % MORVELIN], cwd=self.dir,
                     env={"TMPDIR": os.path.join(self.dir, "nincs")})
        self.addCleanup(t.close)
        t.wait_text("1/1. lap  (szabványos bemenet)")
        self.assertEqual(t.row(1).rstrip(), "egy")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        if os.geteuid() != 0:
            return
        # /tmp read-only too, in a mount namespace of the program's own: the message names it.
        # The program is run from a copy outside /tmp, where the build itself may lie.
        script = ("mount -t tmpfs -o size=64m tmpfs /mnt && cp %s /mnt/Morvelin && "
                  "mount -t tmpfs -o ro,size=4k tmpfs /tmp && echo egy | exec /mnt/Morvelin" % MORVELIN)
        t = Terminal(["unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script], cwd=self.dir,
                     env={"TMPDIR": os.path.join(self.dir, "nincs")})
        self.addCleanup(t.close)
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn("Morvelin: (szabványos bemenet): az átmeneti fájl nem hozható létre itt: /tmp (nincs hozzáférés)",
                      t.raw.decode())

    def test_a_folder_plus_zero_and_a_dumb_terminal(self):
        os.makedirs(os.path.join(self.dir, "mappa"), exist_ok=True)
        t = self.start("mappa")
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn("Morvelin: mappa: a fájl nem nyitható meg (mappa, nem fájl)", t.raw.decode())
        t = self.start("+0", "minta.page")
        t.wait_text("1/3. lap")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)
        self.write("buta.txt", b"egy\nketto\n")
        for argv in (["env", "TERM=dumb", MORVELIN, "buta.txt"], ["env", "TERM=", MORVELIN, "buta.txt"],
                     ["env", "-u", "TERM", MORVELIN, "buta.txt"]):
            t = Terminal(argv, cwd=self.dir)
            self.addCleanup(t.close)
            self.assertEqual(t.wait_exit(), 0, argv)
            self.assertEqual(t.raw, b"egy\r\nketto\r\n", "copied as cat does, no escape sequence")

    def test_fifo_opens_at_once_and_is_read_as_its_writer_sends(self):
        fifo = os.path.join(self.dir, "cso")
        os.mkfifo(fifo)
        self.addCleanup(os.unlink, fifo)
        t = self.start("cso")
        t.wait_text("1/?. lap  cso")  # drawn with no writer: the open did not wait
        with open(fifo, "wb", buffering=0) as w:
            w.write(b"first\nline\n\x0c\n")
            t.wait_for(lambda: t.row(2).rstrip() == "line", what="the first writer's lines")
            w.write(b"second\n")
        t.wait_text("1/2. lap")
        t.send(PAGE_DOWN)
        t.wait_text("2/2. lap")
        self.assertEqual(t.row(1).rstrip(), "second")
        t.send(PAGE_UP)
        t.wait_text("1/2. lap")
        self.assertEqual(t.row(1).rstrip(), "first", "what was read is kept, not read again")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_slow_stream_without_form_feeds_pages_as_its_lines_come(self):
        fifo = os.path.join(self.dir, "lassu")
        os.mkfifo(fifo)
        self.addCleanup(os.unlink, fifo)
        lines = lambda first, last: "".join("%d\n" % i for i in range(first, last + 1)).encode()
        for how in ("exec %s lassu", "cat lassu | exec %s"):  # a FIFO named, and a pipe on standard input
            t = Terminal(["/bin/sh", "-c", how % MORVELIN], cwd=self.dir)
            self.addCleanup(t.close)
            with open(fifo, "wb", buffering=0) as w:  # held open: more may come
                w.write(lines(1, 100))
                # A frame may reach the screen model in more than one read: wait for its status line too.
                t.wait_for(lambda: t.row(1).rstrip() == "1" and t.row(24).rstrip() == "24"
                           and t.row(25).startswith("1/?. lap"), what="the first screenful")
                for key, page, first in ((b"f", 2, "25"), (b" ", 3, "49"), (b"j", 4, "73"), (b"1\r", 1, "1"),
                                         (b"4\r", 4, "73")):
                    t.send(key)
                    t.wait_for(lambda: t.row(25).startswith("%d/?. lap" % page) and t.row(1).rstrip() == first,
                               what="page %d after %r" % (page, key))
                t.send(b"G")
                t.wait_for(lambda: "Eddig ennyi jött" in t.row(25) and t.row(25).startswith("5/?. lap")
                           and [t.row(y).rstrip() for y in (1, 4, 5)] == ["97", "100", ""],
                           what="the end of what has come")
                w.write(lines(101, 103))  # the page on screen grows
                t.wait_for(lambda: t.row(7).rstrip() == "103", what="the page drawn again with its new rows")
                t.send(b"99\r")  # past what has come: as far as the data goes
                t.wait_text("Eddig ennyi jött")
                self.assertTrue(t.row(25).startswith("5/?. lap"), t.row(25))
                t.send(b"1\r")
                t.wait_text("1/?. lap")
                t.send(b"F")
                t.wait_text("Követés")
                self.assertTrue(t.row(25).startswith("5/?. lap"), t.row(25))
                w.write(lines(104, 130))
                t.wait_for(lambda: t.row(25).startswith("6/?. lap") and t.row(10).rstrip() == "130",
                           what="the new lines followed")
                self.assertEqual(t.row(1).rstrip(), "121")
                t.send(b"x")
                t.wait_for(lambda: "Követés" not in t.row(25), what="following stopped")
                # A form-feed line within the first MiB: the pages are cut again, the place stays on screen.
                w.write(b"\x0c\nvege\n")
                t.wait_for(lambda: t.row(25).startswith("1/?. lap  sor 107-130/130"), what="the pages cut again")
                self.assertEqual(t.row(24).rstrip(), "130")
            t.wait_text("1/2. lap")  # the writer has ended: the count is final
            t.send(b"q")
            self.assertEqual(t.wait_exit(), 0, how)

    def test_long_commands_on_an_endless_input_stop_at_once(self):
        t = self.start("/dev/zero")
        t.wait_text("1/?. lap")
        for start, shown, stop in ((b"\x1b[F", "Számolás: ", b"q"), (b"/x\r", "Keresés folyik: ", b"\x1b"),
                                   (b"99999\r", "Számolás: ", b"\x03")):
            t.send(start)
            t.wait_text(shown)
            self.assertIn("(q, Esc: megszakítás)", t.row(25))
            t.send(stop)
            t.wait_text("Megszakítva.")
            self.assertTrue(t.child.isalive(), repr(stop))
            t.send(b"1\r")  # the first page: the status line shows the keys again
            t.wait_for(lambda: "PgDn: tovább" in t.row(25), what="the status line with the keys")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_open_errors_stay_readable_after_the_end(self):
        t = self.start("minta.page", "nincs.page")
        t.wait_text("1/3. lap")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 2)
        self.assertTrue(any("Morvelin: nincs.page: a fájl nem nyitható meg (nincs ilyen fájl)" in t.row(y)
                            for y in range(1, 26)), "the message is on the screen at the end:\n" + t.dump())

    def test_under_any_memory_limit_it_runs_or_says_there_is_not_enough(self):
        # From too little for the system's loader up to enough, on a pipe and
        # on a terminal: it shows the page, or says so and ends with 2; never
        # an abort.
        if built_with_address_sanitizer(MORVELIN):
            self.skipTest("the address sanitizer's own start needs more address space than any limit here")
        said = "Morvelin: nincs elég memória"
        # The loader fails before the program runs, in either of its words.
        loaders = ("error while loading shared libraries", "cannot allocate TLS data structures")
        for limit in range(1500, 9001, 250):
            with self.subTest(limit=limit):
                argv = ["/bin/sh", "-c", 'ulimit -v %d; exec "$0" "$1"' % limit, MORVELIN, self.page]
                r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE,
                                   env=child_environment(LC_ALL="C.UTF-8"))
                err = r.stderr.decode("utf-8", "replace")
                if not any(words in err for words in loaders):
                    self.assertIn(r.returncode, (0, 2), err)
                    self.assertTrue(r.returncode == 0 or said in err, err)
                t = Terminal(argv, cwd=self.dir, env={"LC_ALL": "C.UTF-8"})
                self.addCleanup(t.close)
                t.wait_for(lambda: t.ended or t.row(25).startswith("1/3. lap"), what="the page or the end")
                if not t.ended:
                    t.send(b"q")
                code = t.wait_exit()
                out = t.raw.decode("utf-8", "replace")
                if not any(words in out for words in loaders):
                    self.assertIn(code, (0, 2), out[-300:])
                    self.assertTrue(code == 0 or said in out, out[-300:])

    def test_messages_are_utf8_under_a_utf8_locale(self):
        for locale, expected in (({"LANG": "C.UTF-8"}, "nincs ilyen fájl".encode()),
                                 ({"LC_ALL": "C.UTF-8"}, "nincs ilyen fájl".encode()),
                                 ({"LANG": "C"}, b"nincs ilyen f\xa0jl")):
            r = subprocess.run([MORVELIN, "nincs.page"], cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=DEADLINE, env=child_environment(**locale))
            self.assertEqual(r.returncode, 2)
            self.assertIn(expected, r.stderr, locale)

    def test_command_line(self):
        r = subprocess.run([MORVELIN, "--help"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE,
                           env=child_environment(LC_ALL="C.UTF-8"))
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertIn("Billentyűk:", r.stdout.decode())
        self.assertIn("--version", r.stdout.decode())
        r = subprocess.run([MORVELIN, "--version"], stdout=subprocess.PIPE, timeout=DEADLINE, env=child_environment())
        self.assertEqual((r.returncode, r.stdout), (0, b"Morvelin 1.0\n"))
        r = subprocess.run([MORVELIN, "-x", "minta.page"], cwd=self.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=DEADLINE, env=child_environment(LC_ALL="C.UTF-8"))
        self.assertEqual((r.returncode, r.stdout), (2, b""))
        self.assertEqual(r.stderr.decode(), "Morvelin: ismeretlen kapcsoló: -x (súgó: Morvelin --help)\n")
        self.write("-lap", b"dash\n")
        t = self.start("+2", "minta.page", "--", "-lap")
        t.wait_text("2/3. lap  (1/2. fájl)")
        self.assertEqual(t.row(1).rstrip(), "Sor 21: árvíztűrő tükörfúrógép.")
        t.send(b"\x1b[6~\x1b[6~")
        t.wait_text("1/1. lap  (2/2. fájl)  -lap")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_reload_shows_a_shrunk_file_and_follow_shows_new_pages(self):
        path = self.write("naplo.txt", b"one\n\x0c\ntwo\n\x0c\nthree\n")
        t = self.start("naplo.txt")
        t.wait_text("1/3. lap")
        t.send(b"3\r")
        t.wait_text("3/3. lap")
        t.wait_key_wait()  # the file changes while nothing reads it
        with open(path, "wb") as f:
            f.write(b"new\n")
        t.send(b"R")
        t.wait_text("1/1. lap")
        self.assertEqual(t.row(1).rstrip(), "new", "no stale page after a reload")
        self.assertIn("A fájl rövidebb lett.", t.row(25))
        t.send(b"F")
        t.wait_text("Követés")
        t.wait_key_wait()
        with open(path, "ab") as f:
            f.write(b"\x0c\nappended\n")
        t.wait_text("2/2. lap")
        self.assertEqual(t.row(1).rstrip(), "appended")
        t.send(b"x")  # any key stops following
        t.wait_for(lambda: "Követés" not in t.row(25), what="following stopped")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_follow_and_reload_start_again_on_a_truncated_or_replaced_file(self):
        lines = lambda prefix, n: "".join("%s%d\n" % (prefix, i) for i in range(1, n + 1)).encode()
        path = self.write("naplo.log", lines("", 200))
        t = self.start("naplo.log")
        t.wait_text("1/9. lap")
        t.send(b"G")
        t.wait_text("9/9. lap")
        t.wait_key_wait()
        open(path, "wb").close()  # copied away and truncated, as a log rotation does
        t.send(b"F")
        t.wait_text("A fájl rövidebb lett. Követés")
        self.assertTrue(t.row(25).startswith("1/1. lap"), t.row(25))
        self.assertIn("naplo.log  852  ", t.row(25), "the encoding stays beside the message")
        with open(path, "ab") as f:
            f.write(lines("new", 200))
        t.wait_for(lambda: t.row(25).startswith("9/9. lap") and t.row(1).rstrip() == "new193",
                   what="the new content followed from its start")
        t.send(b"x")
        t.wait_for(lambda: "Követés" not in t.row(25), what="following stopped")
        with open(path + ".new", "wb") as f:
            f.write(lines("r", 60))
        os.rename(path + ".new", path)  # another file under the name
        t.send(b"R")
        t.wait_text("Másik fájl lett a helyén.")
        self.assertTrue(t.row(25).startswith("3/3. lap"), t.row(25))
        self.assertEqual(t.row(1).rstrip(), "r49")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_read_error_in_the_run_makes_the_exit_code_2(self):
        # The file goes away while it is shown; reading it again fails, and the
        # lister ends with 2 however the screen looks when q is pressed.
        for after in (b"", b"1g"):
            with self.subTest(keys_after_the_error=after):
                path = self.write("eltunik.txt", b"one\n\x0c\ntwo\n")
                t = self.start("eltunik.txt")
                t.wait_text("1/2. lap")
                os.remove(path)
                t.send(b"R")
                t.wait_text("Olvasási hiba: 2")
                if after:
                    t.send(after)
                    t.wait_for(lambda: "Olvasási hiba" not in t.row(25), what="the message gone")
                t.send(b"q")
                self.assertEqual(t.wait_exit(), 2)

    def test_whole_road_from_topage(self):
        t = Terminal([os.path.join(BIN_DIR, "topage")], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_text("(Proba):")
        t.send(b"minta\r")
        t.wait_text('"minta.page"')
        t.send(b"\r")  # the wait after the conversion
        t.wait_text("Lapozott listázó program")
        t.send(b"\r")  # the wait before the lister
        t.wait_text("1/3. lap")
        t.send(PAGE_DOWN)
        t.wait_text("2/3. lap")
        t.send(b"q")
        t.wait_for(lambda: "2/3. lap" not in t.row(25), what="the lister ended")
        t.wait_key_wait("topage waiting for its last key")
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
