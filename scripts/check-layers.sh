#!/usr/bin/env bash
# Checks that every include of the core points down its one order of layers:
#   runtime <- module <- errors <- {config, geometry} <- control <- companions <- pictures <- startup
# A folder of src/ includes its own headers and those of the layers below it, never one above
# it nor one beside it, and nothing outside src/. platform/ takes the core's runtime only;
# hosting/, what both hosts share, takes the core; ocx/ (the body of StartScreen.ocx) takes
# the core, platform/ and hosting/, its rooms in their own order:
#   runtime <- control <- component
# (the runtime under the control, the control object, the module around it); host/ (the
# startscreen program) stands on all of them.
# Prints each include against the order and exits 1 when there is one.
#
# Usage: scripts/check-layers.sh [TREE]   (default: the tree the script is in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A rank=(
  [runtime]=0 [module]=1 [errors]=2 [config]=3 [geometry]=3
  [control]=4 [companions]=5 [pictures]=6 [startup]=7
)

declare -A ocx_rank=([runtime]=0 [control]=1 [component]=2)

tops=()
for top in src platform hosting ocx host; do [[ -d "$top" ]] && tops+=("$top"); done

bad=0
complain() {
  echo "$1: includes \"$2\" against the layer order ($3)"
  bad=1
}

# The folder an include names: the first part of its path, or the platform for "Platform.h"
# and the headers found below platform/ (common/, posix/, win32/).
target_of() {
  case "$1" in
    Platform.h | common/* | posix/* | win32/* | platform/*) target=platform ;;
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
    *) layer="$top" ;;
  esac
  target_of "$inc"
  where="$file:$lineno"
  case "$layer" in
    host) ;;
    hosting)
      [[ "$target" == hosting || -n "${rank[$target]+x}" ]] ||
        complain "$where" "$inc" "hosting/ takes only the core"
      ;;
    ocx)
      if [[ "$target" != ocx ]]; then
        [[ "$target" == hosting || "$target" == platform || -n "${rank[$target]+x}" ]] ||
          complain "$where" "$inc" "ocx/ takes only the core, platform/ and hosting/"
      else
        room="${file#ocx/}" && room="${room%%/*}"
        wanted="${inc#ocx/}" && wanted="${wanted%%/*}"
        if [[ -z "${ocx_rank[$room]+x}" ]]; then
          complain "$where" "$inc" "ocx/$room/ is no room of the module"
        elif [[ -z "${ocx_rank[$wanted]+x}" ]]; then
          complain "$where" "$inc" "ocx/$wanted/ is no room of the module"
        elif ((${ocx_rank[$wanted]} > ${ocx_rank[$room]})); then
          complain "$where" "$inc" "ocx/$room/ may not take ocx/$wanted/"
        fi
      fi
      ;;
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
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${tops[@]}" | sort)

if ((bad)); then
  echo "FAILED: includes against the layer order"
  exit 1
fi
echo "layers: every include follows the order"
