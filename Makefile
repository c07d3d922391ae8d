# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start the window.
# Each target installs only the packages it needs (scripts/install-deps.sh).
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

PREFIX ?= /usr/local

.PHONY: all deps configure build test run bench fuzz sanitize install package clean

all: build

deps:
	@scripts/install-deps.sh test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: $(BUILD)/build.ninja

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
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARVIX_SANITIZE=ON
	cmake --build build-asan -j2
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/hardening/leak_suppressions.txt \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j2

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
