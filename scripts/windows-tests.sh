#!/usr/bin/env bash
# Builds the Windows programs and StartScreen.ocx with mingw-w64, 64-bit into build-win/ and
# 32-bit into build-win32/ (side by side), and tests them under Wine, where the real Windows
# API stands under the core. Each bitness has one Wine prefix of its own on a virtual display
# (xvfb-run), set up as a person's Windows is: TEMP where Wine puts it, on C:. In it:
#   1. the suite of the core built for that bitness (startscreen_tests.exe);
#   2. (64-bit) the profile-file corpus, run through kernel32 (profile_driver.exe) and
#      compared case by case with the POSIX service (native profile_driver); a case listed in
#      tests/profile-corpus/expected-differences.txt may differ, for the reason given there;
#      and the control installed as on a panel (scripts/windows-installed-tests.sh): both
#      bitnesses registered side by side, a script's CreateObject, the strict container's
#      profiles, and each module removed in turn while the other stays;
#   3. the hosting tests (scripts/windows-hosting-tests.sh): a project on C: with the default
#      drive C; check, preview and the report on it, against the native program; the forms of
#      a project's path (UNC, \\?\); registration with regsvr32, checked from outside by
#      component_check.exe; the demo's start hosted in Wine's AtlAxWin by startscreen.exe run
#      --container, whose variable writes, message boxes and file effects must equal those of
#      the embedded run, also for the problem demo (whose destruction calls CloseMe);
#      screenshots checked against the control's state at 1280x1024, 1024x768 and 800x600,
#      and one with a drawing fault that the check must catch; at each of the three, each
#      label's ink as high as in the preview of the same start drawn by Chromium (within
#      20 %); clicks that ask for picture 2101; the logo timer changing the logo's pixels; the container's own site
#      with ambient properties, where UserMode false stops the logo; DllCanUnloadNow after the
#      last release; regsvr32 /u leaving no key;
#   4. beside them, the Windows package (scripts/windows-package.sh) in a fresh prefix.
# Exits 1 when anything failed. When mingw-w64, widl, Wine, Xvfb or jq is missing it says so
# and exits 0, or exits 1 with CI=true.
#
# With --builds it only makes the two cross builds (side by side) and exits with their status.
#
# Environment: BUILD_WIN (default build-win), BUILD_WIN32 (default build-win32),
# BUILD_PROFILE (default build, the native tree scripts/test.sh builds, which also holds the
# native drivers and the program), JOBS (default: the processors), KEEP_WINEPREFIX=1 to keep the Wine prefixes,
# POSIX_PROFILE_OUTPUT=FILE to compare a POSIX driver output made elsewhere,
# PROFILE_OUTPUT=DIR to keep both sides' outputs.
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_win="${BUILD_WIN:-build-win}"
build_win32="${BUILD_WIN32:-build-win32}"
build_profile="${BUILD_PROFILE:-build}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while a prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ "${1:-}" == --hosting ]]; then
  # One bitness's tests in its prefix, on the virtual display this script was started on:
  # --hosting BITS BUILD-DIR full|scaled WORK [RESOLUTION]; the 64-bit one leaves kernel32's
  # profile output in WORK/windows.txt.
  source "$root/scripts/windows-hosting-tests.sh"
  hosting_tests "$2" "$3" "${4:-full}" "${5:-}" "${6:-}"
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
started=$SECONDS
step() { echo; echo "=== $* ($((SECONDS - started)) s)"; }
fail() { failures+=("$1"); echo "FAILED: $1"; }

work="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-windows.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The two cross builds and the native build of the drivers side by side, each with half the
# processors: most of a build's end is one link at a time.
step "Cross builds into $build_win and $build_win32, native drivers into $build_profile"
half=$(((jobs + 1) / 2))
cross_build() {
  local dir="$1" toolchain="$2"
  shift 2
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSTARTSCREEN_WERROR=ON "$@" >/dev/null &&
    cmake --build "$dir" -j"$half"
}
native_build() {
  cmake -S . -B "$build_profile" >/dev/null &&
    cmake --build "$build_profile" -j"$half" --target profile_driver screenshot_check startscreen
}
# The 64-bit build is configured as the package's (with the 32-bit build's files), so that
# the package's own configuration finds nothing to change.
win32_abs="$(mkdir -p "$build_win32" && cd "$build_win32" && pwd)"
cross_64() { cross_build "$build_win" cmake/mingw-w64.cmake "-DSTARTSCREEN_WIN32_BUILD=$win32_abs"; }
cross_32() { cross_build "$build_win32" cmake/mingw-w64-i686.cmake; }
if [[ "${1:-}" == --builds ]]; then
  # The two cross builds alone, which scripts/test.sh runs beside its native build; the tests
  # that follow find them done (or build again and say why they failed).
  cross_64 & pid_64=$!
  cross_32 & pid_32=$!
  wait "$pid_64"; status_64=$?
  wait "$pid_32"; status_32=$?
  exit $((status_64 != 0 || status_32 != 0))
