# The tests' waits at the tree's slowdown (cmake/ZelkSanitize.cmake): every
# test links it, and so does every support library that waits.
if(NOT ZELK_TEST_SLOWDOWN)
    set(ZELK_TEST_SLOWDOWN 1)
endif()
add_library(zelk_test_waits INTERFACE)
target_include_directories(zelk_test_waits INTERFACE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(zelk_test_waits INTERFACE ZELK_TEST_SLOWDOWN=${ZELK_TEST_SLOWDOWN})
target_link_libraries(zelk_test_waits INTERFACE Qt5::Test)

# The limits that end a test that hangs, in seconds: QtTest's for one test
# function (QTEST_FUNCTION_TIMEOUT, all of a data-driven function's rows
# together) and CTest's for one test program. QtTest's watchdog comes first,
# so that a hang fails in minutes and says where: it names the function and
# prints every thread's stack through gdb. CTest's limit is for what no
# function's limit covers: initTestCase, cleanupTestCase and the program's
# end, and a killed program says nothing.
#
# Measured two programs at a time on two cores with two busy loops on each
# (CI's machine, loaded), and eight at a time on sixteen cores with sixteen:
#   everyday tree: the longest function took 30 s, the longest program 41 s
#     (85 s has been seen for a main-dialog program on a machine busy with
#     other builds);
#   AddressSanitizer tree (the widget-free core only): 5 s and 8 s;
#   ThreadSanitizer tree: the longest function 68 s, the longest program
#     68 s (72 s seen).
# A function's limit is three times the longest function measured or more,
# and above the tree's longest single wait (tests/TestWaits.h: 20 s in the
# everyday tree times the slowdown, so 200 s under ThreadSanitizer), so that
# a wait that gives up says what it waited for before the watchdog speaks.
# A program's limit leaves 180 s beyond its function's for the rest of the
# longest program under load and for gdb's dump (2 s under ThreadSanitizer).
# A test function that hangs then fails after 2 minutes in the everyday tree
# and 4 under ThreadSanitizer, not after CTest's 5 and 50 minutes with
# nothing said, when both limits were the everyday 300 s times the slowdown.
if(ZELK_SANITIZE STREQUAL "thread")
    set(ZELK_TEST_FUNCTION_LIMIT 240)
else()
    set(ZELK_TEST_FUNCTION_LIMIT 120)
endif()
math(EXPR ZELK_TEST_PROGRAM_LIMIT "${ZELK_TEST_FUNCTION_LIMIT} + 180")

# zelk_add_test(NAME test_x SOURCES a.cpp ... LIBS zelk_model ... [LABELS l ...])
# One QtTest executable registered with CTest, headless and with its own
# settings folder, under the tree's limits for a hang (above) and with its
# waits at the tree's slowdown (tests/TestWaits.h).
function(zelk_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test zelk_test_waits ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ZELK_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(config_home ${CMAKE_BINARY_DIR}/test-config/${T_NAME})
    file(MAKE_DIRECTORY ${config_home})
    math(EXPR function_limit_ms "${ZELK_TEST_FUNCTION_LIMIT} * 1000")
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${ZELK_TEST_PROGRAM_LIMIT} ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_home};ZELK_TEST_MODE=1;QTEST_FUNCTION_TIMEOUT=${function_limit_ms}")
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# zelk_add_tool(<name> <sources...>): a program run by hand, such as one that
# writes a fuzzer's seeds. The everyday tree builds it, so that it keeps
# building; the sanitizer trees, which are there for their tests, leave it out.
function(zelk_add_tool name)
    add_executable(${name} ${ARGN})
    if(ZELK_SANITIZE OR ZELK_FUZZ)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
endfunction()

# zelk_add_bench(NAME bench_x SOURCES ... LIBS ...): a benchmark that prints
# its figures; `make bench` runs each one in turn, so they never compete for
# the processor, and fails when one crashes or cannot take its figures. A
# tree with tests also runs each once as a test of its own (label "bench"),
# in its quick mode (bench/device/BenchQuick.h: one short run of every
# figure), so that a benchmark a change has broken fails the tests. A
# figure that misses its aim fails neither: it is a figure. The tree's
# benchmarks.txt lists every benchmark's program, one a line, for `make
# bench` (scripts/run-benchmarks), so that a program left behind by a
# benchmark that is gone never runs.
set(ZELK_BENCH_MANIFEST ${CMAKE_BINARY_DIR}/benchmarks.txt)
file(WRITE ${ZELK_BENCH_MANIFEST} "")
function(zelk_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
    target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench/device)
    target_compile_definitions(${B_NAME} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_property(TARGET ${B_NAME} PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    file(APPEND ${ZELK_BENCH_MANIFEST} "${CMAKE_BINARY_DIR}/benchmarks/${B_NAME}\n")
    if(ZELK_BUILD_TESTS)
        add_test(NAME ${B_NAME} COMMAND ${B_NAME})
        set(config_home ${CMAKE_BINARY_DIR}/test-config/${B_NAME})
        file(MAKE_DIRECTORY ${config_home})
        set_tests_properties(${B_NAME} PROPERTIES LABELS bench TIMEOUT ${ZELK_TEST_PROGRAM_LIMIT} ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_home};ZELK_BENCH_QUICK=1")
    endif()
endfunction()

include(ZelkFuzz)
