# The tests of one bitness in its Wine prefix, sourced by scripts/windows-tests.sh and run by
# it on a virtual display: hosting_tests BITS BUILD-DIR [full | scaled] WORK [RESOLUTION].
#   full (a 1280x1024 display): makes the prefix BUILD-DIR/wineprefix afresh, with TEMP where
#     Wine puts it (on C:), and runs the core's suite built for the bitness, for 64 bits also
#     kernel32's side of the profile corpus (into WORK/windows.txt) and the control installed
#     as on a panel (scripts/windows-installed-tests.sh), then the hosting tests:
#     a project on C: with the default drive C, the forms of a project's path, the hosted
#     control against the embedded run, screenshots, clicks, timers, design time and other
#     DPI settings (scripts/windows-control-tests.sh), and registration;
#   scaled RESOLUTION (1024 or 800, on a display of that size): in the prefix that full left,
#     the screenshot of a start scaled to it, its labels as high as the preview's.
# Returns 1 when a check failed.

hosting_tests() {
  local bits="$1" dir="$2" mode="${3:-full}" work="${4:-}" resolution="${5:-}"
  local failed=0
  local out="$root/$dir/hosting"
  local native_build="$root/${BUILD_PROFILE:-build}"
  local check="$native_build/tests/screenshot_check" native="$native_build/startscreen"
  export WINEPREFIX="$root/$dir/wineprefix"
  if [[ $bits == 32 ]]; then export WINEARCH=win32; else export WINEARCH=win64; fi
  note() { echo "  $*"; }
  # The seconds spent when a step is done, after its own notes.
  local began=$SECONDS
  lap() { echo "  [$((SECONDS - began)) s] $*"; }
  bad() { failed=1; echo "  FAILED: $*"; }
  w() { winepath -w "$1" 2>/dev/null | sed -u 's/\r$//'; }
  # A command's output, its CR LF line ends as LF, after the command has ended. Never through a
  # pipe: a program that Wine starts for the prefix (its desktop's explorer.exe) inherits the
  # output and keeps it open until it ends by itself, some twenty seconds later, and a pipe's
  # reader waits for that.
  unpiped() {
    local log status
    log="$(mktemp "${TMPDIR:-/tmp}/startscreen-wine.XXXXXX")"
    "$@" >"$log" 2>&1
    status=$?
    sed 's/\r$//' "$log"
    rm -f "$log"
    return "$status"
  }
  run_wine() { unpiped wine "$@"; }
  local clock="2010-03-07 09:05:03"

  local exe="$root/$dir/startscreen.exe" ocx="$root/$dir/StartScreen.ocx"
  # The project lies on C:, as on a panel, and drive C stands for its drive-c folder.
  local project='C:\Kelmar\Line3' project_dir="$WINEPREFIX/drive_c/Kelmar/Line3"
  # A fresh copy of an example project with this build's module in its Bin folder.
  fresh() {
    rm -rf "$project_dir" && mkdir -p "$(dirname "$project_dir")" && cp -r "$root/examples/$1" "$project_dir" &&
      cp "$ocx" "$project_dir/Bin/StartScreen.ocx"
  }
  local status=0
  # startscreen.exe run PROJECT --module ... with further options; status in $status.
  host() {
    run_wine "$exe" run "$project" --module "$project\\Bin\\StartScreen.ocx" "$@" >"$out/last.txt" 2>&1
    status=$?
  }
  # The records that must agree between the embedded run and the container, times aside.
  effects() {
    jq -c 'select(.event|IN("write","message_box","file_copy","file_delete","error_report","show_picture","process_start","error_window_close")) | del(.t)' "$1"
  }
  has() { [[ -n "$(jq -c "select($2)" "$1")" ]]; }
  summary_line() { grep '^Summary:' "$1"; }
  # Each visible label's ink on the control (TRACE, SHOT) as high as in the preview of the
  # project as it stands, at RESOLUTION, within 20 %.
  label_ink() {
    local trace="$1" shot="$2" at="$3"
    if [[ -z "${STARTSCREEN_LABEL_INK:-}" ]]; then
      note "labels at $at: not compared with the preview (no browser)"
      return
    fi
    "$native" preview "$project_dir" --resolution "$at" -o "$out/preview-$at.svg" >"$out/preview.txt" 2>&1 ||
      { bad "preview at $at"; cat "$out/preview.txt"; return; }
    if node "$root/tests/browser/label-ink.js" "$trace" "$shot" "$out/preview-$at.svg" >"$out/ink.txt" 2>&1; then
      note "labels at $at: $(grep -c 'ink' "$out/ink.txt") as high as in the preview"
    else
      bad "the labels at $at are not as high as in the preview"
      sed 's/^/    /' "$out/ink.txt"
    fi
  }

  if [[ $mode == scaled ]]; then
    out="$out/scaled-$resolution"
    rm -rf "$out" && mkdir -p "$out"
    local scale; scale="$(awk -v r="$resolution" 'BEGIN { print r / 1280 }')"
    fresh demo
    sed -i "s/^Resolution=1280/Resolution=$resolution/" "$project_dir/Parameter/Program.ini"
    host --container --events show,state --trace "$(w "$out/scaled.jsonl")" --screenshot "$(w "$out/scaled.bmp")"
    has "$out/scaled.jsonl" ".event==\"state\" and .geometry.ScaleX==$scale" || bad "the start was not scaled to $resolution"
    "$check" "$out/scaled.jsonl" "$out/scaled.bmp" >"$out/check.txt" || { bad "the screenshot at $resolution"; cat "$out/check.txt"; }
    label_ink "$out/scaled.jsonl" "$out/scaled.bmp" "$resolution"
    lap "the start scaled to $resolution"
    wineserver -k >/dev/null 2>&1
    return $failed
  fi

  rm -rf "$out" && mkdir -p "$out"
  rm -rf "$WINEPREFIX"
  if ! wineboot -i >/dev/null 2>&1; then
    echo "  FAILED: wineboot -i ($bits-bit)"
    return 1
  fi
  # Without a window manager every top-level window costs two seconds on destruction.
  run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  # A panel's usual DPI setting.
  run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null

  lap "prefix made"
  # The core's suite, under the prefix's own TEMP on C:, in four parts side by side (each
  # test keeps its files in folders of its own). A test waits for the programs it starts
  # without a deadline of its own, so each part has one: a program that never starts under
  # Wine ends the run instead of hanging it.
  local parts=4 part passed=0 count
  local -a suites=()
  suite_part() {
    cd "$root/$dir/tests" &&
      GTEST_TOTAL_SHARDS=$parts GTEST_SHARD_INDEX=$1 unpiped timeout -k 10 900 wine ./startscreen_tests.exe --gtest_brief=1 \
        >"$out/suite-$1.txt"
  }
  for ((part = 0; part < parts; part++)); do
    suite_part "$part" &
    suites+=($!)
  done
  for ((part = 0; part < parts; part++)); do
    wait "${suites[part]}" ||
      { bad "startscreen_tests.exe ($bits-bit, part $((part + 1)) of $parts)"; grep -v '^\[ ' "$out/suite-$part.txt" | tail -30; }
    count="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$out/suite-$part.txt" | head -1)"
    passed=$((passed + ${count:-0}))
    grep -E '^\[  FAILED' "$out/suite-$part.txt" | sed "s/^/  $bits-bit suite: /"
  done
  note "$bits-bit suite: $passed tests passed"
  if [[ $bits == 64 && -n $work ]]; then
    mkdir -p "$work/windows"
    run_wine "$root/$dir/tests/profile_driver.exe" "$root/tests/profile-corpus/cases" "$work/windows" >"$work/windows.txt" ||
      bad "profile_driver.exe"
  fi
  lap "the core's suite and the profile corpus"
  # The control installed as on a panel (no service classes configured yet), both bitnesses
  # side by side in the 64-bit prefix.
  if [[ $bits == 64 ]]; then
    source "$root/scripts/windows-installed-tests.sh"
    installed_tests "$dir" "${BUILD_WIN32:-build-win32}" || bad "the control installed as on a panel"
  fi

  lap "installed as on a panel"
  # A project on C: with the default drive C, and check, preview and check's report on it
  # with the scratch copies on C: too: the same findings and the same picture as the native
  # program's of the same project.
  for example in demo demo-problems; do
    fresh "$example"
    rm -rf "$out/native-$example" && cp -r "$root/examples/$example" "$out/native-$example"
    local expected=0; [[ $example == demo-problems ]] && expected=1
    run_wine "$exe" check "$project" --now "$clock" --report "$(w "$out/$example-report.html")" >"$out/$example-check.txt" 2>&1
    status=$?
    "$native" check "$out/native-$example" --now "$clock" >"$out/$example-native-check.txt" 2>&1
    ((status == expected)) || { bad "$example: check of a project on C: exited $status, not $expected"; tail -5 "$out/$example-check.txt"; }
    # The same report, but for the project's path and the separator after it.
    if ! diff <(sed -e "s|$out/native-$example/|PROJECT\\\\|g" -e "s|$out/native-$example|PROJECT|g" "$out/$example-native-check.txt") \
              <(sed -e 's|C:\\Kelmar\\Line3|PROJECT|g' "$out/$example-check.txt") >"$out/$example-check.diff"; then
      bad "$example: check of a project on C: says other things than the native program (< native, > Windows)"
      head -20 "$out/$example-check.diff"
    fi
    grep -q "$(summary_line "$out/$example-native-check.txt" | sed 's/^Summary: //; s/[.[\*^$]/\\&/g')" "$out/$example-report.html" ||
      bad "$example: check's report lacks the summary"
    run_wine "$exe" preview "$project" --now "$clock" -o "$(w "$out/$example.svg")" >"$out/last.txt" 2>&1 ||
      bad "$example: preview of a project on C: failed"
    "$native" preview "$out/native-$example" --now "$clock" -o "$out/$example-native.svg" >/dev/null 2>&1
    cmp -s "$out/$example.svg" "$out/$example-native.svg" || bad "$example: preview draws another picture than the native program"
    fresh "$example"
    run_wine "$exe" run "$project" --now "$clock" >"$out/last.txt" 2>&1
    status=$?
    [[ $example == demo && $status != 0 ]] && bad "run of a project on C: exited $status"
    grep -q '^StartDate=07.03.2010' "$project_dir/Parameter/Info.ini" || bad "$example: run did not record its start in the project on C:"
  done

  lap "check, preview and run of a project on C:"
  # The forms of a project's path keep their root: a UNC share (reached through the prefix's
  # dosdevices/unc), a literal \\?\ name, and a share as the folder of drive C.
  mkdir -p "$out/share" "$WINEPREFIX/dosdevices/unc/deskserver"
  ln -sfn "$out/share" "$WINEPREFIX/dosdevices/unc/deskserver/share"
  cp -r "$root/examples/demo" "$out/share/Line3"
  run_wine "$exe" run '\\deskserver\share\Line3' --now "$clock" >"$out/last.txt" 2>&1 ||
    { bad "run of a UNC project: $(tail -1 "$out/last.txt")"; }
  grep -q '^StartDate=07.03.2010' "$out/share/Line3/Parameter/Info.ini" || bad "run of a UNC project did not record its start there"
  run_wine "$exe" check '//deskserver/share/Line3' --now "$clock" >"$out/last.txt" 2>&1 ||
    { bad "check of a UNC project: $(tail -1 "$out/last.txt")"; }
  fresh demo
  run_wine "$exe" run "\\\\?\\$project" --now "$clock" >"$out/last.txt" 2>&1 ||
    { bad "run of a \\\\?\\ project: $(tail -1 "$out/last.txt")"; }
  grep -q '^StartDate=07.03.2010' "$project_dir/Parameter/Info.ini" || bad "run of a \\\\?\\ project did not record its start"
  fresh demo
  cp -r "$root/examples/demo/drive-c" "$out/share/panel-c"
  run_wine "$exe" run "$project" --drive 'C=\\deskserver\share\panel-c' --now "$clock" >"$out/last.txt" 2>&1 ||
    bad "run with drive C on a share: $(tail -1 "$out/last.txt")"
  [[ -e "$project_dir/drive-c/Temp/ErrorWin.dat" && ! -e "$out/share/panel-c/Temp/ErrorWin.dat" ]] ||
    bad "drive C on a share: the start did not delete C:\\Temp\\ErrorWin.dat there"
  run_wine "$exe" run '\\.\C:\Kelmar\Line3' >"$out/last.txt" 2>&1
  status=$?
  ((status == 2)) || bad "a device path as the project exited $status, not 2 (a usage error)"

  lap "the forms of a project's path"
  # The services the container provides, under identifiers of this installation.
  local key='HKCU\Software\StartScreen\Services'
  run_wine reg add "$key" /v VariableService /t REG_SZ /d '{6A1E0001-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
  run_wine reg add "$key" /v HostService /t REG_SZ /d '{6A1E0002-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null
  run_wine reg add "$key" /v ErrorWindow /t REG_SZ /d '{6A1E0003-5E7B-4C1D-9A55-3F0C2B7D8E01}' /f >/dev/null

  # The container says which of its steps failed: the display, the registration, the
  # creation.
  fresh demo
  local said
  said_by() { run_wine "$exe" run "$project" --container "$@" 2>&1 | tail -1; }
  said="$(DISPLAY= said_by --module "$project\\Bin\\StartScreen.ocx")"
  [[ $said == *"needs a display"* ]] || bad "the container without a display says: $said"
  # A program of the prefix started without a display may have started the prefix's desktop
  # (when the last one had idled out), which then has no display for every window after it:
  # the prefix's processes end here, and the next program starts them again with the display.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  said="$(said_by)"
  [[ $said == *"is not registered for $bits-bit programs"* ]] || bad "the container of an unregistered control says: $said"
  mkdir -p "$out/broken" && cp "$ocx" "$out/broken/StartScreen.ocx" && run_wine regsvr32 /s "$(w "$out/broken/StartScreen.ocx")"
  echo "no module" >"$out/broken/StartScreen.ocx"
  said="$(said_by)"
  [[ $said == *"could not be created"*"broken"* ]] || bad "the container of a control that cannot be loaded says: $said"
  cp "$ocx" "$out/broken/StartScreen.ocx" && run_wine regsvr32 /s /u "$(w "$out/broken/StartScreen.ocx")"

  lap "the container's failing steps"
  # --max-seconds ends the container's run also while a message box stays open (the deadline
  # confirms it and each one after it).
  fresh demo-problems
  STARTSCREEN_BOXES_STAY_OPEN=1 timeout -k 5 120 wine "$exe" run "$project" --module "$project\\Bin\\StartScreen.ocx" --container \
    --max-seconds 3 --trace "$(w "$out/deadline.jsonl")" >"$out/last.txt" 2>&1
  status=$?
  ((status == 3)) || bad "a run whose message boxes stay open ended with $status, not 3 (the time ran out)"
  [[ "$(jq -c 'select(.event=="message_box")' "$out/deadline.jsonl" | wc -l)" == 13 ]] ||
    bad "a run whose message boxes stay open did not run its start to its end after the deadline"

  lap "the container's deadline"
  # Registration, checked from outside.
  if run_wine regsvr32 /s "$ocx"; then
    run_wine "$root/$dir/tests/component_check.exe" registered "$ocx" || bad "component_check registered"
  else
    bad "regsvr32 /s StartScreen.ocx"
  fi

  # The demo's start under AtlAxWin against the embedded run on the same project at the same
  # time (--now, where the module's clock starts): the same effects, and the same summary,
  # line by line.
  for example in demo demo-problems; do
    fresh "$example"
    host --now "$clock" --trace "$(w "$out/$example-embedded.jsonl")"
    cp "$out/last.txt" "$out/$example-embedded.txt"
    fresh "$example"
    host --container --now "$clock" --trace "$(w "$out/$example-container.jsonl")" --screenshot "$(w "$out/$example.bmp")"
    cp "$out/last.txt" "$out/$example-container.txt"
    # The module's clock started at --now.
    grep -q '^StartDate=07.03.2010' "$project_dir/Parameter/Info.ini" || bad "$example: the container's start was not recorded at --now"
    has "$out/$example-container.jsonl" '.event=="state" and (.objects.CopyRightInd.text|test("2010"))' ||
      bad "$example: the container's copyright line is not of --now's year"
    if ! diff <(effects "$out/$example-embedded.jsonl") <(effects "$out/$example-container.jsonl") >"$out/$example.diff"; then
      bad "$example: the container's trace differs from the embedded run's (< embedded, > container)"
      head -20 "$out/$example.diff"
    else
      note "$example: $(effects "$out/$example-container.jsonl" | wc -l) writes, message boxes and file effects agree"
    fi
    if ! diff "$out/$example-embedded.txt" "$out/$example-container.txt" >"$out/$example-summary.diff"; then
      bad "$example: the container's summary differs from the embedded run's (< embedded, > container)"
      head -20 "$out/$example-summary.diff"
    fi
    grep -q "still in use" "$out/last.txt" && bad "$example: DllCanUnloadNow is not S_OK after the last release"
    grep -q "IViewObject differs" "$out/last.txt" && bad "$example: the drawing through IViewObject differs from the window"
  done

  lap "the demos in the container against the embedded runtime"
  # Every event that reaches the control by window messages (its show, clicks on each object,
  # a new size, time passing, its end) does in the container what it does in the embedded
  # runtime: the same handlers in order, the same effects, the same summary. The logo's ticks
  # come as real time passes, so their number is left out.
  local what='select((.event=="event" and .name!="TimerLogo_Timer") or (.event|IN("write","message_box","file_copy","file_delete","error_report","show_picture","process_start","error_window_close","window_find","window_show","window_activate","picture_load","display_too_small","sleep"))) | del(.t)'
  local events="show,click:Logo,click:Kelmar,click:CopyRightInd,click:DesignImage,click:DesignLabel,click:UserControl,resize:9000x6000,wait:300,terminate"
  for example in demo demo-problems; do
    for where in embedded container; do
      fresh "$example"
      host $([[ $where == container ]] && echo --container) --now "$clock" --events "$events" --trace "$(w "$out/events-$where.jsonl")"
      jq -c "$what" "$out/events-$where.jsonl" >"$out/events-$where.txt"
      cp "$out/last.txt" "$out/events-$where-summary.txt"
    done
    diff "$out/events-embedded.txt" "$out/events-container.txt" >"$out/events.diff" ||
      { bad "$example: the events did other things in the container (< embedded, > container)"; head -20 "$out/events.diff"; }
    diff "$out/events-embedded-summary.txt" "$out/events-container-summary.txt" >"$out/events.diff" ||
      { bad "$example: the events' summary differs in the container (< embedded, > container)"; head -20 "$out/events.diff"; }
  done
  # A click at a hidden object reaches what lies under it on the screen, as on a panel; the
  # embedded runtime hands it to the object.
  fresh demo
  sed -i 's/^Supplier=.*/Supplier=/' "$project_dir/Parameter/Program.ini"
  host --container --events show,click:DesignImage --trace "$(w "$out/hidden.jsonl")"
  has "$out/hidden.jsonl" '.event=="event" and .name=="UserControl_Click"' && ! has "$out/hidden.jsonl" '.event=="event" and .name=="DesignImage_Click"' ||
    bad "a click at the hidden design image did not reach the surface under it"

  has "$out/demo-container.jsonl" '.event=="show_picture" and .number==2101' || bad "demo: no hand-over to picture 2101"
  has "$out/demo-container.jsonl" '.event=="process_start" and .ok==false' && bad "demo: a program of the project on C: did not start"
  has "$out/demo-problems-container.jsonl" '.event=="error_report"' || bad "demo-problems: no error report"
  has "$out/demo-problems-container.jsonl" '.event=="error_window_close"' || bad "demo-problems: destruction did not call CloseMe"

  lap "the events in the container against the embedded runtime"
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

  lap "screenshots and the drawing fault"
  # Clicks ask for picture 2101: on the logo, and on the surface with machines configured;
  # the registered module is hosted here.
  for target in Logo UserControl; do
    fresh demo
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

  lap "clicks, resize and the logo timer"
  # Design time and other DPI settings.
  source "$root/scripts/windows-control-tests.sh"
  control_tests "$out" "$check" "$dir"

  lap "design time and other DPI settings"
  # Unregistration leaves no key.
  if run_wine regsvr32 /u /s "$ocx"; then
    run_wine "$root/$dir/tests/component_check.exe" unregistered "$ocx" || bad "component_check unregistered"
  else
    bad "regsvr32 /u /s StartScreen.ocx"
  fi
  lap "unregistration"
  wineserver -k >/dev/null 2>&1
  return $failed
}
