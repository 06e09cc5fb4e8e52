#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demonstration job: a
# synthetic level-1B observation of a 512 x 512 window of the scene, written
# as HDF-EOS5 with its land mask and planted truth, then listed with h5dump;
# and the dust retrieval's three table files beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" MakeSyntheticL1B MakeDustTables
build=${BUILD_DIR:-$root/build}
out="$build/demo"
rm -rf "$out"
"$build/bin/MakeSyntheticL1B" --out "$out" --start 2500 2600 --size 512 512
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
