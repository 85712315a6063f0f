#!/bin/sh
# Builds topage and Morvelin when needed and starts topage in sample/,
# where the bundled sample text "Proba" lives (press Enter at the prompt).
set -eu
cd "$(dirname "$0")/.."
. tools/common.sh

install_missing $BUILD_PACKAGES
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target topage Morvelin >/dev/null
cd sample
exec ../build/bin/topage
