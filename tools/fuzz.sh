#!/bin/sh
# Builds the conversion's fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it on a copy of the seed corpus.
# A finding (crash, sanitizer report, broken invariant, leak) fails the run.
#   tools/fuzz.sh [build-dir]      default build-fuzz; FUZZ_SECONDS (30) sets the time
set -eu
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}

# Every module gets coverage instrumentation, so that the fuzzer sees the line
# reader and the word functions as well as the conversion.
CC=clang CXX=clang++ cmake -S . -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DTOPAGE_FUZZ=ON -DTOPAGE_SANITIZE=ON -DTOPAGE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target convert_fuzz

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
trap 'exit 130' INT TERM
cp app/convert_fuzz_corpus/* "$corpus"/

# The target writes each input to a file and reads the paged file back: in
# memory when the system has a memory file system, which is several times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build"/app/convert_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$build"/ "$corpus"
