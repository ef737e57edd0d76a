#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then each further suite whose
# toolchain is installed (the Windows builds under Wine with the Windows package, the browser
# tests). A suite whose toolchain is missing says so plainly and is skipped; with CI=true it
# fails the run instead. The Windows cross builds run beside the native build, and the Windows
# suites, the longest, beside the native suite and the browser tests; their output follows
# those. Exits 1 when any suite failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

scripts/check-layers.sh

# The Windows jobs each in a process group of their own, ended with this script; they read
# nothing.
windows_log="$(mktemp "${TMPDIR:-/tmp}/startscreen-test-windows.XXXXXX")"
cross="" windows=""
trap '[ -n "$cross" ] && kill -- -"$cross" 2>/dev/null; [ -n "$windows" ] && kill -- -"$windows" 2>/dev/null
      rm -f "$windows_log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
set -m
scripts/windows-tests.sh --builds </dev/null >/dev/null 2>&1 &
cross=$!
set +m

cmake -S . -B build -DSTARTSCREEN_WERROR=ON
cmake --build build -j"$jobs"

# A failed cross build is built and told again by the Windows suite.
wait "$cross" || true
cross=""
set -m
scripts/windows-tests.sh </dev/null >"$windows_log" 2>&1 &
windows=$!
set +m

failed=()
ctest --test-dir build --output-on-failure -j"$jobs" || failed+=("the native suite")
# Exits 0 after a plain "SKIPPED ..." line when its toolchain is missing, or 1 then when CI=true.
scripts/browser-tests.sh || failed+=("the browser tests")

status=0
wait "$windows" || status=$?
windows=""
cat "$windows_log"
((status == 0)) || failed+=("the Windows tests")

if ((${#failed[@]})); then
  echo "FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
  exit 1
fi
echo "Every suite passed."
