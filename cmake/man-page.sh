#!/bin/sh
# Makes the man page startscreen.1 from the program's own help with help2man: the program's
# --help and --version, and a section with the help of each command.
#   cmake/man-page.sh PROGRAM HELP2MAN OUTPUT
set -eu
program=$1
help2man=$2
output=$3
include=$output.sections

commands=$("$program" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p')
{
  echo "[COMMANDS]"
  for command in $commands; do
    echo ".SS startscreen $command"
    echo ".nf"
    # Backslashes are roff escapes; a line may not start with a roff control character.
    "$program" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
    echo ".fi"
  done
  echo "[SEE ALSO]"
  echo "The README and docs/project-files.md in /usr/share/doc/startscreen."
} >"$include"

"$help2man" --no-info --no-discard-stderr --section=1 \
  --name="run and check a start of the start screen control on a project folder" \
  --include="$include" --output="$output" "$program"
rm -f "$include"
