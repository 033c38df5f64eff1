# Set-up, build, run and test in one command each; every target installs what it needs first.
# Two package lists: deps/run-packages.txt (building and running) and deps/test-packages.txt
# (what tests, benchmarks, fuzzing and packaging add).
BUILD_DIR   := build
PRESET      := dev
RELEASE_DIR := build-release
PREFIX      ?= /usr/local
RUN_DEPS    := deps/run-packages.txt
TEST_DEPS   := deps/test-packages.txt
# The tests of the decimal point run in a locale that writes a decimal comma.
TEST_LOCALES := de_DE.UTF-8
# Tests and test files run side by side, as many at once as there are cores (JOBS=1: one at a
# time). Every test holds on a busy machine, so a shared one may ask for fewer: make test JOBS=4.
JOBS ?= $(shell nproc)

.PHONY: all help deps deps-test configure build release run check test bench clean check-sanitize \
        fuzz install uninstall package deps-web web check-web bench-web glyphs

all: build ## the same as build

# Each target with its line: the text after "##" on the target's own line.
help: ## lists these targets
	@awk -F ':.*## ' '/^[a-z][a-z0-9-]*:.*## / { printf "  %-22s %s\n", $$1, $$2 }' $(firstword $(MAKEFILE_LIST))

# Only what building and running the program needs.
deps: ## installs the Debian packages that building and running need
	@bash tools/install-deps.sh $(RUN_DEPS)

# Everything: the run list and the test, fuzzing and packaging tools, and the test locales.
deps-test: ## installs those and the test, fuzzing and packaging tools, and the test locales
	@bash tools/install-deps.sh $(RUN_DEPS) $(TEST_DEPS)
	@bash tools/install-locales.sh $(TEST_LOCALES)

# The development build (build/): tests and benchmarks, warnings as errors.
configure: deps-test ## configures the development build (build/)
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset $(PRESET)

build: configure ## builds the program, the renderer, the tests and the benchmarks (build/)
	cmake --build --preset $(PRESET)

# The program and the renderer alone (build-release/): optimised, hardened, no test libraries.
release: deps ## builds the optimised program and renderer alone (build-release/)
	@test -f $(RELEASE_DIR)/build.ninja || cmake --preset release
	cmake --build --preset release

run: release ## starts the release program
	./$(RELEASE_DIR)/nonlinear-transform

# The quick suite while working: unit and widget tests, neither the end-to-end tests (Xvfb,
# window managers) nor those that build, install or package the program again.
SLOW_TESTS := ^(e2e_|test_install$$|test_configure_minimal$$|test_package$$|cross_check$$|leak_check$$)
check: build ## the quick suite: the unit and widget tests, without end-to-end and slow tests
	ctest --preset $(PRESET) -j $(JOBS) -E '$(SLOW_TESTS)'

# The ordinary suite, then the same tests under the sanitizers (a few minutes more).
test: build ## the whole suite: every test, the web page's and the sanitizers'
	ctest --preset $(PRESET) -j $(JOBS)
	@$(MAKE) --no-print-directory check-web
	@$(MAKE) --no-print-directory check-sanitize

# The whole test suite again, built by gcc with AddressSanitizer and UndefinedBehaviorSanitizer,
# and a leak check of a real session.
check-sanitize: deps-test ## the suite built with AddressSanitizer and UBSan, and a leak check
	@test -f build-sanitize/build.ninja || cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize -j $(JOBS)

# The libFuzzer targets (clang), each run FUZZ_SECONDS from its seeds: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_readnumber fuzz_draw fuzz_canvas fuzz_extended fuzz_map_formula fuzz_curve
fuzz: deps-test ## runs each libFuzzer target FUZZ_SECONDS from its seeds
	@test -f build-fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz --target $(FUZZ_TARGETS)
	@bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build ## runs the benchmarks
	./$(BUILD_DIR)/nonlinear-transform-bench

# The label glyph table (src/glyphs/LabelGlyphs.cpp, committed), written again by tools/glyphgen
# from the installed font at the canvas font height the axis labels are drawn with; test_glyphs
# fails when the two part.
GLYPH_HEIGHTS := 10
glyphs: configure ## writes the label glyph table again from the installed font
	cmake --build --preset $(PRESET) --target glyphgen
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/glyphgen src/glyphs/LabelGlyphs.cpp $(GLYPH_HEIGHTS)

# Every end-to-end test E2E_RUNS times in a row while two busy loops load both cores:
# make check-e2e-load E2E_RUNS=5 (build/), make check-e2e-load-arm64 (build-arm64/, qemu-user).
E2E_RUNS ?= 5
.PHONY: check-e2e-load check-e2e-load-arm64
check-e2e-load: build ## every end-to-end test E2E_RUNS times while busy loops load the cores
	bash tests/e2e/under_load.sh $(BUILD_DIR) $(E2E_RUNS)

