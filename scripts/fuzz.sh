#!/usr/bin/env bash
# Builds only the libFuzzer targets with clang in build-fuzz/ (no tests, no
# benchmarks) and runs each for a short while (FUZZ_SECONDS, default 5),
# seeded with the files in fuzz/seeds/<target>/. A crash fails the script;
# the reproducer is left in build-fuzz/fuzz/. An input taking more than
# four minutes counts as a hang and fails too, long before the CI's own
# limit: longer than the readers' own child time limits (up to three
# minutes), which end a library that loops on a damaged file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${FUZZ_SECONDS:-5}"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALV_BUILD_TESTS=OFF -DTALV_BUILD_BENCHMARKS=OFF -DTALV_FUZZ=ON >/dev/null
# Every target the fuzz label names: ctest lists them without a build.
mapfile -t targets < <(ctest --test-dir "$build" -N -L fuzz | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no targets" >&2
  exit 1
fi
nice cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

cd "$build/fuzz"
# A fuzzer runs on one core for a fixed time: one target a core at once.
run_target() {
  local t=$1 corpus="corpus-$1" seeds=()
  mkdir -p "$corpus"
  [ -d "$root/fuzz/seeds/$t" ] && seeds=("$root/fuzz/seeds/$t")
  "./$t" -max_total_time="$seconds" -timeout=240 -print_final_stats=0 "$corpus" "${seeds[@]}" >"$t.log" 2>&1
}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "fuzz: $t for ${seconds}s"
  rm -f "$t.rc"
  (if run_target "$t"; then echo 0; else echo $?; fi >"$t.rc") &
done
wait
status=0
for t in "${targets[@]}"; do
  if [ "$(cat "$t.rc" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$t.log" >&2
    echo "fuzz: $t failed; reproducer in $build/fuzz" >&2
    status=1
  else
    echo "fuzz: $t: $(grep -h '^Done [0-9]* runs' "$t.log" | tail -n 1)"
  fi
done
exit "$status"
