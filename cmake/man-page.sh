#!/bin/sh
# Makes the man page startscreen.1 from the program's own help with help2man: the program's
# --help and --version, a section with the help of each command, the exit statuses of each
# command from its help, and the files and environment variables the program uses.
#   cmake/man-page.sh PROGRAM HELP2MAN OUTPUT
set -eu
program=$1
help2man=$2
output=$3
include=$output.sections

# Backslashes are roff escapes; a line may not start with a roff control character.
roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

commands=$("$program" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p')
{
  echo "[COMMANDS]"
  for command in $commands; do
    echo ".SS startscreen $command"
    echo ".nf"
    "$program" "$command" --help | roff
    echo ".fi"
  done
  echo "[EXIT STATUS]"
  for command in $commands; do
    echo ".SS startscreen $command"
    echo ".nf"
    "$program" "$command" --help | sed -n '/^exit status:/,/^$/{/^exit status:/d;/^$/d;s/^  //;p}' | roff
    echo ".fi"
  done
  echo ".PP"
  echo "Every command exits with 2 when its standard output cannot be written (a full disk,"
  echo "a closed file): what it wrote did not arrive."
  cat <<'SECTIONS'
[FILES]
.TP
.I PROJECT/Parameter/Program.ini
The project's configuration: every entry the start reads, as \fBstartscreen keys\fR lists it.
.TP
.I PROJECT/Parameter/Info.ini
The record of the last start, which the start writes.
.TP
.I PROJECT/Pics.Log, PROJECT/PicChange.Log
The picture-change journal and its totals, which the start folds and shortens.
.TP
.I PROJECT/drive-c/
The folder that stands for the panel's drive C unless \fB\-\-drive\fR names another: the client
presets \fIKelmarPresets.ini\fR, \fISoftware.txt\fR and \fITemp/Halden\fR, the runtime's picture copies.
.TP
.I PROJECT/Bin/StartScreen.ocx
The control module; the folder above it is the base of the companion programs below \fIProgram/\fR.
.TP
.I /usr/share/doc/startscreen/project-files.md
Every file, section and key a start reads or writes, with what it means and its values.
[ENVIRONMENT]
.TP
.B TMPDIR
Where \fBcheck\fR, \fBpreview\fR and \fBkeys\fR make their scratch copies (default \fI/tmp\fR).
.TP
.B TEMPVISU
The runtime's temporary folder, as the control reads it (default \fIC:\eTemp\fR): the picture copies
go below it, and the start deletes \fIErrorWin.dat\fR there.
.TP
.B SERVICEPACKDIR
The folder of \fIInstallSP.ini\fR, as the control reads it (default \fIC:\eServicePacks\fR).
[SEE ALSO]
The README and docs/project-files.md in /usr/share/doc/startscreen.
SECTIONS
} >"$include"

"$help2man" --no-info --no-discard-stderr --section=1 \
  --name="run and check a start of the start screen control on a project folder" \
  --include="$include" --output="$output" "$program"
rm -f "$include"
