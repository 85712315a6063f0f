"""Morvelin beside less and beside the shell tools on big files, all timed in
the same run; the programs are driven through a pseudo-terminal.

Usage: PYTHONPATH=testing /usr/bin/python3 bench/lister_vs_less.py [options] BUILD/bin/Morvelin

  --size MB     the size of each file (1024 unless given)
  --less        time less as well (minutes on 1 GB: its search takes 36-93 s)
  --rows TEXTS  only the rows whose name holds one of the texts (separated by ;)
  --repeat N    time each of Morvelin's rows and each anchor N times (3 unless
                given) and keep the least; less is timed once

Writes its files into $TMPDIR (or /tmp), at most two at a time, removes each
after its rows, and prints a table: every row has Morvelin's time, less's (when asked),
the shell tool's on the same file (the anchor) and the ratios, which are what
to read on a shared machine, where absolute times wander. The page cache is
warmed the same way before each program's turn.

- first page: from the program's start (its exec: the harness's fork before
  it, some 13 ms of copying this Python process, is the same for both
  programs and is left out) to its first full screen, the median of
  FIRST_PAGE_STARTS starts of each program, taken in turn (a start takes a
  few milliseconds, and the least of a few is luck on a shared machine);
  "own" is Morvelin's own part of it, from its execve to its write of that
  screen as strace sees them (the rest is the terminal's), and "processor"
  the processor time it had used when the screen showed (its count of the
  pages has begun by then);
- End: from the End key (less: G), pressed as soon as the first page shows,
  to the last page on screen. Morvelin's count of the pages begins with its
  first page, some milliseconds before the terminal shows it: End, count and
  go to page time only runs whose count was still going on by then, and
  show "-" when none was;
- count: from the first page to the page count on the status line (Morvelin
  counts the pages while no key comes; = shows the count);
- go to page: the number of the last page typed, then g, to that page on screen;
- search miss: from Enter after a search for a text that is nowhere to the
  message that says so; forward from the first page, backward (?) from the last;
- stop: q pressed 0.2 s into a walk, to the message that it was stopped;
- idle CPU: processor time used over IDLE_SECONDS once the count has ended;
- peak memory: the process's peak resident size at its end;
- each of Morvelin's other rows is the least of --repeat runs.

Python's garbage collector runs only between two runs, never by itself: its
pauses (0.1 to 1.2 s on a 2-core machine, at the same starts in every run of
the bench) fell into the times taken, of both programs alike.

less runs with -f (no question about a "binary" file of code page 852
bytes) and -i (small letters match any case, as Morvelin's do).

The anchors: grep -F -c of the exact search text for a search, wc -l for a
walk to the end. A file of one line (no line end) is held to the .page file
of the same size instead.
"""
import argparse
import gc
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from ptyharness.environment import child_environment
from ptyharness.terminal import Terminal

DEADLINE = 900  # seconds for any one step of a 1 GB file
IDLE_SECONDS = 5
FIRST_PAGE_STARTS = 20  # starts of each program for its first page
STOP_AFTER = 0.2  # seconds into a walk before q is pressed
LESS_PROMPT = "LESS ?eEND:MORE."  # "LESS END" at the end of the file, "LESS MORE" before it
BLOCK_PAGES = 3000  # pages of prose made before the block repeats

# Words of the prose, some with the accented letters of code page 852; none
# of them holds the searched texts.
WORDS = ("a az és hogy nem is meg de egy volt van már csak még ha mint azt el ki mert "
         "szép idő ház kert fa víz kő út nap év ember város falu erdő mező hegy folyó tó "
         "könyv levél írás olvasás tanár diák iskola óra perc hét hónap tavasz nyár ősz tél "
         "fűz tűz szűk bőr őz hű ül ügy öröm öt kör föld zöld gyümölcs fürdő műhely "
         "Budapest Szeged Pécs Győr Debrecen Éva Ödön Ákos Ürmös Ősz Úrhidai "
         "the and of to in that with for was his she had not but what were when").split()
