"""Morvelin in a pseudo-terminal (pexpect + pyte) and through pipes.

Usage: lister_pty_test.py MORVELIN BIN_DIR
The .page files are made by topage from BIN_DIR, as the user would make them.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "e2e"))
from terminal import Terminal  # noqa: E402
from waiting import DEADLINE  # noqa: E402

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
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE, check=True)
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

    def start(self, *args, cols=80, rows=25):
        t = Terminal([MORVELIN, *args], cwd=self.dir, cols=cols, rows=rows)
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
        self.assertIn("Esc: kilépés", status)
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
        t.send(b"\x1b")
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
        r = subprocess.run([MORVELIN, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, data)
        self.assertEqual(r.stderr, b"")
        with open(self.page, "rb") as f:
            page = f.read()
        r = subprocess.run([MORVELIN, self.page, path], stdout=subprocess.PIPE, timeout=DEADLINE)
        self.assertEqual(r.stdout, page + data)

    def test_usage_and_missing_files_end_with_2(self):
        r = subprocess.run([MORVELIN], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE)
        self.assertEqual((r.returncode, r.stdout), (2, b""))
        self.assertEqual(r.stderr, b"Haszn\xa0lat: Morvelin F\xb5JL [F\xb5JL...]\n")
        r = subprocess.run([MORVELIN, "nincs.page", self.page], cwd=self.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=DEADLINE)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, b"Morvelin: nincs.page: a f\xa0jl nem nyithat\xa2 meg (nincs ilyen f\xa0jl)\n")
        with open(self.page, "rb") as f:
            self.assertEqual(r.stdout, f.read(), "the files that open are still copied")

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
