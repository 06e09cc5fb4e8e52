#!/usr/bin/env bash
# WvCombineArea under a real X server with two touching synthetic area files
# named on its command line: the window must show and draw, the canvas with
# the two rectangles once the map is built. The program runs from a copy in
# a folder of its own whose auxiliary folder holds a land mask, so the map
# is prepared through the worker jobs.
#   smoke_with_areas.sh <MakeSyntheticL1B> <smoke.sh> <WvCombineArea> <png out>
set -euo pipefail
maker=$1 smoke=$2 program=$3 png=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/combinearea-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log"
cp "$program" "$work/bin/WvCombineArea"
west=$("$maker" --out "$work/west" --aux "$work/bin/VEXA/data/auxdata" --start 2600 2700 --size 300 240 | head -n 1)
east=$("$maker" --out "$work/east" --aux "$work/bin/VEXA/data/auxdata" --start 2900 2700 --size 200 160 | head -n 1)
# The map is built a second after the window shows.
SMOKE_SETTLE=3 "$smoke" "$work/bin/WvCombineArea" "WvCompositeAreaTool" "$png" "$west" "$east"
# The canvas is on the screen: white, with the rectangles' colour (100,
# 100, 0) laid over it, so red and green alike and blue below them.
histogram=$(convert "$png" -format %c histogram:info:-)
if ! grep -q "#FFFFFF" <<<"$histogram"; then
  echo "smoke: no white canvas on the screen"
  exit 1
fi
tinted=$(sed -n 's/.*: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' <<<"$histogram" |
  awk '$1 == $2 && $3 + 20 < $1 { n++ } END { print n + 0 }')
if [ "$tinted" -eq 0 ]; then
  echo "smoke: no area rectangle on the canvas"
  exit 1
fi