EXACT = "Xilofonzörej"     # with a capital: matched exactly
SMALL = "xilofonzörej"     # in small letters, accented: matched in any case


def prose_block(encoding, paged):
    """Returns BLOCK_PAGES pages of prose in encoding: lines of at most 76
    bytes with CR LF, 20 to a page, and (paged) the form-feed line after each;
    without paged, one line of words with no line end at all."""
    rng = random.Random(22)
    lines = []
    for _ in range(BLOCK_PAGES):
        for _ in range(20):
            line = []
            while True:
                word = rng.choice(WORDS)
                if len(" ".join(line + [word]).encode(encoding)) > 76:
                    break
                line.append(word)
            lines.append(" ".join(line))
        if paged:
            lines.append("\f")
    if not paged:
        return (" ".join(lines) + " ").encode(encoding)
    return ("\r\n".join(lines) + "\r\n").encode(encoding)


def write_file(path, block, size):
    """Writes block over and over until the file holds size bytes, and waits
    until the disk has it: the system's writing back of a gigabyte just
    written went on during the first rows timed."""
    chunk = block * max(1, (1 << 22) // len(block))
    with open(path, "wb") as f:
        left = size
        while left > 0:
            f.write(chunk[:left])
            left -= len(chunk)
        f.flush()
        os.fsync(f.fileno())


def warm(path):
    """Reads path through, so that the page cache holds it, then collects
    Python's garbage, so that no collection falls into the time taken next."""
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass
    gc.collect()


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


def tool_seconds(argv):
    """Runs a shell tool with the C locale; returns its time."""
    began = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, env=child_environment(LC_ALL="C"), check=False)
    return time.perf_counter() - began


class Program:
    """One program on one file: its command, its keys, and the conditions on
    its bottom row that mark a full screen, the end and a miss."""

    def __init__(self, name, argv, folder, ready, end_key, at_end, not_found, home_key, stopped):
        self.name, self.argv, self.folder, self.ready = name, argv, folder, ready
        self.end_key, self.at_end, self.not_found, self.home_key, self.stopped = end_key, at_end, not_found, home_key, stopped
        self.term = None
        self.own = 0.0  # processor time at the first full screen
        self.peak = float("nan")

    def bottom(self):
        return self.term.row(25)

    def wait(self, pattern):
        self.term.wait_for(lambda: re.search(pattern, self.bottom()) is not None, what=pattern, deadline=DEADLINE)

    def start(self):
        """Starts the program; returns the time from its exec (the spawn
        returns once it has happened) to its first full screen."""
        self.term = Terminal(self.argv, cwd=self.folder)
        began = time.perf_counter()
        self.term.child.delaybeforesend = None  # keys and the answer to a cursor query go at once
        self.wait(self.ready)
        took = time.perf_counter() - began
        self.own = cpu_seconds(self.term.child.pid)
        return took

    def still_counting(self):
        """True when the pages were still being counted as the first page
        showed: the output already written is read first, since the count may
        have ended in it."""
        self.term.sync()
        return re.search(COUNTING, self.bottom()) is not None

    def timed(self, keys, pattern):
        began = time.perf_counter()
        self.term.send(keys)
        self.wait(pattern)
        return time.perf_counter() - began

    def stop_walk(self, done):
        """Presses q STOP_AFTER seconds into a walk; returns the time to the
        message that it stopped, or None when the walk had ended by then."""
        until = time.monotonic() + STOP_AFTER
        while time.monotonic() < until:
            self.term.pump(until - time.monotonic())
        if re.search(done, self.bottom()) is not None:
            self.stop()
            return None
        took = self.timed(b"q", self.stopped)
        self.stop()
        return took

    def idle_cpu_percent(self):
        before = cpu_seconds(self.term.child.pid)
        end = time.monotonic() + IDLE_SECONDS
        while time.monotonic() < end:
            self.term.pump()
        return 100 * (cpu_seconds(self.term.child.pid) - before) / IDLE_SECONDS

    def stop(self):
        self.peak = peak_rss_mb(self.term.child.pid)
        self.term.send(b"q")
        self.term.wait_exit(deadline=DEADLINE)


