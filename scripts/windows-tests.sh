#!/usr/bin/env bash
# Builds the Windows programs and StartScreen.ocx with mingw-w64 into build-win/ and tests
# them under Wine, where the real Windows API stands under the core:
#   1. the suite of the core built for Windows (startscreen_tests.exe);
#   2. registration of StartScreen.ocx with regsvr32, checked from outside by
#      component_check.exe (keys, the class through COM, its empty dispatch interface,
#      DllCanUnloadNow), then unregistration and the keys' absence;
#   3. the profile-file corpus, run through the POSIX service (native profile_driver) and
#      through kernel32 (profile_driver.exe) and compared case by case; a case listed in
#      tests/profile-corpus/expected-differences.txt may differ, for the reason given there.
# Exits 1 when anything failed; exits 0 with a plain message when mingw-w64 or Wine is
# missing and the Windows tests were skipped.
#
# Environment: BUILD_WIN (default build-win), BUILD_PROFILE (default build-profile, the native
# build of the driver), JOBS (default 8), KEEP_WINEPREFIX=1 to keep the Wine prefix,
# POSIX_PROFILE_OUTPUT=FILE to compare a POSIX driver output made elsewhere,
# PROFILE_OUTPUT=DIR to keep both sides' outputs (posix.txt, windows.txt).
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_win="${BUILD_WIN:-build-win}"
build_profile="${BUILD_PROFILE:-build-profile}"
jobs="${JOBS:-8}"

missing=()
command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 ||
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=("mingw-w64 (x86_64-w64-mingw32-g++)")
command -v wine >/dev/null 2>&1 || missing+=("Wine (wine)")
if ((${#missing[@]})); then
  list="${missing[0]}"
  ((${#missing[@]} > 1)) && list+=" and ${missing[1]}"
  echo "SKIPPED the Windows tests: $list not installed."
  echo "  (install with: apt-get install -y g++-mingw-w64-x86-64 wine wine64)"
  exit 0
fi

failures=()
step() { echo; echo "=== $*"; }
fail() { failures+=("$1"); echo "FAILED: $1"; }

step "Cross build into $build_win"
if ! cmake -S . -B "$build_win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
       -DSTARTSCREEN_WERROR=ON >/dev/null; then
  echo "FAILED: the cross build could not be configured"
  exit 1
fi
if ! cmake --build "$build_win" -j"$jobs"; then
  echo "FAILED: the cross build"
  exit 1
fi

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
(cd "$build_win/tests" && wine_run ./startscreen_tests.exe --gtest_brief=1) ||
  fail "startscreen_tests.exe"

step "Registration of StartScreen.ocx"
ocx="$build_win/StartScreen.ocx"
check="$build_win/tests/component_check.exe"
if wine_run regsvr32 /s "$ocx"; then
  wine_run "$check" registered "$ocx" || fail "component_check registered"
else
  fail "regsvr32 /s StartScreen.ocx"
fi
if wine_run regsvr32 /u /s "$ocx"; then
  wine_run "$check" unregistered "$ocx" || fail "component_check unregistered"
else
  fail "regsvr32 /u /s StartScreen.ocx"
fi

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
elif ! cmake -S . -B "$build_profile" -DSTARTSCREEN_PROFILE_DRIVER=ON >"$work/native.log" 2>&1 ||
   ! cmake --build "$build_profile" -j"$jobs" --target profile_driver >>"$work/native.log" 2>&1; then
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

wineserver -k >/dev/null 2>&1 || true
rm -rf "$wine_temp"
if [[ -z "${KEEP_WINEPREFIX:-}" ]]; then rm -rf "$WINEPREFIX"; fi

echo
if ((${#failures[@]})); then
  echo "Windows tests FAILED:"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
echo "Windows tests passed."
