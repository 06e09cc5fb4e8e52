#!/usr/bin/env bash
# TALV under a real X server with a synthetic product opened from its
# command line: its window must show and draw. The program runs from a
# copy in a folder of its own, where its default system folders exist, so
# no folder check stands in front of the window.
#   smoke_with_product.sh <MakeSyntheticL1B> <smoke.sh> <TALV> <png out>
set -euo pipefail
maker=$1 smoke=$2 program=$3 png=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/talv-smoke-product-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log"
cp "$program" "$work/bin/TALV"
"$maker" --out "$work" --aux "$work/bin/VEXA/data/auxdata" --size 64 48 >/dev/null
"$smoke" "$work/bin/TALV" "TALV" "$png" "$work/ARDE_VEXA_L1B_GA_20071018030000.he5"