def morvelin(binary, path, pages):
    last = r"^%d/%d\. lap" % (pages, pages)
    return Program("Morvelin", [binary, os.path.basename(path)], os.path.dirname(path), r"^1/(\?|\d+)\. lap",
                   b"\x1b[F", last, "Nem található", b"\x1b[H", "Megszakítva")


def less(path):
    # The prompt is set, so that each full screen ends with a mark of our own.
    return Program("less", [shutil.which("less"), "-f", "-i", "-Ps" + LESS_PROMPT, os.path.basename(path)], os.path.dirname(path),
                   r"^LESS (END|MORE)", b"G", r"^LESS END", "Pattern not found", b"g", r"^LESS ")


class Table:
    def __init__(self, wanted):
        self.rows = []
        self.wanted = wanted

    def want(self, name):
        return not self.wanted or any(w in name for w in self.wanted)

    def add(self, name, mine, theirs=None, anchor=None, anchor_name="", goal=""):
        self.rows.append((name, mine, theirs, anchor, anchor_name, goal))
        print("  %s: Morvelin %s s%s%s" % (name, "-" if mine is None else "%.3f" % mine, "" if theirs is None else ", less %.3f s" % theirs,
                                                "" if anchor is None else ", %s %.3f s" % (anchor_name, anchor)),
              file=sys.stderr, flush=True)

    def print(self):
        def cell(x, fmt="%.3f"):
            return "-" if x is None else fmt % x
        print("| row | Morvelin (s) | less (s) | anchor | anchor (s) | Morvelin/anchor | Morvelin/less | goal |")
        print("|---|---|---|---|---|---|---|---|")
        for name, mine, theirs, anchor, anchor_name, goal in self.rows:
            print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
                name, cell(mine), cell(theirs), anchor_name or "-", cell(anchor),
                cell(mine / anchor if anchor and mine else None, "%.2f"),
                cell(mine / theirs if theirs and mine else None, "%.2f"), goal))


COUNTING = r"^1/\?\. lap"  # the first page shown while the pages are still being counted
FRAME_MARK = ". lap"  # the status line's place ("1/17. lap") comes with the first whole screen


def own_first_page(binary, path, pages):
    """Morvelin's own time to its first screen, told from the terminal's: the
    time from its execve to its first write of a whole screen, as strace sees
    them (stopping it at those two system calls only)."""
    log = path + ".strace"
    m = morvelin(binary, path, pages)
    m.argv = ["strace", "-f", "--seccomp-bpf", "-ttt", "-s", "65536", "-e", "trace=execve,write", "-o", log] + m.argv
    warm(path)
    m.start()
    m.stop()
    began = shown = None
    with open(log) as f:
        for line in f:
            call = re.match(r"^\d+\s+(\d+\.\d+) (execve|write)\((\d*)(.*)= (\d+)$", line.strip())
            if call is None:
                continue
            at = float(call.group(1))
            if call.group(2) == "execve" and began is None:
                began = at
            elif call.group(2) == "write" and call.group(3) == "1" and FRAME_MARK in call.group(4):
                shown = at
                break
    os.remove(log)
    return None if began is None or shown is None else shown - began


def least(times):
    """The least of times that are not None (the times of a shared machine
    only ever come out longer than they are); None when there is none."""
    timed = [t for t in times if t is not None]
    return min(timed) if timed else None


def best(args, action):
    """The least of args.repeat runs of action; a run that could not be timed
    returns None."""
    return least(action() for _ in range(args.repeat))


def tool_best(args, argv):
    return best(args, lambda: tool_seconds(argv))


def search_keys(text, backward):
    """The keys of a search for text: all but Enter, with what shows once
    they are taken, and Enter, which is timed."""
    return ((b"?" if backward else b"/") + text.encode(), re.escape(text)), b"\r"


