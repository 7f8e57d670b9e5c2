# The tests' waits at the tree's slowdown (cmake/ZelkSanitize.cmake): every
# test links it, and so does every support library that waits.
if(NOT ZELK_TEST_SLOWDOWN)
    set(ZELK_TEST_SLOWDOWN 1)
endif()
add_library(zelk_test_waits INTERFACE)
target_include_directories(zelk_test_waits INTERFACE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(zelk_test_waits INTERFACE ZELK_TEST_SLOWDOWN=${ZELK_TEST_SLOWDOWN})
target_link_libraries(zelk_test_waits INTERFACE Qt5::Test)

# zelk_add_test(NAME test_x SOURCES a.cpp ... LIBS zelk_model ... [LABELS l ...] [TIMEOUT s])
# One QtTest executable registered with CTest, headless and with its own
# settings folder; its limit (TIMEOUT, 300 s unless given), QtTest's limit
# for each of its functions and its waits (tests/TestWaits.h) at the tree's
# slowdown. The limit only catches a test that hangs: the longest take about
# 15 s on a quiet machine, and a machine busy many times over stretches the
# link's real-time pacing in them well past 100 s.
function(zelk_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test zelk_test_waits ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ZELK_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(config_home ${CMAKE_BINARY_DIR}/test-config/${T_NAME})
    file(MAKE_DIRECTORY ${config_home})
    # QtTest's own limit for one test function, 300 s unless told.
    math(EXPR function_limit_ms "300000 * ${ZELK_TEST_SLOWDOWN}")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config_home};ZELK_TEST_MODE=1;QTEST_FUNCTION_TIMEOUT=${function_limit_ms}")
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    math(EXPR limit "${T_TIMEOUT} * ${ZELK_TEST_SLOWDOWN}")
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${limit})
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
# the processor. Its exit code never fails a build.
function(zelk_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
    target_compile_definitions(${B_NAME} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_property(TARGET ${B_NAME} PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

include(ZelkFuzz)
