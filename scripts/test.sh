#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Each phase's wall time, printed as it ends and once more at the end (also
# when a phase fails), so that one growing is seen before CI's limit is.
phases=()
began=$SECONDS
phase() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  phases+=("$(printf '%6d s  %s' $((SECONDS - start)) "$name")")
  echo "phase: $name took $((SECONDS - start)) s"
  return "$rc"
}
summary() {
  echo "Phase times:"
  printf '%s\n' "${phases[@]}"
  printf '%6d s  total\n' $((SECONDS - began))
}
trap summary EXIT
phase install "$root/scripts/install-deps.sh"
# Code, tests and scripts speak in the system's own words: no references to
# the numbered sections of the documents they were built from, nor to what
# came before this system or the platform it once ran on.
words='(\bPart [0-9]+\.[0-9]+|\b[Tt]he Parts?\b|[Ss]pecification|\bspec\b|piece-0[0-9]|\b[Ii]ssues?\b'
words+='|\b[Ee]ditions?\b|\b[Tt]his build\b|\b(former|original|old|earlier) (platform|system|server|version)\b'
words+='|\b[Tt]he original([,.;:)]| (platform|server|system|program|code|software|implementation)\b))'
if git -C "$root" grep -nE "$words" -- . ':!*.md'; then
  echo "The lines above refer to design documents instead of saying what they mean." >&2
  exit 1
fi
# Every file is opened through the one door (platform/inputfile.h to read,
# platform/atomicfile.h to write).
phase "door check" "$root/scripts/check-door.sh"
phase build "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
status=0
# A test more than the cores: some of them wait on servers and children,
# and their core would stand idle.
phase tests ctest --test-dir "$build" --output-on-failure -j "$(($(nproc) + 1))" --timeout 600 -LE smoke \
  --output-junit "$build/ctest-times.xml" || status=$?
# The ten slowest tests, so that one growing slow is seen before CI's limit is.
python3 - "$build/ctest-times.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET

cases = sorted(ET.parse(sys.argv[1]).iter("testcase"), key=lambda c: -float(c.get("time") or 0))
print("The ten slowest tests (seconds):")
for case in cases[:10]:
    print("%8.1f  %s" % (float(case.get("time") or 0), case.get("name")))
PY
[ "$status" -eq 0 ] || exit "$status"
# The worker-process framework once more, under ThreadSanitizer.
phase ThreadSanitizer "$root/scripts/tsan-framework.sh"
# Every reader of outside bytes under its fuzzer, a few seconds each.
phase fuzz "$root/scripts/fuzz.sh"
# The programs' windows on real X servers (the smoke tests, each on a server
# of its own): as they open on a bare server and under a window manager.
# The two passes run side by side, each one test at a time, with nothing
# else running: they wait on their servers more than they compute, and a
# window manager under the load of a build frames windows later than some
# of them wait for. Each pass prints its output whole when it ends.
smoke_pass() {
  local wm=$1 log="$build/smoke-tests${1:+-$1}.log"
  phases=()
  local rc=0
  phase "smoke tests${wm:+ under $wm} (the two side by side)" \
    env TALV_SMOKE_WM="$wm" ctest --test-dir "$build" --output-on-failure --timeout 600 -L smoke >"$log" 2>&1 || rc=$?
  printf '%s\n' "${phases[@]}" >"$log.time"
  return "$rc"
}
# A process group of their own, so that their servers end with them
# whatever ends this script.
set -m
smoke_pass "" &
bare=$!
smoke_pass openbox &
managed=$!
set +m
trap 'kill -- -"$bare" -"$managed" 2>/dev/null || true; summary' EXIT
status=0
wait "$bare" || status=$?
wait "$managed" || status=$?
for wm in "" openbox; do
  echo "Smoke tests${wm:+ under $wm}:"
  cat "$build/smoke-tests${wm:+-$wm}.log"
  time_file="$build/smoke-tests${wm:+-$wm}.log.time"
  [ -f "$time_file" ] && mapfile -t -O "${#phases[@]}" phases <"$time_file"
done
exit "$status"
