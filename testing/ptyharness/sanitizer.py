"""Whether a program under test was built with AddressSanitizer.

Such a program reserves terabytes of address space for its shadow memory
before main, so under a small `ulimit -v` it is the sanitizer's start that
fails (a segmentation fault with no word said), not the program's own
handling of memory running out; tests of that handling skip it.
"""


def built_with_address_sanitizer(path):
    with open(path, "rb") as program:
        return b"__asan_init" in program.read()
