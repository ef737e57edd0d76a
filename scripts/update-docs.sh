#!/bin/sh
# Writes the generated documents again from the program: docs/project-files.md. The file is
# replaced only by a whole list: when the program fails, or its output cannot be written, the
# old file stays and the script fails.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j8 --target startscreen >/dev/null
new=$(mktemp docs/.project-files.md.XXXXXX)
trap 'rm -f "$new"' EXIT
if ! build/startscreen keys --format markdown >"$new"; then
  echo "update-docs: startscreen keys failed; docs/project-files.md is left as it was" >&2
  exit 1
fi
chmod a+r "$new"
mv "$new" docs/project-files.md
trap - EXIT
echo "docs/project-files.md written"
