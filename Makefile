# Everything a fresh Debian 12 machine needs: `make test`, `make run`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# ON in CI: a warning fails the build.
WERROR ?= OFF

.PHONY: all setup configure build test lint run bench clean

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

# Formatting and clang-tidy; fails on any finding.
lint: configure
	scripts/lint.sh $(BUILD)

run: build
	$(BUILD)/program/kelvaro

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b || exit 1; done

clean:
	rm -rf $(BUILD)
