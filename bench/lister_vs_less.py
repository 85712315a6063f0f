"""Morvelin beside less on 1 GB files, both driven through a pseudo-terminal.

Usage: /usr/bin/python3 bench/lister_vs_less.py BUILD/bin/Morvelin [SIZE_MB]

Writes two files of SIZE_MB (1024 unless given) into $TMPDIR (or /tmp), runs
each measurement on both programs in the same run, prints a table, and
removes the files. It is not part of the test suite: it needs about 2 GB of
disk and a few minutes.

- first page: from the start of the process to its first full screen;
- End: from the End key (less: G) to the last page on screen, pressed as
  soon as the first page shows;
- search miss: from Enter after a search for a text that is nowhere to the
  message that says so;
- idle CPU: processor time used over IDLE_SECONDS with the last page shown;
- peak memory: the process's peak resident size after End.
"""
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "e2e"))
from terminal import Terminal  # noqa: E402

MORVELIN = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
SIZE = (int(sys.argv[2]) if len(sys.argv) > 2 else 1024) << 20
LESS = shutil.which("less")
DEADLINE = 600  # seconds for any one step of a 1 GB file
IDLE_SECONDS = 10
MISSING = b"zqxjzqxj"
LESS_PROMPT = "LESS ?eEND:MORE."  # "LESS END" at the end of the file, "LESS MORE" before it


def write_file(path, block):
    """Writes block over and over until the file holds SIZE bytes."""
    chunk = block * max(1, (1 << 22) // len(block))
    with open(path, "wb") as f:
        left = SIZE
        while left > 0:
            f.write(chunk[:left])
            left -= len(chunk)


def cpu_seconds(pid):
    """Processor time of pid so far, in nanosecond steps (schedstat), not clock ticks."""
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0]) / 1e9


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Program:
    """One program on one file: its command, the key for End, and the
    conditions on its bottom row that mark a full screen, the end and a miss."""

    def __init__(self, name, argv, ready, end_key, at_end, not_found, home_key):
        self.name, self.argv, self.ready, self.end_key = name, argv, ready, end_key
        self.at_end, self.not_found, self.home_key = at_end, not_found, home_key
        self.term = None
        self.folder = "/"  # where it runs: the file is named without a folder, so the status line holds it

    def bottom(self):
        return self.term.row(25)

    def wait(self, pattern):
        self.term.wait_for(lambda: re.search(pattern, self.bottom()) is not None, what=pattern, deadline=DEADLINE)

    def start(self):
        began = time.perf_counter()
        self.term = Terminal(self.argv, cwd=self.folder, env={"LESS": ""})
        self.term.child.delaybeforesend = None  # keys and the answer to a cursor query go at once
        self.wait(self.ready)
        return time.perf_counter() - began

    def timed(self, keys, pattern):
        began = time.perf_counter()
        self.term.send(keys)
        self.wait(pattern)
        return time.perf_counter() - began

    def idle_cpu_percent(self):
        before = cpu_seconds(self.term.child.pid)
        end = time.monotonic() + IDLE_SECONDS
        while time.monotonic() < end:
            self.term.pump()
        return 100 * (cpu_seconds(self.term.child.pid) - before) / IDLE_SECONDS

    def stop(self):
        self.term.send(b"q")
        self.term.wait_exit(deadline=DEADLINE)


def in_folder(path, program):
    """Has program run in path's folder."""
    program.folder = os.path.dirname(path)
    return program


def morvelin(path, pages):
    return in_folder(path, Program("Morvelin", [MORVELIN, os.path.basename(path)], r"^1/(\?|\d+)\. lap", b"\x1b[F", r"^%d/%d\. lap" % (pages, pages),
                   "Nem található", b"\x1b[H"))


def less(path):
    # The prompt is set, so that each full screen ends with a mark of our own.
    return in_folder(path, Program("less", [LESS, "-Ps" + LESS_PROMPT, os.path.basename(path)], r"^LESS (END|MORE)", b"G", r"^LESS END",
                   "Pattern not found", b"g"))


def measure(program):
    row = {"first page": program.start()}
    row["End"] = program.timed(program.end_key, program.at_end)
    row["peak MB"] = peak_rss_mb(program.term.child.pid)
    row["idle CPU %"] = program.idle_cpu_percent()
    program.term.send(program.home_key)
    program.wait(program.ready)
    row["search miss"] = program.timed(b"/" + MISSING + b"\r", program.not_found)
    program.stop()
    return row


def main():
    if not os.path.exists(MORVELIN):
        sys.exit(__doc__)
    folder = tempfile.mkdtemp(prefix="morvelin-bench-")
    try:
        files = []
        # A .page file as topage writes it: 20 lines of 58 bytes, then the form-feed line.
        page = b"".join(bytes([97 + i]) * 58 + b"\r\n" for i in range(20)) + b"\x0c\r\n"
        size = "%d MB" % (SIZE >> 20)
        files.append((size + " .page", os.path.join(folder, "big.page"), page))
        files.append((size + " form feeds", os.path.join(folder, "formfeeds.page"), b"\x0c\n"))
        results = []
        for title, path, block in files:
            write_file(path, block)
            pages = -(-SIZE // len(block))
            for program in (morvelin(path, pages), less(path) if LESS else None):
                if program is None:
                    continue
                # Warm the page cache the same way for both.
                with open(path, "rb") as f:
                    while f.read(1 << 24):
                        pass
                results.append((title, program.name, measure(program)))
            os.remove(path)
        columns = ["first page", "End", "search miss", "idle CPU %", "peak MB"]
        print("| file | program | first page (ms) | End (s) | search miss (s) | idle CPU (%) | peak memory (MB) |")
        print("|---|---|---|---|---|---|---|")
        for title, name, row in results:
            print("| %s | %s | %.1f | %.3f | %.3f | %.2f | %.0f |" % (
                title, name, row[columns[0]] * 1000, row[columns[1]], row[columns[2]], row[columns[3]], row[columns[4]]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
