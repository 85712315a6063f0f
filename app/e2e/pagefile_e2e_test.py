"""The paged file on disk when topage is ended while it writes: a page
written in place (one with other hard links) killed at random points, and a
page written under a temporary name where the system cannot make a file
without a name.

Usage: pagefile_e2e_test.py BIN_DIR [unittest arguments]
"""
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from ptyharness.environment import child_environment
from ptyharness.folder_files import FolderFiles
from ptyharness.waiting import DEADLINE, wait_until

BIN_DIR = None

# A source of some megabytes, so that each step of the write takes a while,
# and an old page of another size, so that half of either shows.
SOURCE = b"".join(b"new line %d of the source, words enough to wrap\n" % i for i in range(120000))
OLD_PAGE = b"".join(b"old page line %d\r\n" % i for i in range(150000))
ROUNDS = 50


def no_busy_step():
    """A wait's step that looks again at once: the moments waited for are short."""
    return True


class PageFiles(FolderFiles, unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="topage_pagefile.")
        self.program = os.path.join(BIN_DIR, "topage")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, argv):
        """Starts argv in the test's folder, with no input or output to wait on."""
        return subprocess.Popen(argv, cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=child_environment())

    def new_page(self):
        """Returns the page that topage makes of SOURCE, made in a folder of its own."""
        folder = tempfile.mkdtemp(prefix="topage_pagefile_new.")
        try:
            with open(os.path.join(folder, "src"), "wb") as f:
                f.write(SOURCE)
            subprocess.run([self.program, "src"], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           timeout=DEADLINE, env=child_environment(), check=True)
            with open(os.path.join(folder, "src.page"), "rb") as f:
                return f.read()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_a_page_written_in_place_and_killed_anywhere_is_old_or_new_whole(self):
        new = self.new_page()
        self.put("src", SOURCE)
        stages = ("at once", "copy made", "copy made, a while after", "page changing", "copy gone")
        seen = dict.fromkeys(stages, 0)
        copies_left = 0
        chance = random.Random(34)
        for round_number in range(ROUNDS):
            with self.subTest(round=round_number):
                for name in ("src.page", "keep", "src.page~"):
                    if os.path.lexists(self.path(name)):
                        os.remove(self.path(name))
                self.put("src.page", OLD_PAGE)
                os.chmod(self.path("src.page"), 0o640)
                os.link(self.path("src.page"), self.path("keep"))  # another link: written in place
                stage = chance.choice(stages)
                process = self.start([self.program, "src"])
                copy_made = []

                def reached():
                    if process.poll() is not None:
                        return True
                    if os.path.exists(self.path("src.page~")):
                        copy_made.append(True)
                    if stage == "at once":
                        return True
                    if stage.startswith("copy made"):
                        return bool(copy_made)
                    if stage == "page changing":
                        with open(self.path("keep"), "rb") as f:
                            return f.read(len(b"old page")) != b"old page"
                    return bool(copy_made) and not os.path.exists(self.path("src.page~"))

                wait_until(reached, "the stage %s" % stage, step=no_busy_step)
                if stage == "copy made, a while after":
                    for _ in range(chance.randrange(200)):
                        os.stat(self.path("keep"))
                if process.poll() is None:
                    seen[stage] += 1
                process.kill()
                process.wait(timeout=DEADLINE)
                page = self.read("src.page")
                names = sorted(os.listdir(self.dir))
                self.assertTrue(set(names) <= {"src", "src.page", "src.page~", "keep"}, names)
                self.assertEqual(os.stat(self.path("keep")).st_ino, os.stat(self.path("src.page")).st_ino)
                if "src.page~" in names:
                    copies_left += 1
                    copy = self.path("src.page~")
                    self.assertFalse(os.path.islink(copy))
                    self.assertEqual(stat.S_IMODE(os.stat(copy).st_mode) & ~0o640, 0, "more rights than the page")
                    self.assertTrue(page in (new, OLD_PAGE) or self.read("src.page~") == OLD_PAGE,
                                    "neither page is whole (stage %s)" % stage)
                else:
                    self.assertIn(page, (new, OLD_PAGE), "half a page (stage %s)" % stage)
        print("\nkilled while running, by stage: %s; the copy left %d times" % (seen, copies_left), file=sys.stderr)

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "needs root to hide /proc")
    def test_a_temporary_page_goes_when_the_program_is_interrupted(self):
        # Without /proc/self/fd a file without a name cannot be given one, so
        # the new page is written under a temporary name beside the old one.
        probe = subprocess.run(["unshare", "-m", "sh", "-c", "mount -t tmpfs none /proc"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no mount namespace here: %s" % probe.stderr.decode(errors="replace"))
        self.put("src", SOURCE * 8)
        self.put("src.page", b"old page\r\n")
        temporary = re.compile(r"^src\.page\.[A-Za-z0-9]{5}$")
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                process = self.start(["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0" src',
                                      self.program])
                wait_until(lambda: process.poll() is not None or any(map(temporary.match, os.listdir(self.dir))),
                           "the temporary page")
                self.assertIsNone(process.poll(), "ended before its temporary page was seen")
                process.send_signal(sig)
                process.wait(timeout=DEADLINE)
                self.assertEqual(process.returncode, -sig)
                self.assertEqual(sorted(os.listdir(self.dir)), ["src", "src.page"])
                self.assertEqual(self.read("src.page"), b"old page\r\n")


if __name__ == "__main__":
    BIN_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
