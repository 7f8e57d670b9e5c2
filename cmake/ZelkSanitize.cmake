# -DZELK_SANITIZE=thread, address, undefined or address,undefined: instrument
# every target of the tree. Qt itself stays uninstrumented. scripts/sanitize-tests
# builds and runs the trees make test uses; by hand, e.g.
#   TSAN_OPTIONS="suppressions=$PWD/tests/device/tsan.supp" ctest --test-dir build-tsan -R test_
# -DZELK_FUZZ=ON (clang only) adds libFuzzer's coverage to every target and
# builds the fuzzers that zelk_add_fuzzer registers (cmake/ZelkFuzz.cmake).
set(ZELK_SANITIZE "" CACHE STRING "Sanitizers for the whole build: thread, address, undefined, address,undefined or empty")
set_property(CACHE ZELK_SANITIZE PROPERTY STRINGS "" thread address undefined "address,undefined")
option(ZELK_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(ZELK_SANITIZE)
    if(NOT ZELK_SANITIZE MATCHES "^(thread|address|undefined|address,undefined)$")
        message(FATAL_ERROR "ZELK_SANITIZE must be thread, address, undefined or address,undefined, not '${ZELK_SANITIZE}'")
    endif()
    add_compile_options(-fsanitize=${ZELK_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZELK_SANITIZE})
    if(ZELK_SANITIZE MATCHES "undefined")
        # A finding ends the program, so a test that meets one fails.
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
    message(STATUS "Sanitizer: ${ZELK_SANITIZE}")
endif()

if(ZELK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZELK_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# How many times longer a wait of the tests (tests/TestWaits.h) may take in
# this tree: room for an instrumented program on a slow machine. The limits
# that end a hang are the tree's own, from what its runs took
# (cmake/ZelkTesting.cmake).
if(ZELK_SANITIZE STREQUAL "thread")
    set(ZELK_TEST_SLOWDOWN 10)
elseif(ZELK_SANITIZE)
    set(ZELK_TEST_SLOWDOWN 3)
else()
    set(ZELK_TEST_SLOWDOWN 1)
endif()
