#!/usr/bin/env bash
# The browser tests: the pictures of `startscreen preview` and the page of `check --report`,
# rendered by headless Chromium through playwright-core (tests/browser). Needs build/startscreen
# (scripts/test.sh builds it first), node and Chromium (STARTSCREEN_CHROMIUM, or chromium on
# PATH). Without node or Chromium it says so and is skipped, or fails when CI=true.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED browser tests: $1" >&2
    exit 1
  fi
  echo "SKIPPED browser tests: $1"
  exit 0
}

command -v node >/dev/null || skip "node is not installed"
chromium="${STARTSCREEN_CHROMIUM:-}"
if [ -z "$chromium" ]; then
  for name in chromium chromium-browser google-chrome; do
    if command -v "$name" >/dev/null; then chromium=$(command -v "$name"); break; fi
  done
fi
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "Chromium is not installed (apt-get install chromium)"
export STARTSCREEN_CHROMIUM="$chromium"
export STARTSCREEN_BINARY="${STARTSCREEN_BINARY:-$PWD/build/startscreen}"
[ -x "$STARTSCREEN_BINARY" ] || { echo "browser tests: $STARTSCREEN_BINARY is not built" >&2; exit 1; }

cd tests/browser
# The Windows tests install the same modules, maybe at the same time: one installs, the other
# waits for it.
flock . sh -c '[ -d node_modules/playwright-core ] && [ -d node_modules/pngjs ] || npm ci --no-audit --no-fund --silent'
node --test
