# The two commands that do everything on a fresh Debian 12 machine:
#   make run    build and start the program
#   make test   build and run every test
# Both install missing Debian packages first. On a machine without make,
# "sh go run" and "sh go test" install it too and then run these.

BUILD    ?= build
# make run has a folder of its own: its settings (no tests, warnings not fatal)
# differ from make test's, and in one folder each switch would rebuild.
RUNBUILD ?= build-run
ASAN     ?= build-asan
# Classroom builds (make install, make package) have a folder of their own, so
# a test build never picks up their settings and they never pick up its.
CLASSROOM ?= build-classroom
FUZZ     ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test test-sanitize build bench screenshots classroom install package artwork clean
.PHONY: windows test-windows

run:
	@tools/install-deps.sh run
	@cmake -S . -B $(RUNBUILD) -DENGLISH_TEST_BUILD_TESTS=OFF -DENGLISH_TEST_WERROR=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RUNBUILD) -j $(JOBS) --target english-test
	@$(RUNBUILD)/src/english-test

build:
	@tools/install-deps.sh test
	@cmake -S . -B $(BUILD) -DENGLISH_TEST_BUILD_TESTS=ON -DENGLISH_TEST_WERROR=ON \
	  -DENGLISH_TEST_PACKAGE_DIR=$(abspath $(CLASSROOM)) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The package checks of the test suites look at the package "make package" built.
test: build package
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The fuzz target is built with both sanitizers already and is not run twice.
test-sanitize:
	@tools/install-deps.sh test
	@cmake -S . -B $(ASAN) -DENGLISH_TEST_BUILD_TESTS=ON -DENGLISH_TEST_SANITIZE=ON \
	  -DENGLISH_TEST_WERROR=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE fuzz

# The fuzz target for the bank's reader and check, built with clang in its own
# folder and run for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 for a longer run).
.PHONY: fuzz
fuzz:
	@tools/install-deps.sh test
	@fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS)

bench:
	@tools/install-deps.sh bench
	@cmake -S . -B $(BUILD) -DENGLISH_TEST_BUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bench/run.sh $(BUILD)

# The published pictures (docs/screenshots/) come from the classroom build, the
# program as it is handed out: it answers to no reserved name.
screenshots:
	@tools/install-deps.sh shots
	@$(MAKE) --no-print-directory classroom
	@tools/screenshots.sh --publish docs/screenshots $(CLASSROOM)/src/english-test shots

# A classroom build: both reserved names off unless CMAKE_FLAGS sets them on
# this very call (a name set once does not linger in the folder's cache).
classroom:
	@out=$$(cmake -S . -B $(CLASSROOM) -DENGLISH_TEST_CLASSROOM=ON -DENGLISH_TEST_BUILD_TESTS=OFF \
	  -DENGLISH_TEST_FAST_FORWARD_NAME= -DENGLISH_TEST_PEEK_NAME= -DENGLISH_TEST_WERROR=OFF $(CMAKE_FLAGS) 2>&1) \
	  || { echo "$$out"; exit 1; }; echo "$$out" | grep -E 'Reserved names|School settings'
	@cmake --build $(CLASSROOM) -j $(JOBS)

install:
	@tools/install-deps.sh run
	@$(MAKE) --no-print-directory classroom
	@cmake --install $(CLASSROOM) --strip $(if $(PREFIX),--prefix $(PREFIX))

package:
	@tools/install-deps.sh package
	@$(MAKE) --no-print-directory classroom
	@cd $(CLASSROOM) && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@echo "Built $(CLASSROOM)/$$(cd $(CLASSROOM) && ls -t english-test_*.deb | head -n 1)"

artwork:
	@tools/make-artwork.sh

# The program for 64-bit Windows, cross-built with a minimal Qt built once from
# Debian's source (kept in ~/.cache/english-test): dist/english-test-windows-x64.zip
# and the installer dist/english-test-windows-x64.msi. CMAKE_FLAGS sets the
# build settings (publisher, credits, home page); both reserved names stay off.
WINBUILD ?= build-windows
windows:
	@tools/install-deps.sh windows
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" tools/windows/make-zip.sh $(WINBUILD) dist

# The engine and UI suites for Windows under Wine, and the zip's program on Xvfb.
test-windows:
	@tools/install-deps.sh windows
	@JOBS=$(JOBS) tools/windows/test.sh $(WINBUILD) dist shots

clean:
	rm -rf $(BUILD) $(RUNBUILD) $(ASAN) $(CLASSROOM) $(FUZZ) $(WINBUILD)
