#!/bin/sh
# Builds every fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each on a copy of its seed corpus (or on
# an empty one). A finding (crash, sanitizer report, broken invariant, leak)
# fails the run.
#   tools/fuzz.sh [build-dir]      default build-fuzz; FUZZ_SECONDS (30) sets each target's time
set -eu
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}

# The fuzz targets, one a line: target, its folder in the build, its seed
# corpus in the sources ("-" for none), its longest input in bytes.
targets="
convert_fuzz  app      app/convert_fuzz_corpus  8192
termkeys_fuzz console  -                        4096
"

# Every module gets coverage instrumentation, so that the fuzzer sees the line
# reader and the word functions as well as the conversion.
CC=clang CXX=clang++ cmake -S . -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DTOPAGE_FUZZ=ON -DTOPAGE_SANITIZE=ON -DTOPAGE_TESTS=OFF >/dev/null
# shellcheck disable=SC2046
cmake --build "$build" -j "$(nproc)" --target $(printf '%s\n' "$targets" | awk 'NF { print $1 }')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# The conversion's target writes each input to a file and reads the paged file
# back: in memory when the system has a memory file system, which is several
# times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

printf '%s\n' "$targets" | while read -r target folder seeds max_len; do
  [ -n "$target" ] || continue
  printf '\n---- %s ----\n' "$target"
  corpus="$work/$target"
  mkdir -p "$corpus"
  if [ "$seeds" != - ]; then
    cp "$seeds"/* "$corpus"/
  fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$folder/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" </dev/null
done
