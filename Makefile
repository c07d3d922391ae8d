# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start the window.
# Each target installs only the packages it needs (scripts/install-deps.sh).
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# ON makes any compiler warning fail the build (.ci/run sets it).
WERROR ?= OFF
CMAKE_OPTIONS := -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPARVIX_WERROR=$(WERROR)

PREFIX ?= /usr/local

.PHONY: all deps configure build test run bench fuzz sanitize install uninstall package reproducible clean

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

# Installs stripped programs into PREFIX (DESTDIR is honoured) and keeps the
# list of what it installed for make uninstall.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

# Removes the files the last make install installed, and the folders that
# left empty (give the same PREFIX and DESTDIR as to install).
uninstall:
	@scripts/uninstall.sh $(BUILD)/installed_files.txt $(PREFIX)

# The Debian packages parvix-cli and parvix (dpkg-buildpackage, building
# only what they install) in $(BUILD)/package, and the checks a distribution
# would make of them.
package: deps
	@scripts/install-deps.sh package
	scripts/build-package.sh $(BUILD)/package
	@scripts/check-package.sh $(BUILD)/package

# Builds the packages twice and compares them byte for byte.
reproducible: deps
	@scripts/install-deps.sh package
	scripts/check-reproducible.sh $(BUILD)/reproducible

clean:
	rm -rf $(BUILD)
