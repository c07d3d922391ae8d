# make test: install what is missing, build, run every test.
# make run:  install what is missing, build, start the window.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build test run bench fuzz sanitize clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

run: build
	@scripts/run-window.sh $(BUILD)

bench: build
	@bench/run.sh $(BUILD)

fuzz: deps
	@scripts/fuzz.sh

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARVIX_SANITIZE=ON
	cmake --build build-asan
	cd build-asan && ctest --output-on-failure -j2

clean:
	rm -rf $(BUILD)
