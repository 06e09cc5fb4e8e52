#!/usr/bin/env bash
# Runs one smoke test on an X server of its own: a new Xvfb (1280 x 1024)
# whose number the server picks itself (-displayfd, so two tests started at
# once never share or steal a display), with openbox on it when
# TALV_SMOKE_WM=openbox. At the end, however the test ends, every key the
# test may have left pressed is released and the server goes.
#   own_display.sh <command> [arguments...]
# Exit 77 (skipped) when Xvfb, or the window manager asked for, is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/smokelib.sh"

# A listing of a test program's cases (ctest's discovery) needs no display.
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done

command -v Xvfb >/dev/null || { echo "own-display: Xvfb missing (scripts/install-deps.sh)"; exit 77; }
wm=${TALV_SMOKE_WM:-}
if [ -n "$wm" ] && ! command -v "$wm" >/dev/null; then
  echo "own-display: window manager $wm missing (scripts/install-deps.sh)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/talv-display-XXXXXX")
server="" manager="" number=""
finish() {
  [ -n "$number" ] && smoke_release_keys
  for p in $manager $server; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

mkfifo "$work/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/number" 2>"$work/server.log" &
server=$!
read -r -t 20 number <"$work/number" || true
if [ -z "$number" ]; then
  echo "own-display: Xvfb gave no display number; its log:"
  cat "$work/server.log"
  exit 1
fi
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

if [ -n "$wm" ]; then
  # openbox runs its start-up command once it manages the screen.
  HOME="$work" "$wm" --sm-disable --startup "touch $work/managing" >"$work/wm.log" 2>&1 &
  manager=$!
  for _ in $(seq 1 100); do
    [ -e "$work/managing" ] && break
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "$work/managing" ]; then
    echo "own-display: $wm did not start; its log:"
    cat "$work/wm.log"
    exit 1
  fi
fi

"$@"
