#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demonstration job: a
# synthetic level-1B observation of a 512 x 512 window of the scene, written
# as HDF-EOS5 with its land mask and planted truth, then listed with h5dump;
# the dust retrieval's three table files beside it; and a level-2
# production run of the generator on the observation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" MakeSyntheticL1B MakeDustTables MakeGeneratorSetup WvL2Generator
build=${BUILD_DIR:-$root/build}
out="$build/demo"
rm -rf "$out"
"$build/bin/MakeSyntheticL1B" --out "$out" --aux "$out/aux" --start 2500 2600 --size 512 512
l1b=$(ls "$out"/ARDE_VEXA_L1B_*.he5)
echo
echo "Level-1B observation: $l1b"
h5dump -H "$l1b" | grep -E 'GROUP "Image Data"|DATASET "Band' | sed 's/[{ ]*$//; s/^ */  /'
echo
echo "Planted truth (for comparing retrievals):"
sed 's/^/  /' "$out"/TRUTH_*.ini
echo
echo "Dust tables (little-endian float32, sizes in bytes):"
"$build/bin/MakeDustTables" --out "$out/aux/dust" | while read -r f; do printf '  %s %s\n' "$(stat -c %s "$f")" "$f"; done

# The generator's system folders live in the registry; the demonstration
# keeps its own store so it changes nothing of the user's.
export TALV_REGISTRY_DIR="$out/registry"
mkdir -p "$out/level2" "$TALV_REGISTRY_DIR"
# A schedule of the steps whose runners this build has: BF, MASK, AC, BD, IOP, RI.
"$build/bin/MakeGeneratorSetup" --aux "$out/aux" --config "$out/config" --log "$out/log" \
  --schedule "$out/config/workschedule_demo.ini" --works 0,1,2,3,8,11
echo
echo "Level-2 production run:"
"$build/bin/WvL2Generator" -L2BAT "-$l1b" "-$out/level2" "-$out/config/workschedule_demo.ini" \
  | grep -E 'step|ended|Failed|Error' | sed 's/^/  /'
echo
echo "Level-2 products in $out/level2:"
ls -l "$out/level2" | sed '1d; s/^/  /'
echo
echo "Look at them with:"
echo "  h5dump -H $out/level2/ARDE_VEXA_L2A_*.he5"
echo "  gdalinfo $out/level2/ARDE_VEXA_L2A_*.he5    (lists the products as subdatasets)"
