#!/usr/bin/env bash
# Builds the Windows programs and StartScreen.ocx with mingw-w64, 64-bit into build-win/ and
# 32-bit into build-win32/, and tests them under Wine, where the real Windows API stands under
# the core:
#   1. the suite of the core built for Windows (startscreen_tests.exe; the 32-bit one runs
#      with the 32-bit hosting tests, in their 32-bit prefix);
#   2. the profile-file corpus, run through the POSIX service (native profile_driver) and
#      through kernel32 (profile_driver.exe) and compared case by case; a case listed in
#      tests/profile-corpus/expected-differences.txt may differ, for the reason given there;
#   3. the control installed as on a panel, in the 64-bit prefix on a virtual display
#      (scripts/windows-installed-tests.sh): both bitnesses registered side by side, a
#      script's CreateObject, the strict container's profiles, and each module removed in
#      turn while the other stays;
#   4. for each bitness, in a Wine prefix of its own on a virtual display (xvfb-run):
#      registration with regsvr32, checked from outside by component_check.exe; the demo's
#      start hosted in Wine's AtlAxWin by startscreen.exe run --container, whose variable
#      writes, message boxes and file effects must equal those of the embedded run, also for
#      the problem demo (whose destruction calls CloseMe); screenshots checked against the
#      control's state at 1280x1024, 1024x768 and 800x600, and one with a drawing fault
#      that the check must catch; at each of the three, each label's ink as high as in the
#      preview of the same start drawn by Chromium (within 20 %); clicks that ask for picture 2101; the logo timer changing
#      the logo's pixels; the container's own site with ambient properties, where UserMode
#      false stops the logo; DllCanUnloadNow after the last release; regsvr32 /u leaving no
#      key.
# Exits 1 when anything failed. When mingw-w64, widl, Wine, Xvfb or jq is missing it says so
# and exits 0, or exits 1 with CI=true.
#
# Environment: BUILD_WIN (default build-win), BUILD_WIN32 (default build-win32),
# BUILD_PROFILE (default build, the native tree scripts/test.sh builds, which also holds the
# native drivers), JOBS (default 8),
# KEEP_WINEPREFIX=1 to keep the Wine prefixes, POSIX_PROFILE_OUTPUT=FILE to compare a POSIX
# driver output made elsewhere, PROFILE_OUTPUT=DIR to keep both sides' outputs.
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_win="${BUILD_WIN:-build-win}"
build_win32="${BUILD_WIN32:-build-win32}"
build_profile="${BUILD_PROFILE:-build}"
jobs="${JOBS:-8}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while a prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ "${1:-}" == --hosting ]]; then
  # One bitness's hosting tests, on the virtual display this script was started on.
  source "$root/scripts/windows-hosting-tests.sh"
  hosting_tests "$2" "$3" "${4:-full}" "${5:-}"
  exit $?
fi

if [[ "${1:-}" == --installed ]]; then
  # The control installed as on a panel, in the prefix of this script's caller.
  source "$root/scripts/windows-installed-tests.sh"
  installed_tests "$2" "$3"
  exit $?
fi

