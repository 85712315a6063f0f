"""The environment a program under test starts with, built from nothing, so
that a topage or Morvelin installed on the machine, or the settings of the
user who runs the tests, never change a result.
"""
import atexit
import os
import shutil
import tempfile

# The system tools that the tests' shell lines, stand-in programs and
# benchmarks run by name. PATH holds these and nothing else: never a program
# under test, which a test names by its path or puts on PATH itself.
TOOLS = ("sh", "env", "stty", "sleep", "seq", "cat", "cp", "mv", "xargs", "setsid", "setpriv", "mount", "unshare",
         "less", "strace", "grep", "wc")

# Where the system's tools are looked up.
SYSTEM_PATH = "/usr/bin:/bin"

_folder = None  # this test process's own: bin/ for TOOLS, home/, tmp/


def _own_folder():
    """Returns this process's folder, made at the first call and removed at its end."""
    global _folder
    if _folder is None:
        folder = tempfile.mkdtemp(prefix="ptyharness.")
        atexit.register(shutil.rmtree, folder, True)
        for name in ("bin", "home", "tmp"):
            os.mkdir(os.path.join(folder, name))
        for tool in TOOLS:
            found = shutil.which(tool, path=SYSTEM_PATH)
            if found:  # a missing tool fails the test that runs it, by its name
                os.symlink(found, os.path.join(folder, "bin", tool))
        _folder = folder
    return _folder


def tools_path():
    """Returns the folder of links to TOOLS, the whole of PATH unless a test sets its own."""
    return os.path.join(_own_folder(), "bin")


def child_environment(**settings):
    """Returns the environment of a program under test: PATH is tools_path(),
    HOME and TMPDIR are empty folders of this test process, the locale is
    C.UTF-8 through LANG (no LC_ variable), TERM is xterm-256color, and no
    COLUMNS or LINES: the size is the terminal's. Each of settings is set
    over these; one set to None is taken out."""
    folder = _own_folder()
    environment = {
        "PATH": tools_path(),
        "HOME": os.path.join(folder, "home"),
        "TMPDIR": os.path.join(folder, "tmp"),
        "LANG": "C.UTF-8",
        "TERM": "xterm-256color",
    }
    for name, value in settings.items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    return environment
