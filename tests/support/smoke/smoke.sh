#!/usr/bin/env bash
# Smoke test of a built program under a real X server: starts it on the
# xcb platform with a private registry store and working folder, waits for
# its window by title, grabs the screen to a PNG and checks that the window
# drew something.
#   smoke.sh <program> <window title> <png out> [program arguments...]
# Exit 77 (skipped) without an X server: ctest runs it through
# own_display.sh, which gives it one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/smokelib.sh"

program=$1 title=$2 png=$3
shift 3

smoke_need_display smoke xdotool import identify
smoke_make_work talv-smoke

# SMOKE_REGISTRY_DIR: a store made ready beforehand (by the setup), else an empty one.
registry=${SMOKE_REGISTRY_DIR:-$work/registry}
mkdir -p -m 700 "$registry"  # a store others may write is not read
mkdir -p "$work/home" "$(dirname "$png")"
smoke_start "$registry" "$program" "$@"

pattern=$(smoke_title_pattern "$title")
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "smoke: $program ended before its window \"$title\" showed"
    cat "$work/program.out"
    exit 1
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "smoke: no window \"$title\" within 30 s; the windows shown:"
  for other in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  \"$(xdotool getwindowname "$other")\""
  done
  cat "$work/program.out"
  exit 1
fi

# A program that draws its picture after a delay asks for that many seconds.
sleep "${SMOKE_SETTLE:-0}"

# The window's area of the screen: a drawn window has text and frames, so
# more than a couple of colours; the server's empty screen has one. Polled,
# as the first paint may follow the map.
eval "$(xdotool getwindowgeometry --shell "$window")"
colours=0
for _ in $(seq 1 50); do
  import -window root "$png"
  colours=$(identify -format '%k' "$png[${WIDTH}x${HEIGHT}+${X}+${Y}]" 2>/dev/null || echo 0)
  [ "$colours" -ge 3 ] && break
  sleep 0.1
done
echo "smoke: \"$title\" ${WIDTH}x${HEIGHT} at ${X},${Y}: $colours colours; screen in $png"
if [ "$colours" -lt 3 ]; then
  echo "smoke: the window is blank"
  exit 1
fi
if ! kill -0 "$pid" 2>/dev/null; then
  echo "smoke: $program ended while shown"
  cat "$work/program.out"
  exit 1
fi
