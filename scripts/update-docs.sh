#!/bin/sh
# Writes the generated documents again from the program: docs/project-files.md.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j8 --target startscreen >/dev/null
build/startscreen keys --format markdown > docs/project-files.md
echo "docs/project-files.md written"
