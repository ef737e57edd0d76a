# The control installed as a person installs it, sourced by scripts/windows-tests.sh and run
# in its 64-bit prefix on a virtual display: installed_tests BUILD-WIN BUILD-WIN32. The prefix
# is a panel's: its TEMP on C:, no service classes configured, no presets file, 120 DPI, and
# both bitnesses registered side by side. Checks, for each bitness:
#   - registration from outside (component_check), also while the other is registered;
#   - a script's CreateObject (cscript of that bitness) runs to its end: the control waits on
#     nobody while it has no site;
#   - the strict container's profiles (tests/win32/StrictContainer.cpp);
#   - removing one module leaves the other whole (made by its program name), removing a
#     module that is not registered succeeds, and the last one takes the shared keys.
# Uses hosting_tests' run_wine and unpiped. Returns 1 when a check failed.

installed_tests() {
  local ocx64="$root/$1/StartScreen.ocx" ocx32="$root/$2/StartScreen.ocx"
  local check64="$root/$1/tests/component_check.exe" check32="$root/$2/tests/component_check.exe"
  local strict64="$root/$1/tests/strict_container.exe" strict32="$root/$2/tests/strict_container.exe"
  local failed=0
  bad() { failed=1; echo "  FAILED: $*"; }

  # A person's desktop: TEMP where Windows puts it, 120 DPI; no window manager here, so Wine
  # must not wait for one.
  run_wine reg delete 'HKCU\Environment' /v TEMP /f >/dev/null 2>&1
  run_wine reg delete 'HKCU\Environment' /v TMP /f >/dev/null 2>&1
  run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null
  run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null

  run_wine regsvr32 /s "$ocx64" || bad "regsvr32 of the 64-bit module"
  run_wine regsvr32 /s "$ocx32" || bad "regsvr32 of the 32-bit module"
  run_wine "$check64" registered "$ocx64" || bad "the 64-bit module beside the 32-bit one"
  run_wine "$check32" registered "$ocx32" || bad "the 32-bit module beside the 64-bit one"

  # A script makes the control. A message box would wait for a user who never comes; the
  # deadline only ends such a hang.
  local script; script="$(winepath -w "$root/tests/win32/CreateObject.vbs" 2>/dev/null | sed -u 's/\r$//')"
  # Wine's launcher starts the system's own programs 32-bit; its 64-bit loader starts the
  # 64-bit script host.
  local wine64; wine64="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  local bits loader processor out
  for bits in 64 32; do
    if [[ $bits == 64 ]]; then loader="$wine64" processor=AMD64; else loader=wine processor=x86; fi
    out="$(unpiped timeout -k 5 120 "$loader" cscript.exe //nologo "$script")"
    if [[ "$out" != *"script on $processor"*"created: "*"released"* ]]; then
      bad "a $bits-bit script's CreateObject did not run to its end: $out"
    fi
  done

  local profile
  for profile in axhost mfc form design document; do
    unpiped timeout -k 5 300 wine "$strict64" "$profile" | sed 's/^/  64-bit /'
    ((PIPESTATUS[0] == 0)) || bad "the strict container ($profile), 64-bit"
    unpiped timeout -k 5 300 wine "$strict32" "$profile" | sed 's/^/  32-bit /'
    ((PIPESTATUS[0] == 0)) || bad "the strict container ($profile), 32-bit"
  done

  # Each in turn is removed while the other stays, twice: an uninstaller may run again.
  local gone stays gone_check stays_check order
  for order in 32 64; do
    if [[ $order == 32 ]]; then
      gone="$ocx32" gone_check="$check32" stays="$ocx64" stays_check="$check64"
    else
      gone="$ocx64" gone_check="$check64" stays="$ocx32" stays_check="$check32"
    fi
    run_wine regsvr32 /u /s "$gone" || bad "regsvr32 /u of the $order-bit module beside the other"
    run_wine regsvr32 /u /s "$gone" || bad "a second regsvr32 /u of the $order-bit module"
    run_wine "$gone_check" removed-here "$gone" || bad "the $order-bit module's removal took what the other needs"
    run_wine "$stays_check" registered "$stays" || bad "the other module after the $order-bit one was removed"
    run_wine regsvr32 /s "$gone" || bad "regsvr32 of the $order-bit module again"
  done

  # The last one takes the shared keys with it.
  run_wine regsvr32 /u /s "$ocx32" || bad "regsvr32 /u of the 32-bit module"
  run_wine regsvr32 /u /s "$ocx64" || bad "regsvr32 /u of the 64-bit module, the last one"
  run_wine regsvr32 /u /s "$ocx64" || bad "regsvr32 /u of a module that is not registered"
  run_wine "$check64" unregistered "$ocx64" || bad "keys left after both modules were removed (64-bit view)"
  run_wine "$check32" unregistered "$ocx32" || bad "keys left after both modules were removed (32-bit view)"
  wineserver -k >/dev/null 2>&1
  return $failed
}
