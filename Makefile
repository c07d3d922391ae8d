# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start the window.
# Each target installs only the packages it needs (scripts/install-deps.sh).
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# ON makes any compiler warning fail the build (.ci/run sets it).
WERROR ?= OFF
CMAKE_OPTIONS := -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPARVIX_WERROR=$(WERROR)

PREFIX ?= /usr/local

.PHONY: all deps configure build test run bench fuzz sanitize install package clean

all: build

deps:
	@scripts/install-deps.sh test

# Configures when the build folder is new or its cache holds another build
# type or WERROR (make test BUILD_TYPE=Debug after a release build, say).
CONFIGURED = $(shell sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p; s/^PARVIX_WERROR:BOOL=//p' \
                     $(BUILD)/CMakeCache.txt 2>/dev/null)
configure:
	@if [ ! -f $(BUILD)/build.ninja ] || [ "$(strip $(CONFIGURED))" != "$(BUILD_TYPE) $(WERROR)" ]; then \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_OPTIONS); \
	fi

build: deps configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

run: build
	@scripts/install-deps.sh run
	@scripts/run-window.sh $(BUILD)

bench: build
	@scripts/install-deps.sh bench
	@bench/run.sh $(BUILD)

fuzz:
	@scripts/install-deps.sh test fuzz
	@scripts/fuzz.sh

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test that made it.
sanitize: deps
	cmake --preset sanitize -DPARVIX_WERROR=$(WERROR)
	cmake --build --preset sanitize -j2
	ctest --preset sanitize

# Installs into PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, and the checks a distribution would make of it.
package: build
	@scripts/install-deps.sh package
	cd $(BUILD) && cpack
	@scripts/check-package.sh $(BUILD)

clean:
	rm -rf $(BUILD)
