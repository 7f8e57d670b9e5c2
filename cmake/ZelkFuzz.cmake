# zelk_add_fuzzer(NAME fuzz_x SOURCES a.cpp ... LIBS ...
#                 SEEDS <dir> | SEED_SCRIPT <script>
#                 RUNS <n> [DICT <file>] [LSAN <file>] [ARGS <libFuzzer option> ...])
#
# One line per fuzzer, in the tests folder of what it fuzzes. The source
# defines LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize).
#  - In a ZELK_FUZZ tree it is a libFuzzer program; scripts/fuzz runs every
#    fuzzer listed in <tree>/fuzzers.txt from its seeds, for FUZZ_SECONDS, or
#    (make test) for RUNS inputs: as many as it tries in about 30 s on a
#    quiet machine, a count, so that a slow machine tries the same inputs.
#  - In every other tree it is a CTest test that feeds each seed once, so
#    the fuzzer keeps building and its checks hold on the seeds.
# Seeds are a committed folder (SEEDS), or a script that writes them into
# the folder it is given (SEED_SCRIPT) when they are large. Paths are
# relative to the calling folder. LSAN names leak suppressions of its own
# (default: tests/lsan.supp, leaks inside Qt); ARGS are passed to libFuzzer.
set(ZELK_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzzers.txt)
file(WRITE ${ZELK_FUZZ_MANIFEST} "")

# Outside a fuzzing tree every fuzzer shares one main, compiled once.
function(zelk_fuzz_seed_main)
    if(NOT TARGET zelk_fuzz_seed_main)
        add_library(zelk_fuzz_seed_main OBJECT ${CMAKE_SOURCE_DIR}/tests/FuzzSeedMain.cpp)
        target_link_libraries(zelk_fuzz_seed_main PRIVATE Qt5::Core)
    endif()
endfunction()

function(zelk_add_fuzzer)
    cmake_parse_arguments(F "" "NAME;SEEDS;SEED_SCRIPT;DICT;LSAN;RUNS" "SOURCES;LIBS;ARGS" ${ARGN})
    if(NOT F_NAME OR NOT F_SOURCES)
        message(FATAL_ERROR "zelk_add_fuzzer: NAME and SOURCES are needed")
    endif()
    if(NOT F_RUNS MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "zelk_add_fuzzer(${F_NAME}): RUNS, a count of inputs, is needed")
    endif()
    set(script "")
    if(F_SEED_SCRIPT)
        get_filename_component(script ${F_SEED_SCRIPT} ABSOLUTE)
        set(seeds ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_seeds)
    elseif(F_SEEDS)
        get_filename_component(seeds ${F_SEEDS} ABSOLUTE)
        if(NOT IS_DIRECTORY ${seeds})
            message(FATAL_ERROR "zelk_add_fuzzer(${F_NAME}): no seed folder ${seeds}")
        endif()
    else()
        message(FATAL_ERROR "zelk_add_fuzzer(${F_NAME}): SEEDS or SEED_SCRIPT is needed")
    endif()
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_include_directories(${F_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${F_NAME} PRIVATE ZELK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(ZELK_FUZZ)
        target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
        set(dict "")
        set(lsan "")
        if(F_DICT)
            get_filename_component(dict ${F_DICT} ABSOLUTE)
        endif()
        if(F_LSAN)
            get_filename_component(lsan ${F_LSAN} ABSOLUTE)
        endif()
        string(REPLACE ";" " " args "${F_ARGS}")
        file(APPEND ${ZELK_FUZZ_MANIFEST}
            "${F_NAME}|${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}|${seeds}|${script}|${dict}|${lsan}|${F_RUNS}|${args}\n")
    else()
        zelk_fuzz_seed_main()
        target_link_libraries(${F_NAME} PRIVATE zelk_fuzz_seed_main)
        if(script)
            add_test(NAME ${F_NAME}_seeds COMMAND sh -c "\"$1\" \"$2\" && exec \"$3\" \"$2\""
                sh ${script} ${seeds} $<TARGET_FILE:${F_NAME}>)
        else()
            add_test(NAME ${F_NAME}_seeds COMMAND ${F_NAME} ${seeds})
        endif()
        set_tests_properties(${F_NAME}_seeds PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    endif()
endfunction()