def morvelin_run(args, path, pages, keys, done, before=(), counting=False):
    """Starts Morvelin on path, presses each of before's keys and waits for
    what they show, then times keys to the bottom row that matches done.
    With counting, a run whose count of the pages had ended by the time the
    first page showed times nothing: its time is None."""
    m = morvelin(args.morvelin, path, pages)
    warm(path)
    m.start()
    if counting and not m.still_counting():
        m.stop()
        return None, m
    for step in before:
        m.timed(*step)
    took = m.timed(keys, done)
    m.stop()
    return took, m


def morvelin_best(args, path, pages, keys, done, before=(), counting=False):
    return best(args, lambda: morvelin_run(args, path, pages, keys, done, before, counting)[0])


def less_run(path, keys, done, before=()):
    p = less(path)
    warm(path)
    p.start()
    for step in before:
        p.timed(*step)
    took = p.timed(keys, done)
    p.stop()
    return took


def first_page_rows(table, args, title, path, pages):
    """First page of each program on path, and Morvelin's idle CPU and memory."""
    if not table.want("first page, " + title):
        return

    def start(program):
        warm(path)
        took = program.start()
        program.stop()
        return took

    mine, theirs = [], []
    for _ in range(FIRST_PAGE_STARTS):
        mine.append(start(morvelin(args.morvelin, path, pages)))
        if args.less:
            theirs.append(start(less(path)))
    m = morvelin(args.morvelin, path, pages)
    warm(path)
    m.start()
    m.wait(r"^1/%d\. lap" % pages)  # the idle count has ended
    m.idle = m.idle_cpu_percent()
    m.stop()
    own = best(args, lambda: own_first_page(args.morvelin, path, pages)) if shutil.which("strace") else None
    table.add("first page, %s (own: %s ms, processor %.1f ms; idle CPU %.2f %%; peak %.0f MB)" % (
        title, "-" if own is None else "%.1f" % (own * 1000), m.own * 1000, m.idle, m.peak),
        statistics.median(mine), statistics.median(theirs) if theirs else None,
        goal="<= less, own < 0.020 s, idle < 0.1 %, < 16 MB")


def walk_rows(table, args, title, path, pages, wc):
    """End, the page count, going to the last page by number, and stopping a walk."""
    at_end = r"^%d/%d\. lap" % (pages, pages)
    name = "End, " + title
    if table.want(name):
        runs = [morvelin_run(args, path, pages, b"\x1b[F", at_end, counting=True) for _ in range(args.repeat)]
        mine = least(took for took, _ in runs)
        m = next(m for took, m in runs if took == mine)
        theirs = less_run(path, b"G", r"^LESS END") if args.less else None
        # Form-feed lines only are the most pages a file of this size can hold.
        goal = "<= 8x wc -l, <= 1 s" if "form-feed" in title else "< 0.1 s"
        table.add(name + " (peak %.0f MB)" % m.peak, mine, theirs, wc, "wc -l", goal)
    name = "count (=), " + title
    if table.want(name):
        def count():
            m = morvelin(args.morvelin, path, pages)
            warm(path)
            m.start()
            if not m.still_counting():
                m.stop()
                return None
            began = time.perf_counter()
            m.wait(at_end.replace(r"^%d/" % pages, r"^1/"))
            took = time.perf_counter() - began
            m.stop()
            return took
        table.add(name, best(args, count), None, wc, "wc -l", "<= End")
    name = "go to page by number, " + title
    if table.want(name):
        table.add(name, morvelin_best(args, path, pages, b"%dg" % pages, at_end, counting=True), None, wc, "wc -l", "<= End")
    name = "stop End with q, " + title
    if table.want(name):
        m = morvelin(args.morvelin, path, pages)
        warm(path)
        m.start()
        m.term.send(m.end_key)
        table.add(name, m.stop_walk(m.at_end), None, goal="< 0.1 s")


