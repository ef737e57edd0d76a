#!/bin/sh
# Writes the generated files again from the program: the rows of the table of keys the
# program carries (host/keys/KeyRows.cpp, from the starts that show what a start touches),
# then docs/project-files.md from the program built with them. Each file is replaced only by
# a whole one: when a program fails, or its output cannot be written, the old file stays and
# the script fails.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null

# Replaces $2 by the standard output of the command after it, or leaves it and fails.
replace() {
  what=$1
  target=$2
  shift 2
  new=$(mktemp "$(dirname "$target")/.$(basename "$target").XXXXXX")
  trap 'rm -f "$new"' EXIT
  if ! "$@" >"$new"; then
    echo "update-docs: $what failed; $target is left as it was" >&2
    exit 1
  fi
  chmod a+r "$new"
  if cmp -s "$new" "$target"; then rm -f "$new"; else mv "$new" "$target"; fi
  trap - EXIT
  echo "$target written"
}

cmake --build build -j8 --target startscreen_key_rows >/dev/null
replace "startscreen_key_rows" host/keys/KeyRows.cpp build/startscreen_key_rows
cmake --build build -j8 --target startscreen >/dev/null
replace "startscreen keys" docs/project-files.md build/startscreen keys --format markdown
