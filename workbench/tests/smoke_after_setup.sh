#!/usr/bin/env bash
# The README's way in, under a real X server: the setup, an observation, a
# level-2 run, then TALV on the level-2A file it left must open its main
# window (no folder check or data-path dialog in front of it).
#   smoke_after_setup.sh <bin folder> <smoke.sh> <png out>
set -euo pipefail
bin=$1 smoke=$2 png=$3
if [ -z "${DISPLAY:-}" ]; then
  echo "smoke: no X server (DISPLAY unset); run it through own_display.sh"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/talv-setup-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SMOKE_REGISTRY_DIR="$work/registry" TALV_REGISTRY_DIR="$work/registry" TALV_KEY_FILE="$work/protect.key"
mkdir -p -m 700 "$work/registry"
"$bin/MakeGeneratorSetup" --aux "$work/aux" --config "$work/config" --log "$work/log"
"$bin/MakeSyntheticL1B" --out "$work/l1b" --aux "$work/aux" --start 2050 3350 --size 64 64 >/dev/null
mkdir -p "$work/level2"
QT_QPA_PLATFORM=offscreen "$bin/WvL2Generator" -L2BAT "$work/l1b/ARDE_VEXA_L1B_GA_20071018030000.he5" \
  "$work/level2" | tail -n 1
"$smoke" "$bin/TALV" "TALV" "$png" "$work/level2/ARDE_VEXA_L2A_GA_20071018030000.he5"
