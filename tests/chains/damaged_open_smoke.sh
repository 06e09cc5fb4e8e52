#!/usr/bin/env bash
# A program with windows opens each damaged product file as a user opens
# it, under a real X server and with no message-box hook: from its command
# line (the workbench, the product file editor) or through File > Add and
# the file dialog (the time compositor). It must stay up and show one
# message naming the file and why it is refused (as the program's daily log
# records it); once the message is answered no other follows and its
# window answers.
#   damaged_open_smoke.sh <MakeDamagedProducts> <program> <window title> <message title> <command-line|menu-add>
# Exit 77 (skipped) without an X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/smoke/smokelib.sh"
maker=$1 program=$2 title=$3 caption=$4 how=$5

smoke_need_display damaged-open xdotool
smoke_make_work talv-damaged-open

# The program runs from a folder of its own where its system folders exist
# and a sound land mask lies, so no other message stands in front.
name=$(basename "$program")
mkdir -p "$work/bin/VEXA/data/auxdata" "$work/bin/VEXA/interactive/config" "$work/bin/VEXA/log" "$work/home"
mkdir -p -m 700 "$work/registry"
cp "$program" "$work/bin/$name"
mapfile -t files < <("$maker" --out "$work/files")
cp "$work/files/scene/ARDE_VEXA_L2AUX_GA_20000101000000.he5" "$work/bin/VEXA/data/auxdata/"

# Waits up to $2 tenths of a second (30 s) for a shown window of the
# program titled exactly $1; its id. Fails at once when the program has ended.
window_named() {
  local pattern w
  pattern=$(smoke_title_pattern "$1")
  for _ in $(seq 1 "${2:-300}"); do
    kill -0 "$pid" 2>/dev/null || return 1
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
# Keys sent to the window titled $1 (with no window manager the focus is
# not ours to give); xdotool's status tells nothing of their arrival. A
# window that closes on a key press takes the release with it, and the key
# left down would repeat into the next program's message: released here.
keys() {
  local w
  w=$(window_named "$1") || return 1
  xdotool "$2" --window "$w" "${@:3}" 2>/dev/null || true
  smoke_release_keys
}
# The program's daily logs (in its working folder until its first run has
# set the system folders), and how many of their lines hold $1.
logs() { find "$work" -name '*.log' -exec cat {} + 2>/dev/null || true; }
messages() { logs | grep -cF "$1" || true; }

status=0
for file in "${files[@]}"; do
  args=()
  [ "$how" = command-line ] && args=("$file")
  smoke_start "$work/registry" "$work/bin/$name" "${args[@]}"
  if [ "$how" = menu-add ]; then
    main=$(window_named "$title") || { echo "damaged-open: $name showed no window"; cat "$work/program.out"; exit 1; }
    # A menu opens on keys typed into the window that has the focus, which
    # with no window manager may not be given at the first time of asking.
    for _ in 1 2 3 4 5; do
      xdotool windowfocus --sync "$main" key alt+f key a 2>/dev/null || true
      window_named "Open VEXA Image File" 30 >/dev/null && break
      xdotool key Escape 2>/dev/null || true
    done
    window_named "Open VEXA Image File" 1 >/dev/null || { echo "damaged-open: no file dialog"; exit 1; }
    sleep 0.5
    keys "Open VEXA Image File" type --delay 5 "$file"
    keys "Open VEXA Image File" key Return
  fi
  if ! box=$(window_named "$caption"); then
    echo "damaged-open: $name ended or showed no message for $file"
    kill -0 "$pid" 2>/dev/null && kill "$pid"
    wait "$pid" || echo "damaged-open: exit status $?"
    cat "$work/program.out"
    status=1
    pid=""
    continue
  fi
  sleep 0.5
  # Answered until it goes: a key sent may not arrive.
  for _ in 1 2 3 4 5; do
    xdotool key --window "$box" Return 2>/dev/null || true
    smoke_release_keys
    sleep 0.5
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$box" || break
  done
  sleep 0.5
  if window_named "$caption" 10 >/dev/null; then
    echo "damaged-open: a second message after the one for $file"
    status=1
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "damaged-open: $name ended after the message for $file"
    wait "$pid" || echo "damaged-open: exit status $?"
    pid=""
    status=1
    continue
  fi
  # The window answers: it is there, shown, and takes the focus.
  if ! main=$(window_named "$title") || ! timeout 10 xdotool windowfocus --sync "$main"; then
    echo "damaged-open: no answering window \"$title\" after the message for $file"
    status=1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  # The log is complete once the program has ended.
  if [ "$(messages "$file is damaged: ")" = 0 ]; then
    echo "damaged-open: no message naming $file with the reason; the log:"
    logs
    status=1
  fi
  echo "damaged-open: $name refused $(basename "$file") and stayed up"
done
exit "$status"