fi
# Each label's ink on the control is measured against the preview of the same start as
# Chromium draws it, with the browser tests' tools (tests/browser).
chromium="${STARTSCREEN_CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)}"
ink_missing=""
if ! have node; then
  ink_missing="node"
elif [[ -z "$chromium" ]]; then
  ink_missing="Chromium"
elif ! (cd tests/browser && flock . sh -c \
         '[ -d node_modules/playwright-core ] && [ -d node_modules/pngjs ] || npm ci --no-audit --no-fund --silent'); then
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
cross_64 >"$work/build-64.log" 2>&1 &
build_64=$!
cross_32 >"$work/build-32.log" 2>&1 &
build_32=$!
native_build >"$work/native.log" 2>&1 &
build_native=$!
for pair in "$build_64:$build_win:64" "$build_32:$build_win32:32"; do
  IFS=: read -r pid dir bits <<<"$pair"
  if ! wait "$pid"; then
    grep -E 'error|Error' "$work/build-$bits.log" | head -20
    echo "FAILED: the cross build into $dir"
    exit 1
  fi
done
native_ok=1
if ! wait "$build_native"; then
  native_ok=0
  grep -E 'error|undefined reference' "$work/native.log" | head -5
  fail "the native drivers did not build, so the POSIX service could not be compared"
fi

corpus="$root/tests/profile-corpus"
posix_ok=$native_ok
if [[ -n "${POSIX_PROFILE_OUTPUT:-}" ]]; then
  # The POSIX side's output made elsewhere: "profile_driver CORPUS WORK > FILE".
  cp "$POSIX_PROFILE_OUTPUT" "$work/posix.txt"
  posix_ok=1
elif ((native_ok)); then
  mkdir -p "$work/posix"
  "$build_profile/tests/profile_driver" "$corpus/cases" "$work/posix" >"$work/posix.txt" 2>&1 ||
    echo "(the native driver ended with status $?)"
fi

# The tests of each bitness in its one prefix, each on a virtual display of its own; the
# starts scaled to 1024 x 768 and 800 x 600 follow on displays of those sizes, in the same
# prefix. Each looks for a free display number from a base of its own, so that the two never
# take the same one.
bitness() {
  local bits="$1" dir="$2" base="$3"
  xvfb-run -a -n "$base" -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --hosting "$bits" "$dir" full "$work" ||
    { echo "  FAILED: the tests in the $bits-bit prefix"; return 1; }
  for size in 1024x768 800x600; do
    xvfb-run -a -n "$base" -s "-screen 0 ${size}x24 -nolisten tcp" "$0" --hosting "$bits" "$dir" scaled "$work" "${size%x*}" ||
      { echo "  FAILED: the hosting tests at ${size/x/ x }"; return 1; }
  done
  [[ -n "${KEEP_WINEPREFIX:-}" ]] || rm -rf "$root/$dir/wineprefix"
}
step "Tests of both bitnesses under Wine and of the package, side by side"
bitness 64 "$build_win" 140 >"$work/hosting-64.txt" 2>&1 &
hosting_64=$!
bitness 32 "$build_win32" 170 >"$work/hosting-32.txt" 2>&1 &
hosting_32=$!
# The package of both builds, in a fresh prefix of its own (scripts/windows-package.sh, whose
# builds are done by now).
BUILD_WIN="$build_win" BUILD_WIN32="$build_win32" JOBS="$jobs" "$root/scripts/windows-package.sh" >"$work/package.txt" 2>&1 &
package=$!
wait "$hosting_64"; status_64=$?
wait "$hosting_32"; status_32=$?
wait "$package"; status_package=$?
for bits in 64 32; do
  step "Under Wine, $bits-bit"
  cat "$work/hosting-$bits.txt"
done
step "The Windows package"
cat "$work/package.txt"
((status_64 == 0)) || fail "the tests under Wine, 64-bit"
((status_32 == 0)) || fail "the tests under Wine, 32-bit"
((status_package == 0)) || fail "the Windows package"

step "Profile files: POSIX service against kernel32"
expected="$corpus/expected-differences.txt"
mkdir -p "$work/cases-posix" "$work/cases-windows"
# One file per case from each side, then the cases compared one by one.
split_cases() { awk -v dir="$2" '/^== /{f=dir "/" $2 ".txt"} f{print > f}' "$1"; }
if [[ -f "$work/windows.txt" ]]; then
  split_cases "$work/windows.txt" "$work/cases-windows"
else
  fail "profile_driver.exe gave no output"
fi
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

echo
if ((${#failures[@]})); then
  echo "Windows tests FAILED ($((SECONDS - started)) s):"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
echo "Windows tests passed ($((SECONDS - started)) s)."
