# Helpers every folder uses to add its libraries, programs, tests and
# benchmarks, so each target gets the same settings.

# A CString handed to a printf-style "..." is undefined behaviour, not just
# a wrong text: make both checks that catch it errors.
set(TALV_WARNINGS -Wall -Wextra -Wformat=2 -Wformat-security -Werror=format
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wconditionally-supported -Werror=conditionally-supported>)

# A library's calls to its own functions need not go through the PLT (nobody
# interposes them), so the compiler may inline them as in a program.
#
# Line tables are enough for backtraces, profiles and sanitizer reports;
# full debug information made every compile and link a third slower.
function(talv_target_defaults target)
  target_compile_options(${target} PRIVATE ${TALV_WARNINGS} -fno-semantic-interposition
    $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# A library's sources compile a dozen at a time as one unit: each file
# parsed the GUI kit's and the standard library's headers on its own, and
# that was most of the build. Batches, not one unit a library, so that a
# big library still compiles on every core.
# A unit includes each file like a header, and GCC then warns of a class
# holding a type of its own file's unnamed namespace: no fault in a source.
function(talv_library_units target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Sources whose headers clash with other files' when compiled together
# (FreeImage's own Windows types, HDF4's and HDF-EOS5's macros) stay out
# of the units.
set(TALV_UNIT_CLASH "#include [<\"](FreeImage\\.h|WvUtil/WvFreeImageBitmap\\.h|hdf\\.h|mfhdf\\.h|HE5_[A-Za-z]+\\.h)")
function(talv_units_skip_clashes target)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    if(path MATCHES "\\.cpp$")
      file(STRINGS ${path} clash REGEX "${TALV_UNIT_CLASH}")
      if(clash)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# talv_add_library(<name> SOURCES ... [PUBLIC ...] [PRIVATE ...]): one shared
# library named as its deliverable, with its public headers in include/.
function(talv_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  talv_target_defaults(${name})
  talv_library_units(${name})
  talv_units_skip_clashes(${name} ${L_SOURCES})
endfunction()

# talv_add_program(<name> SOURCES ... [LIBS ...]): a program in bin/, where
# the programs of the system find each other and their files.
function(talv_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  talv_target_defaults(${name})
endfunction()

# talv_add_gui_program(<name> SOURCES <window sources> [LIBS ...]): a
# program with windows is a thin window/main.cpp plus the library
# <name>Window of its window sources (named relative to window/), which its
# tests link; window/ is on that library's include path and Qt's moc runs
# over it. LIBS are the window library's public links besides the GUI kit.
function(talv_add_gui_program name)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  list(TRANSFORM G_SOURCES PREPEND window/)
  talv_add_library(${name}Window SOURCES ${G_SOURCES} PUBLIC WvCommonCtrl Qt6::Widgets ${G_LIBS})
  target_include_directories(${name}Window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/window)
  set_target_properties(${name}Window PROPERTIES AUTOMOC ON)
  talv_add_program(${name} SOURCES window/main.cpp LIBS ${name}Window)
endfunction()

# talv_add_test_program(<name> SOURCES ... [LIBS ...]): a helper program that
# tests start, built beside them in tests/.
function(talv_add_test_program name)
  if(NOT TALV_BUILD_TESTS)
    return()
  endif()
  talv_add_program(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# talv_add_writer_driver(<name> SOURCES ... [LIBS ...]): a test program that
# runs a program's writers for the writers' table (TalvTest/WriterDriver.h).
function(talv_add_writer_driver name)
  cmake_parse_arguments(W "" "" "SOURCES;LIBS" ${ARGN})
  talv_add_test_program(${name} SOURCES ${W_SOURCES} LIBS ${W_LIBS} TalvTestWriterDriver TalvTestGui)
endfunction()

# A test program's sources compile as one unit: GoogleTest's and the GUI
# kit's headers once a program instead of once a file, a third of the
# compile time.
# A fixture of one file deriving from a type of its own unnamed namespace
# is only a fault in a header; the unit includes every file like one.
# Test code is stepped through more than it is timed: the optimisations
# that keep it debuggable, at two thirds of the compile time (the
# libraries under test keep theirs).
function(talv_test_units name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>
    $<$<CONFIG:RelWithDebInfo>:-Og>)
endfunction()

# talv_add_test(<name> [SMOKE] SOURCES ... [LIBS ...] [PROGRAMS <target> ...]): one
# GoogleTest executable with the shared test library and its private store,
# registered with CTest test by test, its sources compiled as one unit.
# Each program named in PROGRAMS is built first and its path given to the
# code as a macro of its name in capitals, words split by '_'
# (MakeSyntheticL1B -> MAKE_SYNTHETIC_L1B).
# SMOKE: the tests need a real X server (label "smoke", the xcb platform,
# each case on a server of its own; a test that skips itself without one
# is reported skipped).
function(talv_add_test name)
  if(NOT TALV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "SMOKE" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  talv_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} TalvTestSupport TalvTestEnvironment GTest::gtest GTest::gtest_main)
  set_property(GLOBAL APPEND PROPERTY TALV_TEST_TARGETS ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  talv_test_units(${name})
  foreach(program IN LISTS T_PROGRAMS)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" macro ${program})
    string(TOUPPER ${macro} macro)
    target_compile_definitions(${name} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${name} ${program})
  endforeach()
  # One variable only: discovery splits a list of them apart. SMOKE tests
  # run on the real X server of the smoke step, with the user's fonts.
  if(T_SMOKE)
    # Each case on an X server of its own; a listing runs without one.
    # Named after their program: a case also built offscreen keeps its own
    # name and label.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${TALV_OWN_DISPLAY})
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${name}."
      PROPERTIES LABELS smoke ENVIRONMENT QT_QPA_PLATFORM=xcb SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endfunction()

# talv_relocate_test_paths(): the paths of files of the checkout and of the
# build folder that tests are compiled with (scripts, oracles, the programs
# they start) become calls that resolve them at run time from relative
# names, so a test compiles to the same bytes in every clone and the
# compiler cache serves a clone in another folder. Called once, after
# every folder is added.
function(talv_relocate_test_paths)
  get_property(targets GLOBAL PROPERTY TALV_TEST_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      continue()
    endif()
    set(relocated)
    set(moved FALSE)
    foreach(definition IN LISTS definitions)
      if(definition MATCHES "^([A-Za-z0-9_]+)=\"\\$<TARGET_FILE:([^>]+)>\"$")
        set(definition "${CMAKE_MATCH_1}=::talvtest::BuildPath(\"$<PATH:RELATIVE_PATH,$<TARGET_FILE:${CMAKE_MATCH_2}>,${CMAKE_BINARY_DIR}>\")")
      elseif(definition MATCHES "^([A-Za-z0-9_]+)=\"${CMAKE_BINARY_DIR}/?([^\"]*)\"$")
        set(definition "${CMAKE_MATCH_1}=::talvtest::BuildPath(\"${CMAKE_MATCH_2}\")")
      elseif(definition MATCHES "^([A-Za-z0-9_]+)=\"${CMAKE_SOURCE_DIR}/?([^\"]*)\"$")
        set(definition "${CMAKE_MATCH_1}=::talvtest::SourcePath(\"${CMAKE_MATCH_2}\")")
      endif()
      if(definition MATCHES "::talvtest::")
        set(moved TRUE)
      endif()
      list(APPEND relocated "${definition}")
    endforeach()
    set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${relocated}")
    if(moved)
      target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/include/TalvTest/BuildPaths.h)
    endif()
  endforeach()
endfunction()

# talv_add_small_disk_test(<test program> <size> [SMOKE]): the program's
# cases named *FullDisk* run once more on a tmpfs of that size of their own
# (TALV_SMALL_DISK, see TALV_ON_SMALL_DISK); they skip themselves in the
# ordinary run, and this run is reported skipped where no tmpfs can be had.
# SMOKE: on a real X server of its own, as the program's smoke tests.
function(talv_add_small_disk_test name size)
  if(NOT TALV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(D "SMOKE" "" "" ${ARGN})
  if(D_SMOKE)
    add_test(NAME ${name}_full_disk
      COMMAND ${TALV_ON_SMALL_DISK} ${size} ${TALV_OWN_DISPLAY} $<TARGET_FILE:${name}> --gtest_filter=*FullDisk*)
    set_tests_properties(${name}_full_disk PROPERTIES LABELS smoke ENVIRONMENT QT_QPA_PLATFORM=xcb)
  else()
    add_test(NAME ${name}_full_disk
      COMMAND ${TALV_ON_SMALL_DISK} ${size} $<TARGET_FILE:${name}> --gtest_filter=*FullDisk*)
    set_tests_properties(${name}_full_disk PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  # Among the longest tests: started first, so that none is left running
  # alone at the end of a run (ctest knows no times yet in a fresh build).
  set_tests_properties(${name}_full_disk PROPERTIES SKIP_RETURN_CODE 77
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 300 COST 1000)
endfunction()

# talv_add_bench(<name> SOURCES ... [LIBS ...]): a benchmark run by hand; it
# prints its figures as ratios to a baseline measured in the same run.
function(talv_add_bench name)
  if(NOT TALV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  talv_target_defaults(${name})
endfunction()

# talv_library_part(<library> SOURCES ...): an area folder of a library
# split over folders adds its sources and its include/.
function(talv_library_part library)
  cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
  target_sources(${library} PRIVATE ${L_SOURCES})
  talv_units_skip_clashes(${library} ${L_SOURCES})
  target_include_directories(${library} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
endfunction()

# talv_add_fuzz(<name> SOURCES ... [LIBS ...] [INCLUDES ...] [ARGS ...]
# [LABEL label]): a libFuzzer target for a reader of outside bytes. Built in
# the fuzz build (TALV_FUZZ, which scripts/fuzz.sh makes), with a short run
# registered as a test labelled fuzz (scripts/fuzz.sh runs every such
# target), or LABEL for one it must not run as a target. The libraries are
# instrumented there as the target is: a target links the library of the
# code it drives, or compiles sources of a library it does not link, never
# both (the same code twice is an ODR violation AddressSanitizer stops on).
function(talv_add_fuzz name)
  cmake_parse_arguments(F "" "LABEL" "SOURCES;LIBS;INCLUDES;ARGS" ${ARGN})
  if(NOT F_LABEL)
    set(F_LABEL fuzz)
  endif()
  if(NOT TALV_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE ${TALV_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  # fuzz/ holds the helpers every target may use (FuzzFile.h).
  target_include_directories(${name} PRIVATE ${F_INCLUDES} ${CMAKE_SOURCE_DIR}/fuzz)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME ${name} COMMAND ${name} -max_total_time=20 ${F_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS ${F_LABEL})
endfunction()
