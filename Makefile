# Set-up, build, run and test in one command each; every target installs what is missing first.
BUILD_DIR := build
PRESET    := dev

.PHONY: all deps configure build run test bench clean check-sanitize fuzz

all: build

deps:
	@bash tools/install-deps.sh deps/debian-packages.txt

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

run: build
	./$(BUILD_DIR)/nonlinear-transform

# The ordinary suite, then the same tests under the sanitizers (a few minutes more).
test: build
	ctest --preset $(PRESET)
	@$(MAKE) --no-print-directory check-sanitize

# The whole test suite again, built by gcc with AddressSanitizer and UndefinedBehaviorSanitizer,
# and a leak check of a real session.
check-sanitize: deps
	@test -f build-sanitize/build.ninja || cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# The libFuzzer targets (clang), each run FUZZ_SECONDS from its seeds: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_readnumber fuzz_draw fuzz_canvas fuzz_extended
fuzz: deps
	@test -f build-fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz --target $(FUZZ_TARGETS)
	@bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	./$(BUILD_DIR)/nonlinear-transform-bench

clean:
	rm -rf $(BUILD_DIR) build-release build-sanitize build-fuzz build-arm64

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

# The arm64 build (build-arm64/), cross-compiled from Debian's multiarch packages; its tests run
# under qemu-user. check-arm64 runs the whole suite there, with the cross check against the
# amd64 renderer of build/; package-arm64 builds build-arm64/nonlinear-transform_VERSION_arm64.deb.
ARM64_DIR := build-arm64

.PHONY: deps-arm64 configure-arm64 check-arm64 package-arm64

deps-arm64: deps
	@bash tools/install-deps.sh deps/debian-packages-arm64.txt

configure-arm64: deps-arm64
	@test -f $(ARM64_DIR)/build.ninja || cmake --preset arm64

check-arm64: configure-arm64 configure
	cmake --build --preset $(PRESET) --target nonlinear-transform-render
	cmake --build --preset arm64
	ctest --preset arm64

package-arm64: configure-arm64
	cmake --build --preset arm64
	cd $(ARM64_DIR) && cpack -G DEB
