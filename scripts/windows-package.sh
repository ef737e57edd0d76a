#!/usr/bin/env bash
# Makes the Windows package with CPack from the two cross builds (build-win/ and build-win32/)
# and tests it as a person uses it. The .zip (left in build-win/) holds x64\ and x86\ with
# startscreen.exe and StartScreen.ocx of each bitness, stripped and under 4 MB each,
# register.cmd, unregister.cmd, services.reg, README.txt, doc\ and the example projects with
# Windows programs as their companion programs. Under Wine, in a fresh 64-bit prefix on a
# virtual display (TEMP on C:, nothing configured), the package is unpacked to C:\ and:
#   - register.cmd PROJECT puts each module into a copy of the demo and registers it there
#     (checked from outside by component_check.exe of each bitness), and unregister.cmd
#     PROJECT leaves the copy byte for byte as it was and no registration behind;
#   - every command of README.txt's walk-through ("C:\startscreen-VERSION-windows> ...") runs
#     as written and succeeds; each start in the container hands over to picture 2101 with
#     every companion program started and no problem.
# Exits 1 when anything failed; exits 0 with a plain "SKIPPED" line when mingw-w64, Wine,
# Xvfb or unzip is missing, or 1 then with CI=true.
#
# Environment: BUILD_WIN (default build-win), BUILD_WIN32 (default build-win32), JOBS
# (default: the processors), KEEP_WINEPREFIX=1 to keep the prefix (in BUILD_WIN).
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_win="${BUILD_WIN:-build-win}"
build_win32="${BUILD_WIN32:-build-win32}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
version="$(sed -n 's/^project(StartScreen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
top="startscreen-$version-windows"

failures=()
fail() { failures+=("$1"); echo "FAILED: $1"; }
# A Windows program's output, its CR LF line ends as LF, after it has ended. Never through a
# pipe: a program that Wine starts for the prefix (its desktop's explorer.exe) inherits the
# output and keeps it open until it ends by itself, some twenty seconds later.
run_wine() {
  local log status
  log="$(mktemp "${TMPDIR:-/tmp}/startscreen-wine.XXXXXX")"
  wine "$@" >"$log" 2>&1
  status=$?
  sed 's/\r$//' "$log"
  rm -f "$log"
  return "$status"
}

