# The two commands that do everything on a fresh Debian 12 machine:
#   make run    build and start the program
#   make test   build and run every test
# Both install missing Debian packages first.

BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test test-sanitize build bench screenshots install artwork clean
.PHONY: windows test-windows

run:
	@tools/install-deps.sh run
	@cmake -S . -B $(BUILD) -DENGLISH_TEST_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target english-test
	@$(BUILD)/src/english-test

build:
	@tools/install-deps.sh test
	@cmake -S . -B $(BUILD) -DENGLISH_TEST_BUILD_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@tools/install-deps.sh test
	@cmake -S . -B $(ASAN) -DENGLISH_TEST_BUILD_TESTS=ON -DENGLISH_TEST_SANITIZE=ON \
	  -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench:
	@tools/install-deps.sh bench
	@cmake -S . -B $(BUILD) -DENGLISH_TEST_BUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bench/run.sh $(BUILD)

screenshots:
	@tools/install-deps.sh shots
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target english-test
	@tools/screenshots.sh $(BUILD)/src/english-test shots

install:
	@tools/install-deps.sh run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target english-test
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

artwork:
	@tools/make-artwork.sh

# The program for 64-bit Windows, cross-built with a minimal Qt built once from
# Debian's source (kept in ~/.cache/english-test): dist/english-test-windows-x64.zip.
WINBUILD ?= build-windows
windows:
	@tools/install-deps.sh windows
	@JOBS=$(JOBS) tools/windows/make-zip.sh $(WINBUILD) dist

# The engine and UI suites for Windows under Wine, and the zip's program on Xvfb.
test-windows:
	@tools/install-deps.sh windows
	@JOBS=$(JOBS) tools/windows/test.sh $(WINBUILD) dist shots

clean:
	rm -rf $(BUILD) $(ASAN) $(WINBUILD)
