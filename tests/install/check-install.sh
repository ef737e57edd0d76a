#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a DESTDIR puts the program
# (stripped), its man page, the bash completion and the documents in their places, the
# installed program runs, and the Debian package made by CPack holds the same files and
# depends on what it links.
#   tests/install/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/startscreen-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

expected=(
  usr/bin/startscreen
  usr/share/man/man1/startscreen.1
  usr/share/bash-completion/completions/startscreen
  usr/share/doc/startscreen/README.md
  usr/share/doc/startscreen/project-files.md
  usr/share/doc/startscreen/examples/demo/Parameter/Program.ini
)

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
for f in "${expected[@]}"; do
  [ -f "$work/root/$f" ] || fail "cmake --install did not put $f"
done
[ -x "$work/root/usr/bin/startscreen" ] || fail "the installed program is not executable"
# The build keeps its debugging information; the installed program is stripped of it.
if readelf -S "$work/root/usr/bin/startscreen" | grep -q '\.debug_\|\.symtab'; then
  fail "the installed program is not stripped ($(stat -c %s "$work/root/usr/bin/startscreen") bytes)"
fi
[ -x "$work/root/usr/share/doc/startscreen/examples/demo/Program/Tools/Communication.exe" ] ||
  fail "the demo's stand-in programs lost their mode"
version=$("$work/root/usr/bin/startscreen" --version)
[ "$version" = "$("$build/startscreen" --version)" ] || fail "the installed program says '$version'"

# The installed program makes a project, checks it clean and lists the project's files.
installed="$work/root/usr/bin/startscreen"
"$installed" init "$work/project" >/dev/null || fail "the installed program cannot make a project"
"$installed" check "$work/project" >"$work/check.txt" 2>&1 || fail "check of a new project: $(tail -3 "$work/check.txt")"
"$installed" keys --format json | grep -q '^{"version":1,"entries":\[' || fail "the installed keys gives no list"

# The man page is the program's help, every command included.
man_page="$work/root/usr/share/man/man1/startscreen.1"
for command in run check preview init keys; do
  grep -q "^\.SS startscreen $command\$" "$man_page" || fail "the man page has no section for $command"
done
grep -q -- '--max-seconds' "$man_page" || fail "the man page lacks the options of run"
for section in '"EXIT STATUS"' FILES ENVIRONMENT; do
  grep -q "^\.SH $section\$" "$man_page" || fail "the man page has no section $section"
done
# The exit statuses are each command's own, from its help.
for command in run check preview init keys; do
  status=$("$build/startscreen" "$command" --help | sed -n '/^exit status:/{n;s/^  //;p;q}')
  grep -qF -- "$status" "$man_page" || fail "the man page lacks the exit status of $command ($status)"
done
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$man_page" 2>/dev/null | grep -q 'startscreen keys' || fail "man cannot show the page"
fi

# The installed completion completes the installed program's commands.
completions=$(PATH="$work/root/usr/bin:$PATH" bash -c '
  source "$1"
  COMP_LINE="startscreen "; COMP_POINT=${#COMP_LINE}; COMP_WORDS=(startscreen ""); COMP_CWORD=1
  _startscreen; echo "${COMPREPLY[*]}"' _ "$work/root/usr/share/bash-completion/completions/startscreen")
for command in run check init keys; do
  [[ " $completions " == *" $command "* ]] || fail "the completion does not offer $command ($completions)"
done

# The Debian package.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/startscreen_*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${expected[@]}"; do
  grep -q " \./$f\$" <<<"$listing" || fail "the package does not hold /$f"
done
grep -q '^-rwxr-xr-x .* \./usr/bin/startscreen$' <<<"$listing" || fail "the packaged program is not executable"
[ "$(dpkg-deb -f "$deb" Package)" = startscreen ] || fail "the package is not named startscreen"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package does not depend on the C library"
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "the package does not depend on the C++ library"
if grep -q 'startscreen_tests\|gtest' <<<"$listing"; then fail "the package holds test files"; fi

if ((failed)); then exit 1; fi
echo "installation and package: as expected"
