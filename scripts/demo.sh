#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demonstration job: one
# synthetic day of eight hourly level-1B observations of a 512 x 512 window
# of the scene, the East China Sea south-west of Jeju, nearly all water
# (the whole 5567 x 5685 grid with --full), written as
# HDF-EOS5 with their land mask and planted truth; the day's SST and PAR
# grids; a level-2 production run of the generator (-L2BAT) on each
# observation, then its level-3 run (-L3BAT) on the eight level-2A files,
# which makes the day's L3 and L3P files.
#
#   scripts/demo.sh [--full]
#
# --full needs about 25 GB of disk and memory for one full-grid
# observation at a time; it keeps only the level-2A file of each hour.
set -euo pipefail
full=0
case "${1:-}" in
  --full) full=1 ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--full]" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" MakeSyntheticL1B MakeSyntheticGrids MakeGeneratorSetup WvL2Generator
build=${BUILD_DIR:-$root/build}
out="$build/demo"
rm -rf "$out"
mkdir -p "$out/level2" "$out/level3"
if [ "$full" = 1 ]; then
  window=(--full)
  grids=(--full)
else
  window=(--start 2050 3350 --size 512 512)
  grids=(--size 2562 3862)  # the grid from its origin to the window's far corner
fi

# The generator's system folders live in the registry; the demonstration
# keeps its own store so it changes nothing of the user's.
export TALV_REGISTRY_DIR="$out/registry"
mkdir -p -m 700 "$TALV_REGISTRY_DIR"  # a store others may write is not read
# Level 2: the steps whose products the daily composite takes (geometry,
# mask, correction, nLw, Rrs, CDOM, TSS, chlorophyll, IOP, Kd490,
# visibility, red-tide index) and the merge into the level-2 files.
"$build/bin/MakeGeneratorSetup" --aux "$out/aux" --config "$out/config" --log "$out/log" \
  --schedule "$out/config/workschedule_demo.ini" --works 0,1,2,3,4,5,6,7,8,9,10,11,14

day=20071018
l2a=()
for hour in 0 1 2 3 4 5 6 7; do
  time="${day}0${hour}0000"
  obs="$out/observations/$hour"
  mkdir -p "$obs"
  # Each hour its own clouds and chlorophyll.
  "$build/bin/MakeSyntheticL1B" --out "$obs" --aux "$out/aux" "${window[@]}" --time "$time" --seed $((hour + 1)) >/dev/null
  l1b="$obs/ARDE_VEXA_L1B_GA_$time.he5"
  if [ "$hour" = 0 ]; then
    echo
    echo "Level-1B observation of hour 0: $l1b"
    h5dump -H "$l1b" | grep -E 'GROUP "Image Data"|DATASET "Band' | sed 's/[{ ]*$//; s/^ */  /'
  fi
  echo
  echo "Level-2 production run of hour $hour:"
  "$build/bin/WvL2Generator" -L2BAT "-$l1b" "-$out/level2" "-$out/config/workschedule_demo.ini" \
    | grep -E ' step$|ended|Failed|Error' | sed 's/^/  /'
  l2a+=("-$out/level2/ARDE_VEXA_L2A_GA_$time.he5")
  if [ "$full" = 1 ]; then
    # Only the level-2A file goes on to level 3.
    rm -f "$obs"/*.he5 "$out/level2/ARDE_VEXA_L2C_GA_$time.he5" "$out/level2/ARDE_VEXA_L2P_GA_$time.he5"
  fi
done

echo
echo "The day's SST and PAR grids:"
"$build/bin/MakeSyntheticGrids" --out "$out" --date "$day" "${grids[@]}" | sed 's/^/  /'
echo
echo "Level-3 production run over the eight level-2A files:"
"$build/bin/WvL2Generator" -L3BAT "-$out/SST_$day.he5" "-$out/PAR_$day.he5" "-$out/level3" \
  "-$out/config/workschedule_daily.ini" "${l2a[@]}" \
  | grep -E ' step$|ended|Failed|Error' | sed 's/^/  /'
echo
echo "Level-2 products in $out/level2"
echo "Level-3 products in $out/level3:"
ls -l "$out/level3" | sed '1d; s/^/  /'
echo
echo "Look at them with:"
echo "  h5ls -r $out/level3/ARDE_VEXA_L3_GA_${day}000000.he5"
echo "  h5dump -A $out/level3/ARDE_VEXA_L3P_GA_${day}000000.he5"
echo "  gdalinfo $out/level3/ARDE_VEXA_L3_GA_${day}000000.he5    (lists the products as subdatasets)"
