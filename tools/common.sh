# Shared by run.sh and test.sh.
BUILD_PACKAGES="cmake g++ make"
# libclang-rt-dev holds the sanitizer and fuzzer runtimes of the default clang;
# man-db checks the manual pages; dpkg-dev makes the Debian package, which
# lintian checks.
TEST_PACKAGES="$BUILD_PACKAGES libgtest-dev libbenchmark-dev clang libclang-rt-dev tmux python3 python3-pyte python3-pexpect coreutils man-db dpkg-dev lintian g++-mingw-w64-x86-64 wine"

# install_missing installs the Debian packages of its arguments that are not there.
install_missing() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing" >&2
  if [ "$(id -u)" != 0 ]; then
    echo "run as root, or install these Debian packages:$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

step() { printf '\n==== %s ====\n' "$1"; }
