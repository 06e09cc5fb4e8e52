# talv_add_smoke_test(<program> TITLE <window title> [ARGS ...]): the
# program started under a real X server until its window shows and draws
# (tests/support/smoke/smoke.sh). Label "smoke": the offscreen run leaves
# them out, scripts/test.sh runs them under xvfb-run; without an X server
# they report skipped. The screen lands in tests/smoke/<program>.png.
function(talv_add_smoke_test program)
  if(NOT TALV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "" "TITLE" "ARGS" ${ARGN})
  add_test(NAME ${program}_smoke
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/smoke/smoke.sh $<TARGET_FILE:${program}> "${S_TITLE}"
      ${CMAKE_BINARY_DIR}/tests/smoke/${program}.png ${S_ARGS})
  set_tests_properties(${program}_smoke PROPERTIES LABELS smoke SKIP_RETURN_CODE 77 TIMEOUT 120)
endfunction()
