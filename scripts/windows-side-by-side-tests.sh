# Both bitnesses registered side by side in one 64-bit prefix, as on a 64-bit panel that has
# runtimes of both: sourced by scripts/windows-tests.sh and run in its prefix:
# side_by_side_tests BUILD-WIN BUILD-WIN32. Removing one module leaves the other one whole
# (made by its program name), and removing a module that is not registered succeeds.
# Returns 1 when a check failed.

side_by_side_tests() {
  local ocx64="$root/$1/StartScreen.ocx" ocx32="$root/$2/StartScreen.ocx"
  local check64="$root/$1/tests/component_check.exe" check32="$root/$2/tests/component_check.exe"
  local failed=0
  bad() { failed=1; echo "  FAILED: $*"; }
  run_wine() { wine "$@" 2>&1 | sed -u 's/\r$//'; return "${PIPESTATUS[0]}"; }

  run_wine regsvr32 /s "$ocx64" || bad "regsvr32 of the 64-bit module"
  run_wine regsvr32 /s "$ocx32" || bad "regsvr32 of the 32-bit module"
  run_wine "$check64" registered "$ocx64" || bad "the 64-bit module beside the 32-bit one"
  run_wine "$check32" registered "$ocx32" || bad "the 32-bit module beside the 64-bit one"

  # Each in turn is removed while the other stays, twice: an uninstaller may run again.
  local gone stays gone_check stays_check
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
  return $failed
}
