#!/usr/bin/env bash
# The processor time one control takes while its logo turns: the demo's start hosted by
# startscreen.exe run --container in Wine's ActiveX host window, in a Wine prefix of its own on
# a virtual display of 1280 x 1024; measured over SECONDS of the logo's turning once the start
# has ended. Prints the share of one core taken by the hosting process (the control and its
# container) and by the X server that shows it.
#
#   bench/windows-logo-cpu.sh [BUILD-DIR] [SECONDS]      (default build-win, 20)
#
# The goal for one 64-bit control: at most 3 % of a core. Run it on a quiet machine; it takes
# about SECONDS + 15 s.
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build-win}"
[[ "$build" == /* ]] || build="$root/$build"
seconds="${2:-20}"

if [[ "${BENCH_ON_DISPLAY:-}" != 1 ]]; then
  BENCH_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build" "$seconds"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/startscreen-logo-cpu.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  [[ -n "${host_pid:-}" ]] && kill "$host_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
run_wine() { wine "$@" 2>&1 | sed -u 's/\r$//'; return "${PIPESTATUS[0]}"; }

wineboot -i >/dev/null 2>&1 && wineserver -w
run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
key='HKCU\Software\StartScreen\Services'
run_wine reg add "$key" /v VariableService /t REG_SZ /d '{6A1E0001-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
run_wine reg add "$key" /v HostService /t REG_SZ /d '{6A1E0002-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
run_wine reg add "$key" /v ErrorWindow /t REG_SZ /d '{6A1E0003-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null

cp -r "$root/examples/demo" "$work/project"
cp "$build/StartScreen.ocx" "$work/project/Bin/StartScreen.ocx"
project="$(winepath -w "$work/project" 2>/dev/null | sed -u 's/\r$//')"
trace="$work/trace.jsonl"
# The logo turns for the whole wait; the hand-over is never asked for, since no click comes
# and the events replace the default run.
wine "$build/startscreen.exe" run "$project" --module "$project\\Bin\\StartScreen.ocx" --container \
  --events "show,wait:$(((seconds + 30) * 1000))" --trace "$(winepath -w "$trace" 2>/dev/null | sed -u 's/\r$//')" \
  >"$work/host.txt" 2>&1 &
host_pid=$!

# The start has ended when its logo timer is enabled.
for _ in $(seq 600); do
  grep -q '"name":"TimerLogo","enabled":true' "$trace" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q '"name":"TimerLogo","enabled":true' "$trace" 2>/dev/null; then
  echo "the start did not enable the logo's timer:"; cat "$work/host.txt"; exit 1
fi
# This run's process, among those of others on the machine.
process="$(pgrep -n -f "startscreen.exe run .*$(basename "$work")")"
server="$(pgrep -n -f "Xvfb $DISPLAY")"
ticks="$(getconf CLK_TCK)"
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

host_before="$(cpu "$process")" server_before="$(cpu "$server")"
start="$(date +%s.%N)"
sleep "$seconds"
host_after="$(cpu "$process")" server_after="$(cpu "$server")"
elapsed="$(echo "$(date +%s.%N) - $start" | bc -l)"

share() { echo "scale=1; 100 * ($2 - $1) / $ticks / $elapsed" | bc -l; }
echo "logo turning for ${elapsed%.*} s, $(basename "$build"):"
echo "  hosting process (control and container): $(share "$host_before" "$host_after") % of a core"
echo "  X server: $(share "$server_before" "$server_after") % of a core"
