#!/bin/sh
# Usage: install_test.sh install CMAKE BUILD_DIR SOURCE_DIR
#        install_test.sh deb CPACK BUILD_DIR SOURCE_DIR
#        install_test.sh lintian CPACK BUILD_DIR SOURCE_DIR
# install: installs the build, stripped, into a fresh prefix (whose name
#          holds a blank).
# deb:     makes the Debian package with cpack, installs it with dpkg into a
#          folder of its own (its own package database), and removes it again.
# Either way the installed programs run through pipes from a folder of their
# own, with no other Morvelin on PATH: topage must find the lister beside
# itself, every file must be where the install puts it, and the programs
# must be stripped.
# lintian: makes the Debian package and has lintian check it: no error and no
#          warning may be reported (the other tags are shown).
set -eu
mode=$1
tool=$2
build=$3
source=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/topage_install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install_test: $*" >&2
  exit 1
}

# check_installed checks the files under prefix and runs its programs.
check_installed() {
  prefix=$1
  for f in bin/topage bin/Morvelin share/man/man1/topage.1.gz share/man/man1/Morvelin.1.gz \
           share/doc/topage/README.md share/doc/topage/sample/Proba share/doc/topage/changelog.gz \
           share/doc/topage/copyright; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
  done
  for f in bin/topage bin/Morvelin; do
    [ -x "$prefix/$f" ] || fail "$f is not executable"
    # A stripped program has no symbol table and no debugging sections.
    ! LC_ALL=C readelf -S "$prefix/$f" | grep -Eq '[.](symtab|debug_info)' || fail "$f is not stripped"
  done
  for page in topage Morvelin; do
    gzip -dc "$prefix/share/man/man1/$page.1.gz" | cmp - "$source/doc/$page.1" || fail "the installed $page.1.gz differs"
  done
  gzip -dc "$prefix/share/doc/topage/changelog.gz" | cmp - "$source/doc/changelog" || fail "the installed changelog differs"
  cmp "$source/README.md" "$prefix/share/doc/topage/README.md" || fail "the installed README differs"
  cmp "$source/sample/Proba" "$prefix/share/doc/topage/sample/Proba" || fail "the installed sample differs"

  mkdir "$work/run"
  (
    cd "$work/run"
    printf 'first line\n#12\nsecond page\n' >src
    # The answer, then a key for each of the three waits.
    printf 'src\n\n\n\n' | PATH=/usr/bin:/bin "$prefix/bin/topage" >out 2>err || fail "topage ended with $?: $(cat err)"
    printf 'first line\r\n\f\r\nsecond page\r\n' | cmp - src.page || fail "src.page holds other bytes"
    # The lister, with its output a pipe, copies the paged file: its lines in
    # the output show that topage found and ran it.
    grep -q '^second page' out || fail "the lister did not run; topage wrote: $(cat out err)"
    "$prefix/bin/Morvelin" src.page | cmp - src.page || fail "Morvelin copied other bytes"
  )
}

# make_deb makes the Debian package in $work/package.
make_deb() {
  "$tool" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "cpack failed"; }
}

case "$mode" in
  install)
    prefix="$work/the prefix"
    "$tool" --install "$build" --prefix "$prefix" --strip >"$work/log" || { cat "$work/log" >&2; fail "install failed"; }
    check_installed "$prefix"
    ;;
  deb)
    make_deb
    set -- "$work"/package/topage_*.deb
    [ -f "$1" ] || fail "cpack made no .deb"
    root="$work/root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    # The root's own database knows no other package: the dependencies are
    # checked against the system's below.
    dpkg="dpkg --instdir=$root --admindir=$root/var/lib/dpkg --force-script-chrootless --force-depends"
    $dpkg -i "$1" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "dpkg -i failed"; }
    for dep in $(dpkg-deb -f "$1" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
      dpkg-query -W "$dep" >/dev/null 2>&1 || fail "the package needs $dep, which the system lacks"
    done
    check_installed "$root/usr"
    $dpkg -r topage >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "dpkg -r failed"; }
    left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -print)
    [ -z "$left" ] || fail "dpkg -r left files behind: $left"
    ;;
  lintian)
    make_deb
    set -- "$work"/package/topage_*.deb
    [ -f "$1" ] || fail "cpack made no .deb"
    echo "the package's files:"
    dpkg-deb -c "$1"
    # Every tag is shown; an error or a warning fails the test.
    echo "lintian:"
    LC_ALL=C.UTF-8 HOME="$work" lintian --info --display-info --display-experimental --pedantic \
      --fail-on error,warning "$1" || fail "lintian found errors or warnings (above)"
    ;;
  *) fail "unknown mode $mode" ;;
esac
