#!/usr/bin/env bash
# TALV under a real X server with a synthetic product opened from its
# command line: its window must show and draw.
#   smoke_with_product.sh <MakeSyntheticL1B> <smoke.sh> <TALV> <png out>
set -euo pipefail
maker=$1 smoke=$2 program=$3 png=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/talv-smoke-product-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$maker" --out "$work" --size 64 48 >/dev/null
exec "$smoke" "$program" "TALV" "$png" "$work/ARDE_VEXA_L1B_GA_20071018030000.he5"
