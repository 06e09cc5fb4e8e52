#!/usr/bin/env bash
# Builds only the libFuzzer targets with clang in build-fuzz/ (no tests, no
# benchmarks) and runs each for a short while (FUZZ_SECONDS, default 5),
# seeded with the files in fuzz/seeds/<target>/. A crash fails the script;
# the reproducer is left in build-fuzz/fuzz/. An input taking more than a
# minute counts as a hang and fails too, long before the CI's own limit.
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
for t in "${targets[@]}"; do
  echo "fuzz: $t for ${seconds}s"
  corpus="corpus-$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/$t" ] && seeds=("$root/fuzz/seeds/$t")
  if ! "./$t" -max_total_time="$seconds" -timeout=60 -print_final_stats=0 "$corpus" "${seeds[@]}" >"$t.log" 2>&1; then
    tail -n 40 "$t.log" >&2
    echo "fuzz: $t failed; reproducer in $build/fuzz" >&2
    exit 1
  fi
  tail -n 1 "$t.log"
done
