#!/bin/sh
# Usage: tools/test_windows.sh [build folder, default build-win]
# Cross-compiles topage.exe, Morvelin.exe and the tests with mingw-w64 and runs
# the tests under Wine. Wine gets a fresh prefix and TMPDIR inside the build
# folder, no display, and a persistent server that is started (and the prefix
# booted) before ctest, so that Wine's background services never hold ctest's
# output open. Tests that need a console run in detached tmux sessions of
# 80 x 25 (tools/in_tmux.sh). Every Wine step is bounded in time; the server is
# stopped before the prefix is removed, on every way out.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-win}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=$(nproc)

for tool in x86_64-w64-mingw32-g++-posix wine wineserver wineboot tmux timeout cmake ctest; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test_windows.sh: $tool is missing (Debian packages: g++-mingw-w64-x86-64 wine tmux)" >&2
    exit 1
  fi
done

wine_dir="$build/wine"
export WINEPREFIX="$wine_dir/prefix"
export TMPDIR="$wine_dir/tmp"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

# stop_wine ends the Wine server of the prefix and every Wine program on it.
stop_wine() {
  if [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    timeout 30 wineserver -w >/dev/null 2>&1 || true
  fi
}

# fresh_wine replaces the prefix with a new one, started and booted. A plain
# wineboot sets the new prefix up once; "wineboot -i" on it left a second
# service manager behind, and Wine's services then restarted every 10 s or so,
# holding up programs that started meanwhile.
fresh_wine() {
  stop_wine
  rm -rf "$wine_dir"
  mkdir -p "$WINEPREFIX" "$TMPDIR"
  wineserver -p </dev/null >"$wine_dir/wineserver.log" 2>&1
  if ! timeout 300 wineboot </dev/null >"$wine_dir/wineboot.log" 2>&1; then
    echo "test_windows.sh: wineboot failed:" >&2
    cat "$wine_dir/wineboot.log" >&2
    return 1
  fi
}

finish() {
  status=$?
  stop_wine
  rm -rf "$wine_dir"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# The end-to-end road compares its .page files with those of the Linux build.
if [ -x "$root/build/bin/topage" ]; then
  export TOPAGE_LINUX_BIN_DIR="$root/build/bin"
fi

# A build may have run Wine: the tests start on a server and prefix of their own.
fresh_wine
if ! timeout 1800 ctest --test-dir "$build" --output-on-failure -j "$jobs"; then
  # Wine is quiet in the run (WINEDEBUG=-all): a program it could not start
  # ends with no word. Its server's log, and the failed tests run again one
  # by one with Wine's errors and its loading of programs shown, tell more.
  # The run fails whatever they show.
  echo "test_windows.sh: the Wine server's log:" >&2
  cat "$wine_dir/wineserver.log" >&2
  echo "test_windows.sh: the failed tests again, with Wine's messages:" >&2
  WINEDEBUG=err+all,+loaddll,+process timeout 900 \
    ctest --test-dir "$build" --rerun-failed --output-on-failure -j 1 || true
  exit 1
fi
