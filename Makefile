# The two commands of the quick start: make run, make test; make check is the quick loop.
BUILD ?= build
JOBS ?= $(shell nproc)
# The compilers the layering test runs at a time: JOBS when it is given, else a modest 4.
CHECK_JOBS ?= $(if $(filter command line environment,$(origin JOBS)),$(JOBS),4)
# WERROR=ON (as CI sets it) stops every build at the first compiler warning.
WERROR ?= OFF
CMAKE_FLAGS ?=
CONFIGURE = cmake -S . -DFERU_WERROR=$(WERROR) -DFERU_CHECK_JOBS=$(CHECK_JOBS) $(CMAKE_FLAGS)
# The fuzz targets: clang with libFuzzer, how long make fuzz runs each, and make test's short run.
FUZZ_CC ?= clang-19
FUZZ_CXX ?= clang++-19
FUZZ_SECONDS ?= 300
FUZZ_TEST_SECONDS ?= 30
# make web: the emulated PC and both programs for WebAssembly, by Debian's emscripten, into a
# build directory of its own. emscripten's JavaScript tools find Debian's node modules here.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
# The page's own files, and only those, which make serve (or any static host) offers.
WEB_SITE = $(WEB_BUILD)/site
# make install puts the programs into PREFIX/bin (DESTDIR, when set, is put before it).
PREFIX ?= /usr/local

.PHONY: run test test-runs check install deps build build-asan build-tsan build-fuzz fuzz clean format \
	format-check web serve

deps:
	@scripts/install-deps.sh

build: deps
	@$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@$(CONFIGURE) -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DFERU_SANITIZE=address,undefined >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)

build-tsan: deps
	@$(CONFIGURE) -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERU_SANITIZE=thread >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS)

# The libFuzzer targets of fuzz/, built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into a directory of their own. Without clang and libFuzzer nothing
# is built, and the fuzz runs say that they are skipped.
build-fuzz: deps
	@if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' | \
	    $(FUZZ_CXX) -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then \
	    CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) $(CONFIGURE) -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	        -DFERU_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null && \
	    cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers; \
	fi

# The glyph tables' converter runs on this machine: built natively first, beside the web build.
web: deps
	@mkdir -p $(WEB_BUILD)/native
	@$(MAKE) --no-print-directory $(WEB_BUILD)/native/fontgen $(WEB_BUILD)/native/sample-block
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DFERU_WERROR=$(WERROR) -DFERU_FONTGEN=$(abspath $(WEB_BUILD))/native/fontgen \
	    -DFERU_SAMPLE_BLOCK=$(abspath $(WEB_BUILD))/native/sample-block >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# make serve [PORT=N]: the page on 127.0.0.1, with the headers its threads need (PORT=0: any
# free port).
PORT ?= 8000
serve: web
	@scripts/serve-web.py $(WEB_SITE) $(PORT)

$(WEB_BUILD)/native/fontgen: tools/fontgen/fontgen.cpp pc/vga/code_page_437.h
	@$(CXX) -std=c++20 -O2 -Wall -Wextra -I. $< -lz -o $@

SAMPLE_BLOCK_SOURCES = tools/relief_tiles/sample_main.cpp tools/relief_tiles/sample_block.cpp \
	tools/relief_tiles/tile_fields.cpp tools/relief_tiles/tile_temporaries.cpp \
	tools/relief_tiles/tile_writer.cpp core/tiles/tile_file_name.cpp
$(WEB_BUILD)/native/sample-block: $(SAMPLE_BLOCK_SOURCES) $(wildcard tools/relief_tiles/*.h)
	@$(CXX) -std=c++20 -O2 -Wall -Wextra -I. $(SAMPLE_BLOCK_SOURCES) -o $@

# Each fuzz target for FUZZ_SECONDS on its working corpus, which grows from run to run.
fuzz: build-fuzz
	@scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# make install: builds first, except as root over an existing build (sudo make install after
# make build), which would leave files of root's in it; then installs what is built.
install:
	@if [ "$$(id -u)" -ne 0 ] || [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	    $(MAKE) --no-print-directory build; fi
	@cmake --install $(BUILD) --prefix $(PREFIX)

run: build
	@scripts/run-feru3.sh $(BUILD)

# The quick loop before the whole suite: the native build, the unit tests in one run of their
# binary, then the end-to-end tests (label e2e) JOBS at a time.
check: build
	@echo "== unit tests"
	@cd $(BUILD)/tests && ./unit_tests --gtest_brief=1
	@echo "== end-to-end tests"
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L e2e

# The whole suite, then again under AddressSanitizer with UndefinedBehaviorSanitizer, then the
# parts that run threads (test suites named ...Threads, and the end-to-end tests) under
# ThreadSanitizer, then a short run of each fuzz target from its seeds, then the web page in
# headless Chromium beside the native programs, and the web build's programs under node.
test: build build-asan build-tsan build-fuzz web
	@$(MAKE) --no-print-directory test-runs

# The test runs of make test over the builds as they stand, without building.
test-runs:
	@echo "== tests"
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)
	@echo "== threaded tests under ThreadSanitizer"
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD)-tsan --output-on-failure -j $(JOBS) -R 'Threads|e2e'
	@scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_TEST_SECONDS) fresh
	@echo "== the page in headless Chromium"
	@tests/web/page_test.py $(WEB_SITE) $(BUILD)
	@echo "== the web build's programs under node"
	@tests/web/node_test.py $(WEB_BUILD) $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming each place, where a tracked source is not as clang-format would have it.
format-check: deps
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz $(WEB_BUILD)
