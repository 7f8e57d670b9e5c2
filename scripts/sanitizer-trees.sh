# Sourced by scripts/sanitize-tests and scripts/fuzz: the clang trees that
# test under the sanitizers, configured and built quietly (the logs stay in
# the tree). Environment: JOBS (default: all processors).
#   build-fuzz  the widget-free core, its tests and the fuzzers, under
#               AddressSanitizer and UndefinedBehaviorSanitizer with
#               libFuzzer's coverage;
#   build-tsan  the worker, frame and platform tests, and the tests that
#               drive the real main dialog against the simulated device,
#               under ThreadSanitizer.

FUZZ_TREE=${FUZZ_BUILD_DIR:-build-fuzz}
TSAN_TREE=${TSAN_BUILD_DIR:-build-tsan}
TSAN_CORE_TESTS=(test_frames test_change_scan test_reply_dispatch test_worker test_device_status test_upgrade_worker
                 test_hid_usbtool test_hid_platform test_sim_device)
TSAN_MAIN_DIALOG_TESTS=(test_device_link test_tovrin_link test_tovrin_late_reports test_tovrin_mixer test_tovrin_sources
                        test_tovrin_upgrade test_presets_main_dialog
                        test_eq_page_device test_delay_link)
TSAN_TESTS=("${TSAN_CORE_TESTS[@]}" "${TSAN_MAIN_DIALOG_TESTS[@]}")
SANITIZER_ROOT=$PWD

need_clang() {
    command -v clang++ >/dev/null && return 0
    echo "$1: clang++ is missing (scripts/install-deps installs it)" >&2
    exit 1
}

# The sanitizers name a report's functions through llvm-symbolizer. Without it
# a report shows bare addresses, and the ThreadSanitizer suppressions that
# name a function match nothing, so a known, suppressed report fails the run
# as a race nobody can name. The one that comes with clang, told to the
# sanitizers by path.
SYMBOLIZER=$(command -v "$(clang++ -print-prog-name=llvm-symbolizer 2>/dev/null)" 2>/dev/null || true)

need_symbolizer() {
    [ -n "$SYMBOLIZER" ] && return 0
    echo "$1: llvm-symbolizer is missing, so the sanitizers could not name the functions of a report (scripts/install-deps installs it)" >&2
    exit 1
}

# build_tree <dir> <what> <cmake options...> [-- <targets...>]
build_tree() {
    local dir=$1 what=$2
    shift 2
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=("$@")
    mkdir -p "$dir"
    # -O1 with line tables: what the sanitizers' reports need, at about half
    # the build time of -O2 -g.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
        -DCMAKE_CXX_COMPILER=clang++ -DZELK_BUILD_GUI=OFF "${options[@]}" >"$dir/configure.log" 2>&1 \
        || { tail -n 40 "$dir/configure.log" >&2; echo "$what: configure failed" >&2; exit 1; }
    local target_args=()
    for t in "${targets[@]}"; do target_args+=(--target "$t"); done
    # <tree>/build.log keeps the output of the tree's last build that had
    # work to do: make test builds build-fuzz for its tests and then again
    # for its fuzzers, and that second build, which finds everything built,
    # leaves the first one's log alone.
    local log=$dir/build.log new=$dir/build.log.new
    if ! cmake --build "$dir" -j "${JOBS:-$(nproc)}" "${target_args[@]}" >"$new" 2>&1; then
        mv "$new" "$log"
        grep -E "error|Error" "$log" | head -n 30 >&2
        echo "$what: build failed ($log)" >&2
        exit 1
    fi
    if [ -s "$log" ] && [ "$(tail -n 1 "$new")" = "ninja: no work to do." ]; then
        rm -f "$new"
    else
        mv "$new" "$log"
    fi
}

build_fuzz_tree() {
    build_tree "$FUZZ_TREE" "$1" -DZELK_SANITIZE=address,undefined -DZELK_FUZZ=ON
}

# Leaks of our own fail a run; Qt's JSON parser leaks on malformed text
# (tests/lsan.supp says why).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1${SYMBOLIZER:+:external_symbolizer_path=$SYMBOLIZER}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1${SYMBOLIZER:+:external_symbolizer_path=$SYMBOLIZER}
export LSAN_OPTIONS=suppressions=$SANITIZER_ROOT/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS="suppressions=$SANITIZER_ROOT/tests/device/tsan.supp halt_on_error=1 second_deadlock_stack=1${SYMBOLIZER:+ external_symbolizer_path=$SYMBOLIZER}"