# In the fresh prefix, on the virtual display this script was started on: the package's
# set-up as its README describes it.
if [[ "${1:-}" == --in-prefix ]]; then
  zip="$2" work="$3"
  export WINEPREFIX="$work/prefix" WINEARCH=win64
  wineboot -i >/dev/null 2>&1 || { echo "FAILED: wineboot -i"; exit 1; }
  # Without a window manager every top-level window costs two seconds on destruction.
  run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  drive_c="$WINEPREFIX/drive_c"
  unzip -q "$zip" -d "$drive_c"
  folder="C:\\$top"
  check64="$root/$build_win/tests/component_check.exe" check32="$root/$build_win32/tests/component_check.exe"
  # A command in the unpacked folder, as from a command prompt there.
  in_folder() { run_wine cmd /c "cd /d $folder && $1"; }

  # register.cmd puts each module where the project needs it; unregister.cmd takes exactly
  # that away again.
  mkdir -p "$drive_c/Kelmar" && cp -r "$drive_c/$top/examples/demo" "$drive_c/Kelmar/Round" &&
    cp -r "$drive_c/Kelmar/Round" "$work/round-before"
  in_folder 'register.cmd C:\Kelmar\Round' >"$work/register.txt" || { fail "register.cmd"; cat "$work/register.txt"; }
  [[ -f "$drive_c/Kelmar/Round/Bin/StartScreen.ocx" && -f "$drive_c/Kelmar/Round/Bin32/StartScreen.ocx" ]] ||
    fail "register.cmd did not put both modules into the project"
  run_wine "$check64" registered 'C:\Kelmar\Round\Bin\StartScreen.ocx' || fail "the 64-bit module after register.cmd"
  run_wine "$check32" registered 'C:\Kelmar\Round\Bin32\StartScreen.ocx' || fail "the 32-bit module after register.cmd"
  in_folder 'unregister.cmd C:\Kelmar\Round' >"$work/unregister.txt" || { fail "unregister.cmd"; cat "$work/unregister.txt"; }
  diff -r "$work/round-before" "$drive_c/Kelmar/Round" || fail "unregister.cmd did not leave the project as it was"
  run_wine "$check64" unregistered 'C:\Kelmar\Round\Bin\StartScreen.ocx' || fail "the 64-bit module after unregister.cmd"
  run_wine "$check32" unregistered 'C:\Kelmar\Round\Bin32\StartScreen.ocx' || fail "the 32-bit module after unregister.cmd"
  in_folder 'register.cmd' >/dev/null
  (($? == 2)) || fail "register.cmd without a project is no usage error"

  # The walk-through of README.txt, each command as it is written there.
  n=0
  while IFS= read -r command; do
    n=$((n + 1))
    echo "  > $command"
    in_folder "$command" >"$work/step-$n.txt" 2>&1
    status=$?
    ((status == 0)) || { fail "README.txt: '$command' exited $status"; tail -5 "$work/step-$n.txt"; continue; }
    if [[ $command == *--container* ]]; then
      grep -q '^hand-over to picture 2101' "$work/step-$n.txt" || fail "README.txt: '$command' did not hand over"
      grep -q '^programs: [1-9][0-9]* started$' "$work/step-$n.txt" ||
        fail "README.txt: '$command': $(grep '^programs:' "$work/step-$n.txt")"
      grep -q '^problems: none' "$work/step-$n.txt" || fail "README.txt: '$command': $(grep -A3 '^problems:' "$work/step-$n.txt")"
    fi
  done < <(sed -n "s/\r\$//; s/^  C:\\\\$top> //p" "$drive_c/$top/README.txt")
  ((n >= 5)) || fail "README.txt's walk-through has $n commands"
  grep -qs 'Communication.exe' "$drive_c/users"/*/Temp/startscreen-demo-companions.log ||
    fail "the demo's companion programs noted no start"
  wineserver -k >/dev/null 2>&1
  if ((${#failures[@]})); then exit 1; fi
  exit 0
fi

missing=()
for tool in x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ wine xvfb-run unzip; do
  command -v "$tool" >/dev/null 2>&1 || command -v "$tool-posix" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "SKIPPED the Windows package: ${missing[*]} not installed."
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi

# Both cross builds side by side (already built by scripts/windows-tests.sh when it ran).
half=$(((jobs + 1) / 2))
win32_abs="$(mkdir -p "$build_win32" && cd "$build_win32" && pwd)"
(cmake -S . -B "$build_win32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DSTARTSCREEN_WERROR=ON >/dev/null &&
   cmake --build "$build_win32" -j"$half" >/dev/null) &
build_32=$!
(cmake -S . -B "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DSTARTSCREEN_WERROR=ON \
       "-DSTARTSCREEN_WIN32_BUILD=$win32_abs" >/dev/null &&
   cmake --build "$build_win" -j"$half" >/dev/null) || { echo "FAILED: the 64-bit cross build"; exit 1; }
wait "$build_32" || { echo "FAILED: the 32-bit cross build"; exit 1; }

zip="$root/$build_win/$top.zip"
rm -f "$zip"
if ! cpack --config "$root/$build_win/CPackConfig.cmake" -G ZIP -B "$root/$build_win" >/dev/null; then
  echo "FAILED: cpack -G ZIP"
  exit 1
fi
[ -f "$zip" ] || { echo "FAILED: no package $zip"; exit 1; }
echo "package: $zip"

listing="$(unzip -Z1 "$zip")"
expected=(x64/startscreen.exe x64/StartScreen.ocx x86/startscreen.exe x86/StartScreen.ocx
          register.cmd unregister.cmd services.reg README.txt doc/README.md doc/project-files.md
          examples/README.md examples/demo/Parameter/Program.ini examples/demo-problems/Parameter/Program.ini
          examples/demo/Program/Tools/Communication.exe)
for f in "${expected[@]}"; do
  grep -qx "$top/$f" <<<"$listing" || fail "the package does not hold $f"
done
if grep -q '/tests/\|\.a$\|component_check\|companion_standin\|startscreen_tests' <<<"$listing"; then
  fail "the package holds build or test files"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-winpackage.XXXXXX")"
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/unpacked"
folder="$work/unpacked/$top"
for bits in x64 x86; do
  objdump="x86_64-w64-mingw32-objdump"; [[ $bits == x86 ]] && objdump="i686-w64-mingw32-objdump"
  for f in startscreen.exe StartScreen.ocx; do
    size=$(stat -c %s "$folder/$bits/$f")
    ((size < 4 * 1024 * 1024)) || fail "$bits/$f is $size bytes, not under 4 MB"
    if "$objdump" -h "$folder/$bits/$f" | grep -q '\.debug_'; then fail "$bits/$f carries debugging information"; fi
  done
done
i686-w64-mingw32-objdump -f "$folder/x86/startscreen.exe" | grep -q 'pei-i386' || fail "x86/startscreen.exe is no 32-bit program"
while IFS= read -r program; do
  [[ "$(head -c 2 "$program")" == MZ ]] || fail "${program#"$folder"/} is no Windows program"
done < <(find "$folder/examples" -name '*.exe')
for f in register.cmd unregister.cmd README.txt services.reg; do
  if ! grep -q $'\r$' "$folder/$f"; then fail "$f does not have Windows line ends"; fi
done
grep -q 'Software\\StartScreen\\Services' "$folder/README.txt" ||
  fail "README.txt does not say where the service classes are configured"

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --in-prefix "$zip" "$work" || fail "the package under Wine"
if [[ -n "${KEEP_WINEPREFIX:-}" ]]; then rm -rf "$root/$build_win/wineprefix-package" && mv "$work/prefix" "$root/$build_win/wineprefix-package"; fi

if ((${#failures[@]})); then
  echo "FAILED: ${#failures[@]} of the Windows package checks"
  exit 1
fi
echo "Windows package: as expected ($zip)"
