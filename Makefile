# Everything a fresh Debian 12 machine needs: `make test`, `make run`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# ON in CI: a warning fails the build.
WERROR ?= OFF

.PHONY: all setup configure build test lint run bench clean sanitize fuzz windows windows-test package

all: build

setup:
	scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKELVARO_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The GUI tests need a display: Xvfb stands in when there is none.
test: build
	cd $(BUILD) && if [ -n "$$DISPLAY" ]; then ctest --output-on-failure -j $(JOBS); \
	else xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); fi

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of its own. Leaks inside the system libraries (fontconfig,
# GLib, GTK, D-Bus) are suppressed; a leak of ours fails the run.
SANITIZE_BUILD ?= build-sanitize
# A report exits with status 23: the default, 1, is also kelvaro-convert's own
# failure status, so the CLI tests that expect 1 would take a leak for it.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:exitcode=23:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=23
sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_WERROR=$(WERROR) -DKELVARO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && export $(SANITIZER_ENV) && if [ -n "$$DISPLAY" ]; then ctest --output-on-failure -j $(JOBS); \
	else xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); fi

# libFuzzer targets (clang), each run on its committed seeds for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKELVARO_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	scripts/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Formatting and clang-tidy; fails on any finding.
lint: configure
	scripts/lint.sh $(BUILD)

run: build
	$(BUILD)/program/kelvaro

# The window's benchmark needs a display: Xvfb stands in when there is none.
bench: build
	for b in $(BUILD)/bench/*_bench; do \
		if [ -n "$$DISPLAY" ]; then $$b || exit 1; \
		else xvfb-run -a -s "-screen 0 1280x1024x24" $$b || exit 1; fi; done

# The Windows program, cross-compiled with MinGW-w64 (not part of make test).
# Its libraries are cross-built once into WINDOWS_CACHE, outside the clone.
WINDOWS_BUILD ?= build-windows
WINDOWS_CACHE ?= $(HOME)/.cache/kelvaro-windows
windows: setup
	scripts/setup_windows.sh
	scripts/windows_deps.sh $(WINDOWS_CACHE)
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DKELVARO_WINDOWS_PREFIX=$(WINDOWS_CACHE)/prefix -DCMAKE_BUILD_TYPE=Release -DKELVARO_WERROR=$(WERROR)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Under Wine: the storage tests, the converter against the Linux build's
# braille, and the window (started, converting, saving, closing).
windows-test: build windows
	scripts/windows_smoke_test.sh $(BUILD) $(WINDOWS_BUILD) $(WINDOWS_CACHE)

# The Debian package (build/) and the Windows installer (build-windows/).
package: build windows
	cd $(BUILD) && cpack -G DEB
	cd $(WINDOWS_BUILD) && cpack -G NSIS

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
