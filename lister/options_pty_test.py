"""Morvelin's colours, -R, -S and its binary question in a pseudo-terminal
(pexpect + pyte), as a user meets them.

Usage: options_pty_test.py MORVELIN
"""
import gzip
import os
import shutil
import sys
import tempfile
import unittest

from ptyharness.terminal import Terminal

MORVELIN = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else ""
RIGHT, LEFT = b"\x1b[C", b"\x1b[D"
ENV = {"LC_ALL": "C.UTF-8", "HOME": "/nonexistent"}

# Coloured text with every other kind of escape mixed in: OSC (a title), DCS,
# a C1 CSI in UTF-8, cursor moves, a clear, leaving the alternate screen,
# hiding the cursor, and a full reset.
COLOURED = (b"\x1b[31mred\x1b[0m plain \x1b[1;44mbold\n"
            b"next\n"
            b"\x1b[32mA\x1b]2;title\x07B\x1bP1$r\x1b\\C\xc2\x9b31mD\x1b[5;5HE\x1b[2JF\x1b[?1049lG\x1b[?25lH\x1bcI\n"
            b"\x1b[38;5;208mo\x1b[38;2;0;0;255mb\x1b[7mr\n")


class Options(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="morvelin-options-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def start(self, *args, cols=80, rows=25):
        t = Terminal([MORVELIN, *args], cwd=self.dir, cols=cols, rows=rows, env=ENV)
        self.addCleanup(t.close)
        return t

    def colours(self, t, y, x0, x1):
        return [(t.cell(x, y).fg, t.cell(x, y).bg) for x in range(x0, x1 + 1)]

    def test_page_text_is_in_the_terminals_own_colours(self):
        self.write("plain.page", b"one two\r\n\f\r\nthree\r\n")
        t = self.start("plain.page")
        t.wait_text("1/2. lap")
        for y in (1, 2, 24):
            self.assertEqual(set(self.colours(t, y, 1, 80)), {("default", "default")}, "row %d" % y)
        self.assertEqual((t.cell(1, 25).fg, t.cell(1, 25).bg), ("black", "white"))
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_with_r_colour_escapes_are_colours_and_nothing_else_acts(self):
        self.write("coloured.txt", COLOURED)
        t = self.start("-R", "coloured.txt")
        t.wait_text("1/1. lap")
        t.send(b" ")  # the next screen: everything the first one sent has been read
        t.wait_text("Ez az utolsó lap.")
        self.assertEqual(t.row(1).rstrip(), "red plain bold")
        self.assertEqual(self.colours(t, 1, 1, 3), [("red", "default")] * 3)
        self.assertEqual(self.colours(t, 1, 4, 10), [("default", "default")] * 7)
        self.assertEqual(self.colours(t, 1, 11, 14), [("default", "blue")] * 4)
        self.assertTrue(t.cell(11, 1).bold)
        self.assertEqual(self.colours(t, 1, 15, 80), [("default", "default")] * 66, "the colour ends with its line")
        self.assertEqual(set(self.colours(t, 2, 1, 80)), {("default", "default")})
        self.assertEqual(t.row(3).rstrip(), "A←]2;title•B←P1$r←\\C\ufffd31mD←[5;5HE←[2JF←[?1049lG←[?25lH←cI")
        self.assertEqual(set(self.colours(t, 3, 1, 49)), {("green", "default")})
        self.assertEqual(t.cell(1, 4).fg, "ff8700")
        self.assertEqual(t.cell(2, 4).fg, "0000ff")
        self.assertTrue(t.cell(3, 4).reverse)
        # Nothing of the file reached the terminal as a control.
        self.assertEqual(t.screen.title, "")
        self.assertTrue(t.screen.alternate)
        for escape in (b"\x1b]", b"\x1bP", b"\x9b", b"\x1b[5;5H", b"\x1b[?1049l", b"\x1bc"):
            self.assertNotIn(escape, t.raw)
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_without_r_colour_escapes_stay_glyphs(self):
        self.write("coloured.txt", COLOURED)
        t = self.start("coloured.txt")
        t.wait_text("1/1. lap")
        self.assertEqual(t.row(1).rstrip(), "←[31mred←[0m plain ←[1;44mbold")
        self.assertEqual(set(self.colours(t, 1, 1, 80)), {("default", "default")})
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_with_s_long_lines_are_cut_and_scroll_sideways(self):
        digits = "".join(str(i % 10) for i in range(200))
        self.write("wide.txt", (digits + "\nshort\n").encode())
        t = self.start("-S", "wide.txt", cols=60, rows=10)
        t.wait_text("oszlop 1 ")
        self.assertEqual(t.row(1), digits[:60])
        self.assertEqual(t.row(2).rstrip(), "short")
        t.send(RIGHT)
        t.wait_text("oszlop 31 ")
        self.assertEqual(t.row(1), digits[30:90])
        self.assertEqual(t.row(2).rstrip(), "")
        t.send(RIGHT * 10)
        t.wait_text("oszlop 171 ")  # 200 columns: no further than the last half screen
        self.assertEqual(t.row(1).rstrip(), digits[170:])
        t.send(LEFT)
        t.wait_text("oszlop 141 ")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_gzip_file_is_asked_about_and_n_ends(self):
        self.write("notes.gz", gzip.compress(b"hello\n" * 100))
        self.write("notes.page", "árvíztűrő\r\n\f\r\ntükörfúrógép\r\n".encode("cp852"))
        t = self.start("notes.gz")
        t.wait_text('"notes.gz" bináris fájl lehet. Mutassam? (n, q: nem)')
        self.assertTrue(all(t.row(y).strip() == "" for y in range(1, 25)))
        t.send(b"n")
        self.assertEqual(t.wait_exit(), 2, "nothing was shown")
        t = self.start("notes.gz", "notes.page")
        t.wait_text("bináris fájl lehet")
        t.send(b" ")
        t.wait_text("1/1. lap  (1/2. fájl)")
        t.send(b":n")
        t.wait_text("árvíztűrő")
        t.send(b"q")
        self.assertEqual(t.wait_exit(), 0)

    def test_refusing_goes_on_to_a_file_not_yet_refused_and_ends_when_none_is_left(self):
        self.write("prog", b"\x7fELF\x02\x01\x01" + bytes(600))
        self.write("notes.gz", gzip.compress(b"hello\n" * 100))
        self.write("text", b"plain words\n")
        asked = '"%s" bináris fájl lehet'
        cases = (  # the files, then what shows and the key sent to it, then the exit code
            (("prog", "notes.gz"), ((asked % "prog", b"n"), (asked % "notes.gz", b"n")), 2),
            (("prog", "notes.gz", "text"), ((asked % "prog", b"q"), (asked % "notes.gz", b"n"),
                                            ("plain words", b"q")), 0),
            (("text", "prog", "notes.gz"), (("plain words", b":n"), (asked % "prog", b"n"),
                                            ("plain words", b"q")), 0),
        )
        for names, steps, code in cases:
            with self.subTest(names=names):
                t = self.start(*names)
                for text, key in steps:
                    t.wait_text(text)
                    t.send(key)
                self.assertEqual(t.wait_exit(), code)


if __name__ == "__main__":
    unittest.main()
