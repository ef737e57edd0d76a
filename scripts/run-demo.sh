#!/usr/bin/env bash
# Builds startscreen and runs a start of the demo project on a copy of it in build/, so that
# the files the start rewrites (Info.ini, the picture journal, Program.ini) stay untouched in
# the tree. Extra arguments go to startscreen run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target startscreen
rm -rf build/demo
cp -r examples/demo build/demo
exec build/startscreen run build/demo "$@"
