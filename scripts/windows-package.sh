#!/usr/bin/env bash
# Makes the Windows package with CPack from the cross build (build-win/, and the 32-bit module
# of build-win32/ when that build is there) and tests it: the .zip holds startscreen.exe, the
# module of each bitness, register.cmd, unregister.cmd, the README and the documents; under
# Wine, register.cmd registers the unpacked module where it lies (checked from outside by
# component_check.exe) and unregister.cmd removes the registration again.
# Exits 1 when anything failed; exits 0 with a plain "SKIPPED" line when mingw-w64 or Wine is
# missing, or 1 then with CI=true.
#
# Environment: BUILD_WIN (default build-win), BUILD_WIN32 (default build-win32), JOBS
# (default 8), WINEPREFIX (default BUILD_WIN/wineprefix).
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_win="${BUILD_WIN:-build-win}"
build_win32="${BUILD_WIN32:-build-win32}"
jobs="${JOBS:-8}"

if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
  echo "SKIPPED the Windows package: mingw-w64 or Wine not installed."
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi

failures=()
fail() { failures+=("$1"); echo "FAILED: $1"; }

module32=""
if [ -f "$build_win32/StartScreen.ocx" ]; then
  module32="$(cd "$build_win32" && pwd)/StartScreen.ocx"
else
  echo "note: no 32-bit module in $build_win32/: the package holds the 64-bit module only"
fi
if ! cmake -S . -B "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DSTARTSCREEN_WERROR=ON \
       "-DSTARTSCREEN_MODULE_32=$module32" >/dev/null ||
   ! cmake --build "$build_win" -j"$jobs" >/dev/null; then
  echo "FAILED: the cross build"
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-winpackage.XXXXXX")"
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && cpack --config "$root/$build_win/CPackConfig.cmake" -G ZIP -B "$work/package" >/dev/null); then
  echo "FAILED: cpack -G ZIP"
  exit 1
fi
zip="$work/package/startscreen-$(sed -n 's/^project(StartScreen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-windows.zip"
[ -f "$zip" ] || { echo "FAILED: no package $zip"; exit 1; }
echo "package: $(basename "$zip")"

top="$(basename "$zip" .zip)"
expected=(startscreen.exe x64/StartScreen.ocx register.cmd unregister.cmd README.txt doc/README.md doc/project-files.md)
[ -n "$module32" ] && expected+=(x86/StartScreen.ocx)
listing="$(unzip -Z1 "$zip")"
for f in "${expected[@]}"; do
  grep -qx "$top/$f" <<<"$listing" || fail "the package does not hold $f"
done
if grep -q 'tests\|\.a$' <<<"$listing"; then fail "the package holds build or test files"; fi

unzip -q "$zip" -d "$work/unpacked"
folder="$work/unpacked/$top"
for f in register.cmd unregister.cmd README.txt; do
  if ! grep -q $'\r$' "$folder/$f"; then fail "$f does not have Windows line ends"; fi
done
grep -q 'Software\\StartScreen\\Services' "$folder/README.txt" ||
  fail "README.txt does not say where the service classes are configured"

# register.cmd and unregister.cmd under Wine, on the unpacked files.
export WINEPREFIX="${WINEPREFIX:-$root/$build_win/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then wineboot -i >/dev/null 2>&1 || { echo "FAILED: wineboot -i"; exit 1; }; fi
check="$build_win/tests/component_check.exe"
[ -f "$check" ] || cmake --build "$build_win" -j"$jobs" --target component_check >/dev/null
wine_run() { wine "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
ocx="$folder/x64/StartScreen.ocx"
if wine_run cmd /c "$(winepath -w "$folder/register.cmd" 2>/dev/null | tr -d '\r')"; then
  wine_run "$check" registered "$ocx" || fail "component_check registered, after register.cmd"
else
  fail "register.cmd"
fi
if wine_run cmd /c "$(winepath -w "$folder/unregister.cmd" 2>/dev/null | tr -d '\r')"; then
  wine_run "$check" unregistered "$ocx" || fail "component_check unregistered, after unregister.cmd"
else
  fail "unregister.cmd"
fi

if ((${#failures[@]})); then
  echo "FAILED: ${#failures[@]} of the Windows package checks"
  exit 1
fi
echo "Windows package: as expected"
