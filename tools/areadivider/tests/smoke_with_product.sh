#!/usr/bin/env bash
# WvAreaDivider under a real X server with a synthetic product named on its
# command line: the window must show the product's first image (its title
# names it) and draw. The program runs from a copy in a folder of its own,
# where its default system folders exist, so the colour tables are made
# there and no warning stands in front of the window.
#   smoke_with_product.sh <MakeSyntheticL1B> <smoke.sh> <WvAreaDivider> <png out>
set -euo pipefail
maker=$1 smoke=$2 program=$3 png=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/areadivider-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log"
cp "$program" "$work/bin/WvAreaDivider"
"$maker" --out "$work" --aux "$work/bin/VEXA/data/auxdata" --size 200 160 >/dev/null
"$smoke" "$work/bin/WvAreaDivider" "Band 1 Image Pixel Values - TALV Area Divider" "$png" "$work/ARDE_VEXA_L1B_GA_20071018030000.he5"
