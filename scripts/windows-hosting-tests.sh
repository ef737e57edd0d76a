# The hosting tests of one bitness, sourced by scripts/windows-tests.sh and run by it on a
# virtual display: hosting_tests BITS BUILD-DIR [full | scaled RESOLUTION]. "full" (on a
# 1280x1024 display) runs the whole list (for 32 bits also the core's suite built for 32-bit
# Windows); "scaled 1024" and "scaled 800" (on a display of that resolution) the screenshot of
# a start scaled to it. Uses the prefix BUILD-DIR/wineprefix-hosting, made afresh; returns 1
# when a check failed.

hosting_tests() {
  local bits="$1" dir="$2" mode="${3:-full}" resolution="${4:-}"
  local failed=0
  local out="$root/$dir/hosting"
  local check="$root/${BUILD_PROFILE:-build}/tests/screenshot_check"
  rm -rf "$out" && mkdir -p "$out"
  export WINEPREFIX="$root/$dir/wineprefix-hosting"
  if [[ $bits == 32 ]]; then export WINEARCH=win32; else export WINEARCH=win64; fi
  rm -rf "$WINEPREFIX"
  note() { echo "  $*"; }
  bad() { failed=1; echo "  FAILED: $*"; }
  w() { winepath -w "$1" 2>/dev/null | sed -u 's/\r$//'; }
  run_wine() { wine "$@" 2>&1 | sed -u 's/\r$//'; return "${PIPESTATUS[0]}"; }

  if ! wineboot -i >/dev/null 2>&1; then
    echo "  FAILED: wineboot -i ($bits-bit)"
    return 1
  fi
  # Without a window manager every top-level window costs two seconds on destruction.
  run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  # A panel's usual DPI setting.
  run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null
  # The services the container provides, under identifiers of this installation.
  local key='HKCU\Software\StartScreen\Services'
  run_wine reg add "$key" /v VariableService /t REG_SZ /d '{6A1E0001-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
  run_wine reg add "$key" /v HostService /t REG_SZ /d '{6A1E0002-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
  run_wine reg add "$key" /v ErrorWindow /t REG_SZ /d '{6A1E0003-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null

  local exe="$root/$dir/startscreen.exe" ocx="$root/$dir/StartScreen.ocx"
  # A fresh copy of an example project with this build's module in its Bin folder.
  fresh() {
    rm -rf "$out/project" && cp -r "$root/examples/$1" "$out/project" &&
      cp "$ocx" "$out/project/Bin/StartScreen.ocx"
  }
  local project module
  # startscreen.exe run PROJECT --module ... with further options; status in $status.
  host() {
    project="$(w "$out/project")"
    module="$project\\Bin\\StartScreen.ocx"
    run_wine "$exe" run "$project" --module "$module" "$@" >"$out/last.txt" 2>&1
    status=$?
  }
  # The records that must agree between the embedded run and the container, times aside.
  effects() {
    jq -c 'select(.event|IN("write","message_box","file_copy","file_delete","error_report","show_picture","process_start","error_window_close")) | del(.t)' "$1"
  }
  has() { [[ -n "$(jq -c "select($2)" "$1")" ]]; }
  local status=0
  # Each visible label's ink on the control (TRACE, SHOT) as high as in the preview of the
  # project as it stands, at RESOLUTION, within 20 %.
  label_ink() {
    local trace="$1" shot="$2" at="$3"
    if [[ -z "${STARTSCREEN_LABEL_INK:-}" ]]; then
      note "labels at $at: not compared with the preview (no browser)"
      return
    fi
    "$root/${BUILD_PROFILE:-build}/startscreen" preview "$out/project" --resolution "$at" \
      -o "$out/preview-$at.svg" >"$out/preview.txt" 2>&1 || { bad "preview at $at"; cat "$out/preview.txt"; return; }
    if node "$root/tests/browser/label-ink.js" "$trace" "$shot" "$out/preview-$at.svg" >"$out/ink.txt" 2>&1; then
      note "labels at $at: $(grep -c 'ink' "$out/ink.txt") as high as in the preview"
    else
      bad "the labels at $at are not as high as in the preview"
      sed 's/^/    /' "$out/ink.txt"
    fi
  }

  if [[ $mode == scaled ]]; then
    local scale; scale="$(awk -v r="$resolution" 'BEGIN { print r / 1280 }')"
    fresh demo
    sed -i "s/^Resolution=1280/Resolution=$resolution/" "$out/project/Parameter/Program.ini"
    host --container --events show,state --trace "$(w "$out/scaled.jsonl")" --screenshot "$(w "$out/scaled.bmp")"
    has "$out/scaled.jsonl" ".event==\"state\" and .geometry.ScaleX==$scale" || bad "the start was not scaled to $resolution"
    "$check" "$out/scaled.jsonl" "$out/scaled.bmp" >"$out/check.txt" || { bad "the screenshot at $resolution"; cat "$out/check.txt"; }
    label_ink "$out/scaled.jsonl" "$out/scaled.bmp" "$resolution"
    wineserver -k >/dev/null 2>&1
    return $failed
  fi

  # The 64-bit suite of the core runs in the main prefix; the 32-bit one runs here, with its
  # temporary folders on Z: as there, away from the C: the tests map.
  if [[ $bits == 32 ]]; then
    local temp="$out/wine-temp"
    mkdir -p "$temp"
    run_wine reg add 'HKCU\Environment' /v TEMP /t REG_SZ /d "$(w "$temp")" /f >/dev/null
    run_wine reg add 'HKCU\Environment' /v TMP /t REG_SZ /d "$(w "$temp")" /f >/dev/null
    (cd "$root/$dir/tests" && timeout -k 10 900 wine ./startscreen_tests.exe --gtest_brief=1 2>&1 | sed -u 's/\r$//' >"$out/suite.txt"
     exit "${PIPESTATUS[0]}") ||
      { bad "startscreen_tests.exe (32-bit)"; tail -20 "$out/suite.txt"; }
    grep -E '^\[  PASSED|^\[  FAILED' "$out/suite.txt" | sed 's/^/  32-bit suite: /'
  fi

  # Registration, checked from outside.
  if run_wine regsvr32 /s "$ocx"; then
    run_wine "$root/$dir/tests/component_check.exe" registered "$ocx" || bad "component_check registered"
  else
    bad "regsvr32 /s StartScreen.ocx"
  fi

  # The demo's start under AtlAxWin against the embedded run on the same project.
  for example in demo demo-problems; do
    fresh "$example"
    host --trace "$(w "$out/$example-embedded.jsonl")"
    fresh "$example"
    host --container --trace "$(w "$out/$example-container.jsonl")" --screenshot "$(w "$out/$example.bmp")"
    local expected=0; [[ $example == demo-problems ]] && expected=$status
    if ! diff <(effects "$out/$example-embedded.jsonl") <(effects "$out/$example-container.jsonl") >"$out/$example.diff"; then
      bad "$example: the container's trace differs from the embedded run's (< embedded, > container)"
      head -20 "$out/$example.diff"
    else
      note "$example: $(effects "$out/$example-container.jsonl" | wc -l) writes, message boxes and file effects agree"
    fi
    grep -q "still in use" "$out/last.txt" && bad "$example: DllCanUnloadNow is not S_OK after the last release"
    grep -q "IViewObject differs" "$out/last.txt" && bad "$example: the drawing through IViewObject differs from the window"
  done
  has "$out/demo-container.jsonl" '.event=="show_picture" and .number==2101' || bad "demo: no hand-over to picture 2101"
  has "$out/demo-problems-container.jsonl" '.event=="error_report"' || bad "demo-problems: no error report"
  has "$out/demo-problems-container.jsonl" '.event=="error_window_close"' || bad "demo-problems: destruction did not call CloseMe"

  # The screenshot shows what the state says, its labels as high as the preview's; a drawing
  # fault is seen.
  "$check" "$out/demo-container.jsonl" "$out/demo.bmp" >"$out/check.txt" || { bad "the demo's screenshot"; cat "$out/check.txt"; }
  fresh demo
  label_ink "$out/demo-container.jsonl" "$out/demo.bmp" 1280
  fresh demo
  STARTSCREEN_DRAWING_FAULT=CopyRightInd WINEDEBUG=-all \
    host --container --events show,state --trace "$(w "$out/fault.jsonl")" --screenshot "$(w "$out/fault.bmp")"
  if "$check" "$out/fault.jsonl" "$out/fault.bmp" >"$out/check.txt"; then
    bad "a screenshot without the copyright line passed the check"
  elif ! grep -q "CopyRightInd" "$out/check.txt"; then
    bad "the drawing fault was not found at the copyright line"; cat "$out/check.txt"
  fi

  # Clicks ask for picture 2101: on the logo, and on the surface with machines configured;
  # the registered module is hosted here.
  for target in Logo UserControl; do
    fresh demo
    project="$(w "$out/project")"
    run_wine "$exe" run "$project" --container --events "show,click:$target" --trace "$(w "$out/click.jsonl")" >"$out/last.txt" 2>&1
    has "$out/click.jsonl" ".event==\"event\" and .name==\"${target}_Click\"" || bad "click:$target raised no ${target}_Click"
    has "$out/click.jsonl" '.event=="show_picture" and .number==2101' || bad "click:$target did not ask for picture 2101"
  done

  # A container's new size is answered with the control's own.
  fresh demo
  host --container --events show,resize:9000x6000,state --trace "$(w "$out/resize.jsonl")"
  has "$out/resize.jsonl" '.event=="event" and .name=="UserControl_Resize"' || bad "resize: no UserControl_Resize"
  [[ "$(jq -c 'select(.event=="state") | [.objects.UserControl.width, .objects.UserControl.height]' "$out/resize.jsonl" | tail -2 | head -1)" == "[19200,15360]" ]] ||
    bad "resize: the control did not keep its size"

  # The logo timer changes the logo's pixels.
  fresh demo
  host --container --events show,state --trace "$(w "$out/logo-a.jsonl")" --screenshot "$(w "$out/logo-a.bmp")"
  fresh demo
  host --container --events show,tick:TimerLogo*7,state --trace "$(w "$out/logo-b.jsonl")" --screenshot "$(w "$out/logo-b.bmp")"
  "$check" --logo-differs "$out/logo-a.jsonl" "$out/logo-a.bmp" "$out/logo-b.jsonl" "$out/logo-b.bmp" >"$out/check.txt" ||
    { bad "the logo timer"; cat "$out/check.txt"; }

  # Design time and other DPI settings.
  source "$root/scripts/windows-control-tests.sh"
  control_tests "$out" "$check" "$dir"

  # Unregistration leaves no key.
  if run_wine regsvr32 /u /s "$ocx"; then
    run_wine "$root/$dir/tests/component_check.exe" unregistered "$ocx" || bad "component_check unregistered"
  else
    bad "regsvr32 /u /s StartScreen.ocx"
  fi
  wineserver -k >/dev/null 2>&1
  return $failed
}
