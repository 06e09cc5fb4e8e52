# Common settings for every target of the system.
# A CString handed to a printf-style "..." is undefined behaviour, not just
# a wrong text: make both checks that catch it errors.
set(TALV_WARNINGS -Wall -Wextra -Wformat=2 -Wformat-security -Werror=format
  $<$<COMPILE_LANGUAGE:CXX>:-Wconditionally-supported -Werror=conditionally-supported>)

# A library's calls to its own functions need not go through the PLT (nobody
# interposes them), so the compiler may inline them as in a program.
function(talv_target_defaults target)
  target_compile_options(${target} PRIVATE ${TALV_WARNINGS} -fno-semantic-interposition)
endfunction()

# talv_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable,
# registered with CTest test by test.
function(talv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  talv_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One variable only: discovery splits a list of them apart. Tests that
  # depend on the time zone set TZ themselves.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
