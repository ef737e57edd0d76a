#!/usr/bin/env bash
# Builds the whole tree with clang (warnings as errors) and the fuzz targets of fuzz/ with
# clang's libFuzzer and the address and undefined-behaviour sanitizers into build-fuzz/, and
# runs every target SECONDS seconds (default 60), all at once. The corpora start from the example projects and from every input that ever
# failed (tests/fuzz-regressions/TARGET, which the suite replays as well); they grow in
# build-fuzz/corpus/TARGET from run to run.
#
# A finding ends its target with the input saved in build-fuzz/findings/TARGET/; the script
# then names it and exits 1. Keep the input as a regression case: copy it into
# tests/fuzz-regressions/TARGET/ under a name that says what it found, and mend the fault.
# Without clang or libFuzzer the script prints a plain "SKIPPED ..." line and exits 0, or 1
# when CI=true.
#
# Environment: BUILD_FUZZ (default build-fuzz), JOBS (default 8, the build's jobs and the most
# targets run at once), FUZZ_TARGETS (default every target, space-separated names).
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
build="${BUILD_FUZZ:-build-fuzz}"
parallel="${JOBS:-8}"
targets=(${FUZZ_TARGETS:-ini_document profile journal start picture_header command_line json})

skip() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "FAILED: the fuzz targets cannot run under CI: $1"
    echo "  (install with: apt-get install -y clang libfuzzer-14-dev libclang-rt-14-dev)"
    exit 1
  fi
  echo "SKIPPED the fuzz targets: $1"
  echo "  (install with: apt-get install -y clang libfuzzer-14-dev libclang-rt-14-dev)"
  exit 0
}
command -v clang++ >/dev/null 2>&1 || skip "clang++ is not installed."
probe="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-fuzz-probe.XXXXXX")"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  rm -rf "$probe"
  skip "clang++ cannot link with -fsanitize=fuzzer (libFuzzer is missing)."
fi
rm -rf "$probe"

# The whole tree is built, the suite too, so that clang with warnings as errors sees it all.
echo "=== Building the tree with clang and the fuzz targets into $build"
if ! CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARTSCREEN_FUZZ=ON \
       -DSTARTSCREEN_TESTS=ON -DSTARTSCREEN_WERROR=ON >/dev/null ||
   ! cmake --build "$build" -j"$parallel"; then
  echo "FAILED: the tree or the fuzz targets did not build with clang"
  exit 1
fi

# --- Seeds from the example projects; an input holds several files or arguments, each
# ended by the byte 0x1E.
sep=$'\x1E'
corpus="$build/corpus"
seed() {  # seed TARGET NAME  (the content on standard input)
  mkdir -p "$corpus/$1"
  cat >"$corpus/$1/seed-$2"
}
join_files() {  # the files, each followed by the separator; a missing one stays empty
  local first=1
  for f in "$@"; do
    ((first)) || printf '%s' "$sep"
    first=0
    [[ -f "$f" ]] && cat "$f"
  done
}
for example in examples/*/; do
  e="$(basename "$example")"
  for ini in "$example"Parameter/*.ini "$example"Navigator/*.ini; do
    [[ -f "$ini" ]] || continue
    n="$e-$(basename "$ini")"
    seed ini_document "$n" <"$ini"
    { cat "$ini"; printf '%s\x02\x03\x05Hello\x01\x00\x04 true' "$sep"; } | seed ini_document "$n-changed"
    { cat "$ini"; printf '%sProject%sResolution%s1024' "$sep" "$sep" "$sep"; } | seed profile "$n"
  done
  join_files "$example"PicChange.Log "$example"Pics.Log | seed journal "$e"
  { join_files "$example"PicChange.Log "$example"Pics.Log; printf '%s\x01' "$sep"; } | seed journal "$e-long"
  join_files "$example"Parameter/Program.ini "$example"Parameter/Info.ini "$example"drive-c/KelmarPresets.ini \
    "$example"PicChange.Log "$example"Pics.Log "$example"drive-c/Software.txt \
    "$example"drive-c/ServicePacks/InstallSP.ini | seed start "$e"
  for picture in "$example"StartScreen/*.bmp "$example"Standard/*.gif; do
    [[ -f "$picture" ]] && head -c 512 "$picture" | seed picture_header "$e-$(basename "$picture")"
  done
  head -c 2000 "$example"Parameter/Program.ini | seed json "$e-program-ini"
done
for ops in tests/profile-corpus/cases/*.ini; do
  { cat "$ops"; printf '%sSection%sKey%sNew value' "$sep" "$sep" "$sep"; } | seed profile "corpus-$(basename "$ops")"
done
i=0
for args in "run P" "check P" "run P --trace -" "run P --vars v.json --trace t.jsonl" \
            "run P --events show,tick:TimerNächstesBild*3,wait:500,click:Logo,state,terminate" \
            "run P --screen 1024x768 --twips-per-pixel 12" "run P --max-seconds 5 --now 2010-03-07 09:05:03" \
            "run P --drive c=P --module M.ocx --window LineDisplay --text standard.15001=Zu klein" \
            "run --help" "--version"; do
  i=$((i + 1))
  printf '%s' "${args// /$sep}" | seed command_line "$i"
done
printf 'Motorkühlung "Linie 3" \\ \x01\x7F\xC3\xA4\xFF\xE2\x82' | seed json mixed

# --- Every target at once, at most JOBS together.
tmp="$(mktemp -d "/dev/shm/startscreen-fuzz.XXXXXX" 2>/dev/null || mktemp -d "${TMPDIR:-/tmp}/startscreen-fuzz.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
echo "=== Running ${#targets[@]} fuzz targets for $seconds s each"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do sleep 1; done
  rm -rf "$build/findings/$t"
  mkdir -p "$corpus/$t" "$build/findings/$t" "$tmp/$t"
  [[ -d "tests/fuzz-regressions/$t" ]] && cp tests/fuzz-regressions/"$t"/* "$corpus/$t/" 2>/dev/null
  max_len=()
  [[ "$t" == command_line ]] && max_len=(-max_len=512)
  (
    TMPDIR="$tmp/$t" "$build/fuzz/fuzz_$t" "$corpus/$t" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 "${max_len[@]}" \
      -artifact_prefix="$build/findings/$t/" >"$build/findings/$t.log" 2>&1
    echo $? >"$build/findings/$t.status"
  ) &
done
wait
failed=()
for t in "${targets[@]}"; do
  if [[ "$(cat "$build/findings/$t.status" 2>/dev/null)" == 0 ]]; then
    echo "$t: no finding ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/findings/$t.log" | awk '{print $2}') runs)"
  else
    failed+=("$t")
    echo "FINDING: $t (log: $build/findings/$t.log)"
    grep -E '^(finding:|==[0-9]+==ERROR|SUMMARY:|.*runtime error:)' "$build/findings/$t.log" | head -5 | sed 's/^/  /'
    for input in "$build/findings/$t"/*; do
      [[ -f "$input" ]] && echo "  input: $input (keep it in tests/fuzz-regressions/$t/)"
    done
  fi
done
if ((${#failed[@]})); then
  echo "Fuzzing FAILED: ${failed[*]}"
  exit 1
fi
echo "Fuzzing passed: ${#targets[@]} targets, $seconds s each, no finding."
