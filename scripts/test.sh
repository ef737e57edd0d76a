#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then each further suite whose
# toolchain is installed (the Windows builds under Wine, the browser tests). A suite whose
# toolchain is missing says so plainly and is skipped; with CI=true it fails the run instead.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

scripts/check-layers.sh

cmake -S . -B build -DSTARTSCREEN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Each of these exits 0 after a plain "SKIPPED ..." line when its toolchain is missing, or
# exits 1 then when CI=true.
for suite in scripts/windows-tests.sh scripts/windows-package.sh scripts/browser-tests.sh; do
  if [ -x "$suite" ]; then
    "$suite"
  fi
done
