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
# The pixel loops' pool: loops at once from several threads and nested.
"$build/tests/platform_sys_tests" --gtest_filter='ParallelLoops.*:RunInputsThreads.*-*Fork*' --gtest_brief=1
# Death tests fork; a sanitised fork of a threaded process proves nothing.
"$build/tests/proc_framework_tests" --gtest_filter='-*DeathTest*' --gtest_brief=1
"$build/tests/proc_step_frame_tests" --gtest_brief=1
# The batch runner's stage workers, stopped while their children run.
"$build/tests/batchproc_stage_tests" --gtest_brief=1
# Products written on the writer threads while their owner goes on, and
# whole chunks put together on every core.
"$build/tests/dataset_tests" --gtest_filter='QueuedWrites.*:StreamedWrites.*:ChunkedRead.*' --gtest_brief=1
# The standard correction: the next block read and the products' rows
# written while a block is corrected.
"$build/tests/proc_atmcorr_tests" --gtest_filter='BelmMode.*' --gtest_brief=1
# Level-3 steps reading the next hours and writing the last product beside their pixel loops.
"$build/tests/proc_composite_tests" --gtest_filter='*DailyComposite*' --gtest_brief=1
"$build/tests/proc_level3_steps_tests" --gtest_filter='Level3Steps.Productivity*:Level3Steps.ClearWater*' --gtest_brief=1
# The SST and PAR imports: the grid's positions made while the source is
# read, bands of the grid written while the next are resampled.
"$build/tests/proc_level3_tests" --gtest_filter='SstImport.GridEqualsBilinear*:SstImport.StopFlag*:ParImport.GridEqualsSampling*' --gtest_brief=1
# The dust step: its pixel loops, the read-ahead and the writer thread.
"$build/tests/proc_dust_tests" --gtest_filter='DustStep.*:DustGeometryStage.*' --gtest_brief=1
echo "tsan-framework: no reports"
