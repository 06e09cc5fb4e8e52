#!/usr/bin/env bash
# Builds only the libFuzzer targets with clang in build-fuzz/ (no tests, no
# benchmarks) and runs each for a short while (FUZZ_SECONDS, default 5),
# seeded with the files in fuzz/seeds/<target>/, FUZZ_JOBS (the cores) at
# once. With target names, builds and runs only those; with --gate, only
# checks the gate itself.
#
# A target fails the run when it ends badly or leaves a crash, leak,
# timeout or out-of-memory file: the fuzzer keeps going when a reader's
# contained child dies, so its exit code alone does not tell. Each target
# runs in build-fuzz/fuzz/run/<target>/, its working folder, with its own
# TMPDIR, registry store and configuration folder there (nothing of the
# user's is read or written); the reproducers stay in its artefacts/, what
# contained children reported in tmp/talv-contained.<pid>, and any other
# file a target leaves in its TMPDIR fails it too. Before the targets, the gate checks itself with its probe:
# a contained child's sanitizer fault must pass, a crash of the fuzzer fail.
#
# An input taking more than four minutes counts as a hang and fails too,
# long before the CI's own limit. A library that loops on a damaged file is
# ended by the reader's contained child, whose time limit the fuzz build
# cuts to three seconds (the readers allow minutes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${FUZZ_SECONDS:-5}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build="$root/build-fuzz"

# At -O1, as libFuzzer's own guide builds its targets: a third less compile
# time than -O2, with the line tables kept for the sanitizers' reports.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DTALV_BUILD_TESTS=OFF -DTALV_BUILD_BENCHMARKS=OFF -DTALV_FUZZ=ON >/dev/null
if [ "${1:-}" = --gate ]; then
  targets=()
  selfcheck=1
elif [ "$#" -gt 0 ]; then
  targets=("$@")
  selfcheck=0
else
  # Every target the fuzz label names: ctest lists them without a build.
  mapfile -t targets < <(ctest --test-dir "$build" -N -L '^fuzz$' | sed -n 's/^ *Test *#[0-9]*: *//p')
  selfcheck=1
fi
if [ "${#targets[@]}" -eq 0 ] && [ "${1:-}" != --gate ]; then
  echo "fuzz: no targets" >&2
  exit 1
fi
probe=()
[ "$selfcheck" = 1 ] && probe=(gate_probe_fuzz)
nice cmake --build "$build" -j "$jobs" --target "${targets[@]}" "${probe[@]}"

cd "$build/fuzz"
# Runs target $1 for $2 seconds in run/$1 (the judgement in run/$1/rc).
run_target() {
  local t=$1 time=$2 dir="$PWD/run/$1" seeds=()
  rm -rf "$dir"
  mkdir -p "$dir/artefacts" "$dir/tmp" "$dir/registry" "$dir/config" "corpus-$t"
  [ -d "$root/fuzz/seeds/$t" ] && seeds=("$root/fuzz/seeds/$t")
  local rc=0
  (cd "$dir" && TMPDIR="$dir/tmp" TALV_REGISTRY_DIR="$dir/registry" XDG_CONFIG_HOME="$dir/config" \
    "$build/fuzz/$t" -max_total_time="$time" -timeout=240 -print_final_stats=0 \
    -artifact_prefix="$dir/artefacts/" "$build/fuzz/corpus-$t" "${seeds[@]}" >"$dir/log" 2>&1) || rc=$?
  judge "$dir" "$rc" >"$dir/rc"
}
# Prints 0 for a clean run, else why it failed.
judge() {
  local dir=$1 rc=$2 left
  left=$(find "$dir/artefacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -n 3)
  if [ "$rc" != 0 ]; then
    echo "ended with code $rc"
  elif [ -n "$left" ]; then
    echo "left" $left
  elif [ -n "$(find "$dir/tmp" -mindepth 1 ! -name 'talv-contained.*' | head -n 1)" ]; then
    echo "left temporaries:" $(find "$dir/tmp" -mindepth 1 ! -name 'talv-contained.*' | head -n 3)
  else
    echo 0
  fi
}
verdict() { cat "run/$1/rc"; }

if [ "$selfcheck" = 1 ]; then
  FUZZ_GATE_PROBE=child run_target gate_probe_fuzz 2
  if [ "$(verdict gate_probe_fuzz)" != 0 ] || [ -z "$(ls run/gate_probe_fuzz/tmp)" ]; then
    echo "fuzz: the gate fails a contained child's fault ($(verdict gate_probe_fuzz))" >&2
    exit 1
  fi
  FUZZ_GATE_PROBE=crash run_target gate_probe_fuzz 2
  if [ "$(verdict gate_probe_fuzz)" = 0 ]; then
    echo "fuzz: the gate passes a crash of the fuzzer" >&2
    exit 1
  fi
  # A run that ended well but left a crash file, or a stray temporary.
  for planted in artefacts/crash-planted tmp/stray; do
    rm -rf run/gate-judge
    mkdir -p run/gate-judge/artefacts run/gate-judge/tmp
    touch "run/gate-judge/$planted"
    if [ "$(judge run/gate-judge 0)" = 0 ]; then
      echo "fuzz: the gate passes a run that left $planted" >&2
      exit 1
    fi
  done
  rm -rf run/gate-judge
  echo "fuzz: gate checked (a contained fault passes; a crash, a crash file or a stray temporary fails)"
  [ "${#targets[@]}" -eq 0 ] && exit 0
fi

# A fuzzer runs on one core for a fixed time: one target a core at once.
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $t for ${seconds}s"
  run_target "$t" "$seconds" &
done
wait
status=0
for t in "${targets[@]}"; do
  dir="$build/fuzz/run/$t"
  if [ "$(verdict "$t")" != 0 ]; then
    tail -n 40 "$dir/log" >&2
    echo "fuzz: $t failed: $(verdict "$t"); reproducer in $dir/artefacts" >&2
    status=1
  else
    reports=$(find "$dir/tmp" -name 'talv-contained.*' | wc -l)
    echo "fuzz: $t: $(grep -h '^Done [0-9]* runs' "$dir/log" | tail -n 1)" \
      "$([ "$reports" -gt 0 ] && echo "($reports contained child faults, reports in $dir/tmp)")"
  fi
done
exit "$status"
