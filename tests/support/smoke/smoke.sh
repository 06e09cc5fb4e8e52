#!/usr/bin/env bash
# Smoke test of a built program under a real X server: starts it on the
# xcb platform with a private registry store and working folder, waits for
# its window by title, grabs the screen to a PNG and checks that the window
# drew something.
#   smoke.sh <program> <window title> <png out> [program arguments...]
# Exit 77 (skipped) without an X server: scripts/test.sh runs the smoke
# tests under xvfb-run.
set -euo pipefail

program=$1 title=$2 png=$3
shift 3

if [ -z "${DISPLAY:-}" ]; then
  echo "smoke: no X server (DISPLAY unset); run under xvfb-run -a"
  exit 77
fi
for tool in xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool missing (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/talv-smoke-XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# SMOKE_REGISTRY_DIR: a store made ready beforehand (by the setup), else an empty one.
registry=${SMOKE_REGISTRY_DIR:-$work/registry}
mkdir -p -m 700 "$registry"  # a store others may write is not read
mkdir -p "$work/home" "$(dirname "$png")"
(
  cd "$work"
  export QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  export TALV_REGISTRY_DIR="$registry" TALV_KEY_FILE="$work/protect.key" TZ=UTC
  exec "$program" "$@" >"$work/program.out" 2>&1
) &
pid=$!

# The exact title: xdotool takes a regular expression.
pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$/+?(){}|]/\\&/g')\$"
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