def search_rows(table, args, title, path, pages, grep):
    """Search misses: exact and smart case, forwards from the first page and
    backwards from the last."""
    at_end = r"^%d/%d\. lap" % (pages, pages)
    for text, case in ((EXACT, "exact"), (SMALL, "smart case")):
        for backward in (False, True):
            name = "search miss %s %s, %s" % (case, "backward" if backward else "forward", title)
            if not table.want(name):
                continue
            typed, enter = search_keys(text, backward)
            before = ((b"\x1b[F", at_end), typed) if backward else (typed,)
            mine = morvelin_best(args, path, pages, enter, "Nem található", before)
            theirs = less_run(path, enter, "Pattern not found", (typed,)) if args.less and not backward else None
            table.add(name, mine, theirs, grep, "grep -F -c", "<= 2x grep -F -c")
    name = "stop search with q, " + title
    if table.want(name):
        m = morvelin(args.morvelin, path, pages)
        warm(path)
        m.start()
        m.term.send(b"/" + SMALL.encode() + b"\r")
        table.add(name, m.stop_walk(m.not_found), None, goal="< 0.1 s")


def one_line_rows(table, args, mb, page_path, page_pages, path, pages):
    """End and a search miss on a file of one line, each beside the same on
    the .page file of the same size, taken in turns."""
    title = "%s in one line" % mb
    typed, enter = search_keys(EXACT, False)
    for name, before, keys, done in (("End, ", (), b"\x1b[F", "at end"),
                                     ("search miss exact forward, ", (typed,), enter, "Nem található")):
        name += title
        if not table.want(name):
            continue
        times = {True: [], False: []}
        for _ in range(args.repeat):
            for which in (True, False):
                p, n = (path, pages) if which else (page_path, page_pages)
                at_end = done == "at end"
                times[which].append(morvelin_run(args, p, n, keys, r"^%d/%d\. lap" % (n, n) if at_end else done, before,
                                                 counting=at_end)[0])
        table.add(name, least(times[True]), None, least(times[False]), "the same on the .page", "<= 2x .page")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("morvelin")
    parser.add_argument("--size", type=int, default=1024)
    parser.add_argument("--less", action="store_true")
    parser.add_argument("--rows", default="")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    gc.disable()  # warm() collects
    args.morvelin = os.path.abspath(args.morvelin)
    if not os.path.exists(args.morvelin):
        sys.exit(__doc__)
    if args.less and shutil.which("less") is None:
        sys.exit("less is not installed")
    size = args.size << 20
    table = Table([w for w in args.rows.split(";") if w])
    folder = tempfile.mkdtemp(prefix="morvelin-bench-")
    mb = "%d MB" % args.size
    try:
        kept = None
        for encoding, label in (("cp852", "852"), ("utf-8", "UTF-8")):
            title = "%s .page (%s)" % (mb, label)
            path = os.path.join(folder, "prose-%s.page" % label)
            write_file(path, prose_block(encoding, True), size)
            # The last page may be cut short; count the pages as Morvelin does.
            with open(path, "rb") as f:
                data = f.read()
            pages = data.count(b"\r\n\f\r\n") + (0 if data.endswith(b"\f\r\n") else 1)
            del data
            warm(path)
            wc = tool_best(args, ["wc", "-l", path])
            grep = tool_best(args, ["grep", "-F", "-c", EXACT.encode(encoding), path])
            if label == "852":
                first_page_rows(table, args, title, path, pages)
                walk_rows(table, args, title, path, pages, wc)
            search_rows(table, args, title, path, pages, grep)
            if label == "852":
                kept = (path, pages)
            else:
                os.remove(path)

        title = "%s form-feed lines only" % mb
        path = os.path.join(folder, "formfeeds.page")
        write_file(path, b"\f\r\n", size)
        pages = -(-size // 3)
        warm(path)
        wc = tool_best(args, ["wc", "-l", path])
        first_page_rows(table, args, title, path, pages)
        walk_rows(table, args, title, path, pages, wc)
        os.remove(path)

        path = os.path.join(folder, "oneline.txt")
        write_file(path, prose_block("cp852", False), size)
        one_line_rows(table, args, mb, kept[0], kept[1], path, -(-size // (1 << 20)))  # cut every MB
        os.remove(path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    table.print()


if __name__ == "__main__":
    main()
