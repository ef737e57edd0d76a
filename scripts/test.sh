#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, and the Windows build under Wine
# when mingw-w64 and Wine are installed (it says plainly when it skipped them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DSTARTSCREEN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ -x scripts/windows-tests.sh ]; then
  scripts/windows-tests.sh
fi