missing=()
have() { command -v "$1" >/dev/null 2>&1; }
have x86_64-w64-mingw32-g++ || have x86_64-w64-mingw32-g++-posix || missing+=("mingw-w64 64-bit (g++-mingw-w64-x86-64)")
have i686-w64-mingw32-g++ || have i686-w64-mingw32-g++-posix || missing+=("mingw-w64 32-bit (g++-mingw-w64-i686)")
have x86_64-w64-mingw32-widl || have widl || missing+=("widl (mingw-w64-tools)")
[[ -f /usr/include/wine/wine/windows/oaidl.idl ]] || missing+=("Wine's IDL files (libwine-dev)")
have wine || missing+=("Wine (wine)")
have xvfb-run || missing+=("a virtual display (xvfb)")
have jq || missing+=("jq")
if ((${#missing[@]})); then
  list="$(IFS=,; echo "${missing[*]}")"
  if [[ "${CI:-}" == true ]]; then
    echo "FAILED: the Windows tests cannot run under CI: missing ${list//,/, }."
    exit 1
  fi
  echo "SKIPPED the Windows tests: ${list//,/, } not installed."
  echo "  (install with: scripts/install-deps.sh)"
  exit 0
fi

failures=()
step() { echo; echo "=== $*"; }
fail() { failures+=("$1"); echo "FAILED: $1"; }

for pair in "$build_win:cmake/mingw-w64.cmake" "$build_win32:cmake/mingw-w64-i686.cmake"; do
  dir="${pair%%:*}"; toolchain="${pair#*:}"
  step "Cross build into $dir"
  if ! cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSTARTSCREEN_WERROR=ON >/dev/null; then
    echo "FAILED: the cross build into $dir could not be configured"
    exit 1
  fi
  if ! cmake --build "$dir" -j"$jobs"; then
    echo "FAILED: the cross build into $dir"
    exit 1
  fi
done

step "Wine prefix"
export WINEPREFIX="$root/$build_win/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
if ! wineboot -i >/dev/null 2>&1; then
  echo "FAILED: wineboot -i"
  exit 1
fi
wine_run() { wine "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# The tests map drive C to folders of their own, so their temporary folders must not lie on
# the prefix's C: (where Wine puts them by default): they go to a folder of the build, which
# Wine reaches through Z:.
wine_temp="$root/$build_win/wine-temp"
rm -rf "$wine_temp" && mkdir -p "$wine_temp"
wine_temp_win="$(winepath -w "$wine_temp" 2>/dev/null | tr -d '\r')"
for variable in TEMP TMP; do
  if ! wine_run reg add 'HKCU\Environment' /v "$variable" /t REG_SZ /d "$wine_temp_win" /f >/dev/null; then
    echo "FAILED: could not point $variable of the Wine prefix to $wine_temp_win"
    exit 1
  fi
done

step "startscreen_tests.exe under Wine"
# A test waits for the programs it starts without a deadline of its own, so the suite as a
# whole has one: a program that never starts under Wine ends the run instead of hanging it.
(cd "$build_win/tests" && timeout -k 10 900 wine ./startscreen_tests.exe --gtest_brief=1 2>&1 | tr -d '\r'
 exit "${PIPESTATUS[0]}") ||
  fail "startscreen_tests.exe"

step "Profile files: POSIX service against kernel32"
corpus="$root/tests/profile-corpus"
expected="$corpus/expected-differences.txt"
work="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-profile.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/posix" "$work/windows" "$work/cases-posix" "$work/cases-windows"

posix_ok=1
if [[ -n "${POSIX_PROFILE_OUTPUT:-}" ]]; then
  # The POSIX side's output made elsewhere: "profile_driver CORPUS WORK > FILE".
  cp "$POSIX_PROFILE_OUTPUT" "$work/posix.txt"
elif ! cmake -S . -B "$build_profile" >"$work/native.log" 2>&1 ||
   ! cmake --build "$build_profile" -j"$jobs" --target profile_driver screenshot_check startscreen >>"$work/native.log" 2>&1; then
  posix_ok=0
  grep -E 'error|undefined reference' "$work/native.log" | head -5
  fail "the native profile_driver did not build, so the POSIX service could not be compared"
fi
if ((posix_ok)) && [[ -z "${POSIX_PROFILE_OUTPUT:-}" ]]; then
  "$build_profile/tests/profile_driver" "$corpus/cases" "$work/posix" >"$work/posix.txt" 2>&1 ||
    echo "(the native driver ended with status $?)"
fi
wine_run "$build_win/tests/profile_driver.exe" "$corpus/cases" "$work/windows" >"$work/windows.txt" ||
  fail "profile_driver.exe"

# One file per case from each side, then the cases compared one by one.
split_cases() { awk -v dir="$2" '/^== /{f=dir "/" $2 ".txt"} f{print > f}' "$1"; }
split_cases "$work/windows.txt" "$work/cases-windows"
((posix_ok)) && split_cases "$work/posix.txt" "$work/cases-posix"

# A listed "CASE reason" lets the whole case differ; "CASE:bytes reason" only the file's bytes
# after the writes, and every read and write of the case is still compared.
reason_for() { [[ -f "$expected" ]] && awk -v c="$1" '$1==c{$1=""; sub(/^ /,""); print; exit}' "$expected"; }
agreed=0; differed=0; unexpected=0
for ops in "$corpus"/cases/*.ops; do
  name="$(basename "$ops" .ops)"
  win="$work/cases-windows/$name.txt"
  pos="$work/cases-posix/$name.txt"
  if ((!posix_ok)); then
    differed=$((differed + 1)); unexpected=$((unexpected + 1))
    continue
  fi
  reason="$(reason_for "$name")"
  bytes_reason="$(reason_for "$name:bytes")"
  if [[ -f "$win" && -f "$pos" ]] && cmp -s "$win" "$pos"; then
    agreed=$((agreed + 1))
    [[ -n "$reason$bytes_reason" ]] && echo "note: $name now agrees although it is listed as an expected difference"
    continue
  fi
  differed=$((differed + 1))
  if [[ -n "$reason" ]]; then
    echo "expected difference: $name: $reason"
  elif [[ -n "$bytes_reason" && -f "$win" && -f "$pos" ]] &&
       cmp -s <(grep -v '^bytes ' "$win") <(grep -v '^bytes ' "$pos"); then
    echo "expected difference: $name (file bytes only): $bytes_reason"
  else
    unexpected=$((unexpected + 1))
    echo "DIFFERS: $name (< POSIX, > Windows)"
    if [[ -f "$pos" && -f "$win" ]]; then
      diff "$pos" "$win" | grep -E '^[<>]' | cut -c1-400 | head -20
    else
      echo "  (no output of one side for this case)"
    fi
  fi
done
echo "profile cases: $agreed agree, $differed differ ($unexpected not expected)"
((unexpected == 0)) || fail "profile cases that differ without a listed reason: $unexpected"
if [[ -n "${PROFILE_OUTPUT:-}" ]]; then
  mkdir -p "$PROFILE_OUTPUT" && cp "$work"/*.txt "$PROFILE_OUTPUT"/
fi

step "The control installed as on a panel, both bitnesses side by side"
# The prefix's server is started afresh on the display of these tests.
wineserver -k >/dev/null 2>&1 || true
xvfb-run -a -n 200 -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --installed "$build_win" "$build_win32" ||
  fail "the control installed as on a panel"

wineserver -k >/dev/null 2>&1 || true
rm -rf "$wine_temp"
if [[ -z "${KEEP_WINEPREFIX:-}" ]]; then rm -rf "$WINEPREFIX"; fi

# The hosting tests of each bitness, each on a virtual display of its own.
if [[ ! -x "$build_profile/tests/screenshot_check" || ! -x "$build_profile/startscreen" ]] &&
   ! cmake --build "$build_profile" -j"$jobs" --target screenshot_check startscreen >/dev/null 2>&1; then
  fail "the native screenshot_check and startscreen did not build"
fi
# Each label's ink on the control is measured against the preview of the same start as
# Chromium draws it, with the browser tests' tools (tests/browser).
chromium="${STARTSCREEN_CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)}"
ink_missing=""
if ! have node; then
  ink_missing="node"
elif [[ -z "$chromium" ]]; then
  ink_missing="Chromium"
elif [[ ! -d tests/browser/node_modules/playwright-core || ! -d tests/browser/node_modules/pngjs ]] &&
     ! (cd tests/browser && npm ci --no-audit --no-fund --silent); then
  ink_missing="the browser tests' node modules (npm ci in tests/browser)"
fi
if [[ -n "$ink_missing" ]]; then
  if [[ "${CI:-}" == true ]]; then
    fail "the labels' ink cannot be compared with the preview under CI: missing $ink_missing"
  fi
  echo "note: the labels' ink is not compared with the preview: $ink_missing is missing"
else
  export STARTSCREEN_CHROMIUM="$chromium" STARTSCREEN_LABEL_INK=1
fi
# The two bitnesses run side by side, each in its own prefix on its own virtual display; the
# starts scaled to 1024 x 768 and 800 x 600 follow on displays of those sizes.
# Each looks for a free display number from a base of its own, so that the two never take
# the same one.
hosting() {
  local bits="$1" dir="$2" base="$3"
  xvfb-run -a -n "$base" -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --hosting "$bits" "$dir" full ||
    { echo "  FAILED: the hosting tests"; return 1; }
  xvfb-run -a -n "$base" -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --hosting "$bits" "$dir" scaled 1024 ||
    { echo "  FAILED: the hosting tests at 1024 x 768"; return 1; }
  xvfb-run -a -n "$base" -s "-screen 0 800x600x24 -nolisten tcp" "$0" --hosting "$bits" "$dir" scaled 800 ||
    { echo "  FAILED: the hosting tests at 800 x 600"; return 1; }
  [[ -n "${KEEP_WINEPREFIX:-}" ]] || rm -rf "$dir/wineprefix-hosting"
}
hosting 64 "$build_win" 140 >"$work/hosting-64.txt" 2>&1 &
hosting_64=$!
hosting 32 "$build_win32" 170 >"$work/hosting-32.txt" 2>&1 &
hosting_32=$!
wait "$hosting_64"; status_64=$?
wait "$hosting_32"; status_32=$?
for bits in 64 32; do
  step "Hosting tests, $bits-bit"
  cat "$work/hosting-$bits.txt"
done
((status_64 == 0)) || fail "hosting tests, 64-bit"
((status_32 == 0)) || fail "hosting tests, 32-bit"

echo
if ((${#failures[@]})); then
  echo "Windows tests FAILED:"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
echo "Windows tests passed."
