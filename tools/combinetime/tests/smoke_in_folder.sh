#!/usr/bin/env bash
# WvCombineTime under a real X server, started without arguments as the
# workbench starts it. The program runs from a copy in a folder of its own,
# where its default system folders exist, so the colour tables are made
# there and no warning stands in front of the window.
#   smoke_in_folder.sh <smoke.sh> <WvCombineTime> <png out>
set -euo pipefail
smoke=$1 program=$2 png=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/combinetime-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log"
cp "$program" "$work/bin/WvCombineTime"
"$smoke" "$work/bin/WvCombineTime" "Combine Time-series/Animation Tool for TALV" "$png"
