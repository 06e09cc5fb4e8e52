#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# short while (FUZZ_SECONDS, default 30). A crash stops the script with the
# reproducer file in build-fuzz/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
targets=(gradient_fuzz gshhs_fuzz slot_fuzz)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build build-fuzz -j4 --target "${targets[@]}"
cd build-fuzz/fuzz
for t in "${targets[@]}"; do
  echo "fuzz: $t for ${seconds}s"
  mkdir -p "corpus-$t"
  "./$t" -max_total_time="$seconds" -print_final_stats=0 "corpus-$t" 2>&1 | tail -n 2
done
