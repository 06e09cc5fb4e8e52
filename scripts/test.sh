#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -LE smoke
# The programs' windows on a real X server (the smoke tests, one at a time).
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 -L smoke
# The worker-process framework once more, under ThreadSanitizer.
"$root/scripts/tsan-framework.sh"
# Every reader of outside bytes under its fuzzer, a few seconds each.
"$root/scripts/fuzz.sh"
