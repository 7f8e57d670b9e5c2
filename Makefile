# Front door: `make run`, `make test` (with the sanitizer and fuzz runs, and each benchmark once,
# quickly), `make fuzz` (the fuzzers, longer), `make bench` (every benchmark's figures; fails
# when a benchmark crashes or cannot take its figures), `make gallery` (sheets in zh/en/ja),
# `make screens` (the main dialog's scenes under Xvfb in zh/en/ja; SCENES="word ..." picks some),
# `make package` (the Debian package, built in build-package/ with Debian's hardening
# flags and checked with lintian).
BUILD_DIR   ?= build
# make test fuzzes from the committed seeds alone, with a fixed seed, for the
# number of inputs each fuzzer's registration gives, so that a run can be
# repeated and tries the same inputs in every tree and on every machine;
# make fuzz runs each fuzzer this many seconds, with a new seed each run and
# the corpus the tree has grown.
FUZZ_SECONDS ?= 600
BENCH_DIR   ?= build-bench
PACKAGE_DIR ?= build-package
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test fuzz bench gallery screens package translations clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	ZELK_DSP_DEVICE=simulator $(BUILD_DIR)/src/app/zelk-dsp

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) scripts/sanitize-tests
	@JOBS=$(JOBS) FUZZ_LIMIT=runs FUZZ_SEED=1 FUZZ_FROM=seeds scripts/fuzz

fuzz: deps
	@JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON -DZELK_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) > $(BENCH_DIR)/build.log 2>&1 || { tail -n 40 $(BENCH_DIR)/build.log; exit 1; }
	@scripts/run-benchmarks $(BENCH_DIR)

gallery: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target gallery

screens: build
	@SCENES="$(SCENES)" cmake --build $(BUILD_DIR) -j $(JOBS) --target screens

# A tree of its own: the program only, with the flags Debian builds its
# packages with, so the everyday tree keeps its flags and its build; and
# without precompiled headers, so each source compiles from what it includes.
package: deps
	@cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_BUILD_TESTS=OFF \
	    -DZELK_DEBIAN_BUILDFLAGS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@rm -f $(PACKAGE_DIR)/*.deb
	@cd $(PACKAGE_DIR) && cpack
	@tests/resources/linux/check-linux.sh deb $(PACKAGE_DIR)
	@tests/resources/linux/check-linux.sh lintian $(PACKAGE_DIR) hardened

translations: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target translations_update

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(PACKAGE_DIR) build-fuzz build-tsan