check-e2e-load-arm64: configure-arm64 ## the same in the arm64 build, under qemu-user
	cmake --build --preset arm64
	bash tests/e2e/under_load.sh --preset arm64 $(E2E_RUNS)

clean: ## removes every build folder
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) build-sanitize build-fuzz build-arm64 $(WEB_DIR)

# Installs what `make release` built, under PREFIX (default /usr/local) and DESTDIR; it compiles
# nothing, so that `make release && sudo make install` leaves no root-owned build behind.
install: ## installs the release build under PREFIX (and DESTDIR)
	@for f in nonlinear-transform nonlinear-transform-render install/doc/changelog.gz; do \
	  test -e $(RELEASE_DIR)/$$f || { echo "make install: $(RELEASE_DIR)/$$f is missing: run 'make release' first, as yourself (make release && sudo make install)" >&2; exit 1; }; \
	done
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

# Removes what the last `make install` installed (build-release/install_manifest.txt); give it
# the same DESTDIR.
uninstall: ## removes what the last install installed
	@DESTDIR="$(DESTDIR)" bash tools/uninstall.sh $(RELEASE_DIR)/install_manifest.txt

# The Debian package, from the release build and the web page, checked by lintian (no error,
# no warning).
package: deps-test release web ## builds the Debian package and checks it with lintian
	rm -f $(RELEASE_DIR)/*.deb
	cd $(RELEASE_DIR) && cpack -G DEB
	lintian --fail-on error,warning --info $(RELEASE_DIR)/*.deb

# The arm64 build (build-arm64/), cross-compiled from Debian's multiarch packages; its tests run
# under qemu-user. check-arm64 runs the whole suite there, with the cross check against the
# amd64 renderer of build/; package-arm64 builds build-arm64/nonlinear-transform_VERSION_arm64.deb.
ARM64_DIR := build-arm64

.PHONY: deps-arm64 configure-arm64 check-arm64 package-arm64

deps-arm64: deps-test ## installs the arm64 cross-build packages
	@bash tools/install-deps.sh deps/arm64-packages.txt

configure-arm64: deps-arm64 ## configures the arm64 build (build-arm64/)
	@test -f $(ARM64_DIR)/build.ninja || cmake --preset arm64

check-arm64: configure-arm64 configure ## the whole suite in the arm64 build, under qemu-user
	cmake --build --preset $(PRESET) --target nonlinear-transform-render
	cmake --build --preset arm64
	ctest --preset arm64 -j $(JOBS)

package-arm64: configure-arm64 ## builds the arm64 Debian package
	cmake --build --preset arm64
	rm -f $(ARM64_DIR)/*.deb
	cd $(ARM64_DIR) && cpack -G DEB
	lintian --fail-on error,warning --info $(ARM64_DIR)/*_arm64.deb

# The web page (build-web/nonlinear-transform.html): the engine compiled by emscripten, embedded
# with the page's markup, style and script in one file that works from disk or any server.
# check-web draws the cross check's scenes and drives the page in headless Chromium
# (playwright-core from tests/web/package-lock.json) against the desktop renderer of build/,
# and draws the scenes in headless Firefox too (tests/web/firefox.js, its Marionette protocol)
# at densities 1 to 3 in both;
# bench-web times the page against the native engine.
WEB_DIR  := build-web
WEB_DEPS := deps/web-packages.txt
# Debian's emscripten finds its JavaScript tools there, whichever node runs them.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

deps-web: ## installs emscripten and node
	@bash tools/install-deps.sh $(WEB_DEPS)
	@command -v npm >/dev/null || bash tools/install-deps.sh deps/web-npm-packages.txt

web: deps-web ## builds the web page (build-web/nonlinear-transform.html)
	@test -f $(WEB_DIR)/build.ninja || emcmake cmake -S web -B $(WEB_DIR) -G Ninja
	cmake --build $(WEB_DIR)

# Installed again only when the lock changes: a later run needs no network.
tests/web/node_modules/.installed: tests/web/package-lock.json
	cd tests/web && npm ci --prefer-offline --no-audit --no-fund
	@touch $@

check-web: web configure tests/web/node_modules/.installed ## draws the cross check's scenes and drives the page in headless Chromium
	cmake --build --preset $(PRESET) --target nonlinear-transform-render
	node --test --test-concurrency=$(JOBS) tests/web/*.test.js

bench-web: web configure tests/web/node_modules/.installed ## times the page against the native engine
	cmake --build --preset $(PRESET) --target nonlinear-transform-bench
	node tests/web/bench.js
