#!/bin/sh
# Usage: tools/test_installed.sh [build folder, default build]
# Runs the end-to-end tests of a build again with the project's own Debian
# package installed, so that a topage or Morvelin in /usr/bin is seen to
# change no result. The package is made by cpack from the build, as the
# packaging tests make it, installed with dpkg -i, and removed again on every
# way out: the machine is left as it was. Needs root and dpkg (Debian). A
# topage package installed before is used as it is and left in place.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)

fail() {
  echo "test_installed.sh: $*" >&2
  exit 1
}

[ "$(id -u)" = 0 ] || fail "installing the package needs root"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is no configured build folder"

work=$(mktemp -d "${TMPDIR:-/tmp}/topage_installed.XXXXXX")
installed_here=no
cleanup() {
  if [ "$installed_here" = yes ]; then
    dpkg -r topage >"$work/remove.log" 2>&1 ||
      { cat "$work/remove.log" >&2; echo "test_installed.sh: dpkg -r topage failed" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if dpkg-query -W -f='${Status}' topage 2>/dev/null | grep -q "install ok installed"; then
  echo "topage is installed already: the tests run with that package, which stays"
else
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  set -- "$work"/package/topage_*.deb
  [ -f "$1" ] || fail "cpack made no .deb"
  installed_here=yes
  dpkg -i "$1" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
fi
for program in topage Morvelin; do
  [ -x "/usr/bin/$program" ] || fail "the package put no /usr/bin/$program"
done
echo "the end-to-end tests with $(dpkg-query -W -f='${Package} ${Version}' topage) installed in /usr/bin"

ctest --test-dir "$build" --output-on-failure -j "$jobs" -L e2e
