#!/usr/bin/env bash
# Builds the pixel loops' thread pool, the worker-process framework, the
# batch stage workers, the product writer threads, the standard correction,
# the dust step, the level-3 steps that read and write beside their pixel
# loops, the SST and PAR imports and their tests with ThreadSanitizer in a build folder of their own, ${TSAN_BUILD_DIR:-build-tsan},
# and runs them.
# Any report fails the run. Called by scripts/test.sh after the main tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j "$(nproc)" --target platform_sys_tests proc_framework_tests proc_step_frame_tests \
  batchproc_stage_tests dataset_tests proc_atmcorr_tests proc_composite_tests proc_level3_steps_tests proc_dust_tests proc_level3_tests \
  MakeSyntheticL1B MakeDustTables

export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen TZ=UTC
# From the tests' folder, where their daily log belongs.
cd "$build/tests"
# The programs run side by side, as many as there are cores, each printing
# its output whole when it ends; the longest first, so that none is left
# running alone at the end.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
runs=0
run() {
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  runs=$((runs + 1))
  local log="$logs/$runs-${1##*/}"
  ("$@" --gtest_brief=1 >"$log" 2>&1 && touch "$log.passed") &
}
# Level-3 steps reading the next hours and writing the last product beside their pixel loops.
run "$build/tests/proc_composite_tests" --gtest_filter='*DailyComposite*'
run "$build/tests/proc_level3_steps_tests" --gtest_filter='Level3Steps.Productivity*:Level3Steps.ClearWater*'
# The SST and PAR imports: the grid's positions made while the source is
# read, bands of the grid written while the next are resampled.
run "$build/tests/proc_level3_tests" --gtest_filter='SstImport.GridEqualsBilinear*:SstImport.StopFlag*:ParImport.GridEqualsSampling*'
# The dust step: its pixel loops, the read-ahead and the writer thread.
run "$build/tests/proc_dust_tests" --gtest_filter='DustStep.*:DustGeometryStage.*'
# The standard correction: the next block read and the products' rows
# written while a block is corrected.
run "$build/tests/proc_atmcorr_tests" --gtest_filter='BelmMode.*'
# The batch runner's stage workers, stopped while their children run.
run "$build/tests/batchproc_stage_tests"
# Products written on the writer threads while their owner goes on, and
# whole chunks put together on every core.
run "$build/tests/dataset_tests" --gtest_filter='QueuedWrites.*:StreamedWrites.*:ChunkedRead.*'
# The pixel loops' pool: loops at once from several threads and nested.
run "$build/tests/platform_sys_tests" --gtest_filter='ParallelLoops.*:RunInputsThreads.*-*Fork*'
# Death tests fork; a sanitised fork of a threaded process proves nothing.
run "$build/tests/proc_framework_tests" --gtest_filter='-*DeathTest*'
run "$build/tests/proc_step_frame_tests"
wait
failed=0
for log in $(ls "$logs" | grep -v '\.passed$' | sort -n); do
  cat "$logs/$log"
  if [ ! -e "$logs/$log.passed" ]; then
    echo "tsan-framework: ${log#*-} failed" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "tsan-framework: no reports"
