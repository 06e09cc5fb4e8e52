#!/usr/bin/env bash
# WvAreaDivider under a real X server, as a user meets a file it cannot
# open: started on a text file named .he5, it shows one message box (logged
# with the file's name); once the box is answered the main window is still
# there and answers: Ctrl+O opens the file dialog.
#   smoke_refused_file.sh <WvAreaDivider> <png out>
# Exit 77 (skipped) without an X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/smoke/smokelib.sh"
program=$1 png=$2

smoke_need_display smoke xdotool import identify
smoke_make_work areadivider-refused

# Its own folders beside the program: no colour-table warning first.
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log"
mkdir -p -m 700 "$work/registry"
mkdir -p "$work/home" "$(dirname "$png")"
cp "$program" "$work/bin/WvAreaDivider"
echo "not a product file" >"$work/notes.he5"
smoke_start "$work/registry" "$work/bin/WvAreaDivider" "$work/notes.he5"

# The first visible window named exactly $1 within 30 s; empty when none.
find_window() {
  for _ in $(seq 1 300); do
    local found
    found=$(xdotool search --onlyvisible --name "$(smoke_title_pattern "$1")" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return; }
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.1
  done
}
fail() {
  echo "smoke: $*"
  cat "$work/program.out"
  exit 1
}

box=$(find_window "WvAreaDivider")
[ -n "$box" ] || fail "no message box for the refused file"
# The screen once the box has drawn (more than a couple of colours).
for _ in $(seq 1 50); do
  import -window root "$png"
  [ "$(identify -format '%k' "$png" 2>/dev/null || echo 0)" -ge 3 ] && break
  sleep 0.1
done
# Wherever the daily log lies under the private folders.
grep -rqs --exclude=notes.he5 "Cannot open $work/notes.he5" "$work" || fail "the refusal does not name the file"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name "^WvAreaDivider\$" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^WvAreaDivider\$" >/dev/null 2>&1 && fail "the box stayed after Return"

main=$(find_window "Untitled - TALV Area Divider")
[ -n "$main" ] || fail "the main window went with the refused file"
xdotool windowfocus --sync "$main" key ctrl+o
dialog=$(find_window "Open VEXA Image File")
[ -n "$dialog" ] || fail "the main window does not answer Ctrl+O after the refusal"
xdotool windowfocus --sync "$dialog" key Escape
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "smoke: refused file told in one box; window answers afterwards; screen in $png"
