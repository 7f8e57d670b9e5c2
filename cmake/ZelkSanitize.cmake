# -DZELK_SANITIZE=thread (or address, undefined): instrument every target of the tree.
# Qt itself stays uninstrumented; run ThreadSanitizer with the suppressions in
# tests/device/tsan.supp, e.g.
#   TSAN_OPTIONS="suppressions=$PWD/tests/device/tsan.supp" ctest --test-dir build-tsan -R test_
set(ZELK_SANITIZE "" CACHE STRING "Sanitizer for the whole build: thread, address, undefined or empty")
set_property(CACHE ZELK_SANITIZE PROPERTY STRINGS "" thread address undefined)

if(ZELK_SANITIZE)
    if(NOT ZELK_SANITIZE MATCHES "^(thread|address|undefined)$")
        message(FATAL_ERROR "ZELK_SANITIZE must be thread, address or undefined, not '${ZELK_SANITIZE}'")
    endif()
    add_compile_options(-fsanitize=${ZELK_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${ZELK_SANITIZE})
    message(STATUS "Sanitizer: ${ZELK_SANITIZE}")
endif()
