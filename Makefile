# Set-up, build, run and test in one command each; every target installs what is missing first.
BUILD_DIR := build
PRESET    := dev

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash tools/install-deps.sh deps/debian-packages.txt

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

run: build
	./$(BUILD_DIR)/nonlinear-transform

test: build
	ctest --preset $(PRESET)

bench: build
	./$(BUILD_DIR)/nonlinear-transform-bench

clean:
	rm -rf $(BUILD_DIR) build-release
