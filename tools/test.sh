#!/bin/sh
# Installs what is missing (Debian, as root), builds, and runs every test:
# the unit and end-to-end tests, the end-to-end tests again with the project's
# own package installed (as root), the tests again under ASan/UBSan, the
# fuzzer, and the Windows build under Wine.
set -eu
cd "$(dirname "$0")/.."
. tools/common.sh

install_missing $TEST_PACKAGES
jobs=$(nproc)

step "build and test (release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOPAGE_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

step "end-to-end tests with the package installed"
if [ "$(id -u)" = 0 ]; then
  tools/test_installed.sh build
else
  echo "skipped: installing the package needs root"
fi

step "build and test (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOPAGE_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

for extra in tools/fuzz.sh tools/test_windows.sh; do
  if [ -x "$extra" ]; then
    step "$extra"
    "$extra"
  fi
done
step "all tests passed"
