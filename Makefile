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

# Installing from the release build: `make install` honours PREFIX (default /usr/local) and
# DESTDIR; `make package` builds the Debian package into build-release/.
RELEASE_DIR := build-release
PREFIX      ?= /usr/local

.PHONY: release install package

release: deps
	@test -f $(RELEASE_DIR)/build.ninja || cmake --preset release
	cmake --build --preset release

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

package: release
	cd $(RELEASE_DIR) && cpack -G DEB
