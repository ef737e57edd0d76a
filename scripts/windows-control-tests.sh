# The hosting tests of what the control does in its container beyond a start: at design time,
# at other DPI settings, and with service classes that are configured but not registered.
# Sourced by scripts/windows-hosting-tests.sh and called from its hosting_tests, whose prefix
# (with the module registered), helpers (fresh, host, has, bad, note, run_wine, w), project
# folder (project_dir) and screenshot check it uses: control_tests OUT CHECK BUILD-DIR.

control_tests() {
  local out="$1" check="$2" dir="$3"

  # This prefix's service classes are registered in the container's process alone, so for
  # any other process they are configured but registered nowhere: each is answered with 429
  # at once, the start runs to its end, and the control names each service once in a box of
  # its own, owned by the frame (the strict container checks that). How long after its siting
  # it named them is told, not judged: an activation of such a class could make a start wait
  # for minutes.
  run_wine "$root/$dir/tests/strict_container.exe" axhost >"$out/strict.txt" ||
    { bad "the strict container with service classes that are not registered"; cat "$out/strict.txt"; }
  note "configured service classes that are not registered: $(grep -o 'named [0-9]* ms after.*' "$out/strict.txt")"

  # The container's own site with ambient properties. At design time (UserMode false) the
  # control runs nothing: no handler, no message box, nothing written or started, so a copy
  # of the demo stays byte for byte as it was. At run time it starts and its logo turns.
  fresh demo
  rm -rf "$out/project-before" && cp -r "$project_dir" "$out/project-before"
  host --container --user-mode false --events show,state,tick:TimerLogo*10,click:Logo,state \
    --trace "$(w "$out/site-false.jsonl")"
  if has "$out/site-false.jsonl" '.event|IN("event","write","message_box","process_start","file_copy","file_delete","error_report","show_picture","timer")'; then
    bad "design time: the control did something: $(jq -c 'select(.event|IN("event","write","message_box","process_start","file_copy","file_delete","error_report","show_picture","timer"))' "$out/site-false.jsonl" | head -3)"
  fi
  has "$out/site-false.jsonl" '.event=="state"' || bad "design time: no state of the control"
  diff -r "$out/project-before" "$project_dir" >"$out/design.diff" ||
    { bad "design time: the demo's copy changed"; head -5 "$out/design.diff"; }
  fresh demo
  host --container --user-mode true --events show,state,tick:TimerLogo*10,state --trace "$(w "$out/site-true.jsonl")"
  has "$out/site-true.jsonl" '.event=="event" and .name=="UserControl_Show"' || bad "own site, run time: not shown"
  [[ "$(jq -c 'select(.event=="state") | .fields.LogoWidth' "$out/site-true.jsonl" | tail -3 | head -2 | sort -u | wc -l)" == 2 ]] ||
    bad "own site, run time: the logo did not move"

  # At any DPI setting the start screen fills the screen it checked: its window is the
  # screen's 1280 x 1024 pixels, with its objects where its state says. The prefix is left
  # at 120 DPI, a panel's usual setting.
  local dpi
  for dpi in 96 144 120; do
    run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    fresh demo
    host --container --events show,state --trace "$(w "$out/dpi-$dpi.jsonl")" --screenshot "$(w "$out/dpi-$dpi.bmp")"
    has "$out/dpi-$dpi.jsonl" '.event=="state" and .objects.UserControl.width / .geometry.ScreenTwipsPerPixelX == 1280 and .objects.UserControl.height / .geometry.ScreenTwipsPerPixelY == 1024' ||
      bad "at $dpi DPI the start screen is not the screen's 1280 x 1024 pixels: $(jq -c 'select(.event=="state") | [.objects.UserControl.width, .objects.UserControl.height, .geometry.ScreenTwipsPerPixelX]' "$out/dpi-$dpi.jsonl" | tail -1)"
    "$check" "$out/dpi-$dpi.jsonl" "$out/dpi-$dpi.bmp" >"$out/check.txt" || { bad "the screenshot at $dpi DPI"; cat "$out/check.txt"; }
  done
}
