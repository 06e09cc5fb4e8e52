# Every test labelled "smoke" runs through TALV_OWN_DISPLAY: a new Xvfb of
# its own (with openbox when TALV_SMOKE_WM=openbox), gone with the test.
# scripts/test.sh runs them with and without the window manager; without
# Xvfb they report skipped.
set(TALV_OWN_DISPLAY ${CMAKE_SOURCE_DIR}/tests/support/smoke/own_display.sh)
# Runs a test program on a small tmpfs of its own, named by TALV_SMALL_DISK
# (tests/support/disk/on_small_disk.sh <size> <command>...).
set(TALV_ON_SMALL_DISK ${CMAKE_SOURCE_DIR}/tests/support/disk/on_small_disk.sh)

# talv_add_smoke_test(<program> TITLE <window title> [ARGS ...]): the
# program started under a real X server until its window shows and draws
# (tests/support/smoke/smoke.sh). Label "smoke": the offscreen run leaves
# them out. The screen lands in tests/smoke/<program>.png.
function(talv_add_smoke_test program)
  if(NOT TALV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "" "TITLE" "ARGS" ${ARGN})
  add_test(NAME ${program}_smoke
    COMMAND ${TALV_OWN_DISPLAY} ${CMAKE_SOURCE_DIR}/tests/support/smoke/smoke.sh $<TARGET_FILE:${program}> "${S_TITLE}"
      ${CMAKE_BINARY_DIR}/tests/smoke/${program}.png ${S_ARGS})
  set_tests_properties(${program}_smoke PROPERTIES LABELS smoke SKIP_RETURN_CODE 77 TIMEOUT 120)
endfunction()
