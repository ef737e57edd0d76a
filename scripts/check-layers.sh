#!/usr/bin/env bash
# Checks that every include of the core points down its one order of layers:
#   runtime <- module <- errors <- {config, geometry} <- control <- companions <- pictures <- startup
# A folder of src/ includes its own headers and those of the layers below it, never one above
# it nor one beside it, and nothing of platform/ or host/. platform/ takes the core's runtime
# only; host/ stands beside both and may take anything of them. The Windows component
# (platform/win32/component/ and platform/win32/control/, the body of StartScreen.ocx) holds
# the control as host/ does and may take the same. Prints each include against
# the order and exits 1 when there is one.
#
# Usage: scripts/check-layers.sh [TREE]   (default: the tree the script is in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A rank=(
  [runtime]=0 [module]=1 [errors]=2 [config]=3 [geometry]=3
  [control]=4 [companions]=5 [pictures]=6 [startup]=7
)

bad=0
complain() {
  echo "$1: includes \"$2\" against the layer order ($3)"
  bad=1
}

# The folder an include names: the first part of its path, or the platform for "Platform.h"
# and the headers found below platform/ (common/, posix/, win32/).
target_of() {
  case "$1" in
    Platform.h | common/* | posix/* | win32/*) target=platform ;;
    */*) target="${1%%/*}" ;;
    *) target="?" ;;
  esac
}

while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  lineno="${rest%%:*}"
  line="${rest#*:}"
  [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
  inc="${BASH_REMATCH[1]}"
  top="${file%%/*}"
  case "$file" in
    src/*) folder="${file#src/}" && layer="${folder%%/*}" ;;
    platform/win32/component/* | platform/win32/control/*) layer=component ;;
    *) layer="$top" ;;
  esac
  target_of "$inc"
  where="$file:$lineno"
  case "$layer" in
    host | component) ;;
    platform)
      [[ "$target" == platform || "$target" == runtime ]] ||
        complain "$where" "$inc" "platform/ takes only runtime/"
      ;;
    *)
      if [[ -z "${rank[$layer]+x}" ]]; then
        complain "$where" "$inc" "src/$layer/ is not a layer"
      elif [[ -z "${rank[$target]+x}" ]]; then
        complain "$where" "$inc" "the core takes nothing outside src/"
      elif [[ "$target" != "$layer" && ${rank[$target]} -ge ${rank[$layer]} ]]; then
        complain "$where" "$inc" "$layer may not take $target"
      fi
      ;;
  esac
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src platform host | sort)

if ((bad)); then
  echo "FAILED: includes against the layer order"
  exit 1
fi
echo "layers: every include follows the order"
