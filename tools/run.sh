#!/bin/sh
# Builds topage and Morvelin when needed, showing the build's progress, and
# starts topage in sample/, where the bundled sample text "Proba" lives (press
# Enter at the prompt). Needs only the build packages: the tests and
# benchmarks are not configured in its build folder, build-run/.
set -eu
cd "$(dirname "$0")/.."
. tools/common.sh

install_missing $BUILD_PACKAGES
build=build-run
if [ ! -f "$build/CMakeCache.txt" ]; then
  step "configure $build/"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOPAGE_TESTS=OFF -DTOPAGE_BENCH=OFF
fi
step "build topage and Morvelin"
cmake --build "$build" -j "$(nproc)" --target topage Morvelin
cd sample
exec "../$build/bin/topage"
