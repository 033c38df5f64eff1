#!/usr/bin/env bash
# Configures the project with -DBUILD_TESTING=OFF while CMake is told that GoogleTest, Google
# Benchmark and the X11 development files do not exist: the configuration must succeed and hold
# the program and the renderer, and no test or benchmark.
# Usage: test_configure_minimal.sh CMAKE SOURCE-DIR
set -uo pipefail
cmake=${1:?usage: test_configure_minimal.sh CMAKE SOURCE-DIR}
src=${2:?usage: test_configure_minimal.sh CMAKE SOURCE-DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cmake" -S "$src" -B "$tmp/b" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log" >&2
  echo "FAIL: configuring with -DBUILD_TESTING=OFF needs a test library" >&2
  exit 1
fi
# Each executable is built by a line "build NAME: ..." (they all land at the folder's top).
targets=$(sed -n 's/^build \([^ :$]*\):.*/\1/p' "$tmp/b/build.ninja")
failures=0
for t in nonlinear-transform nonlinear-transform-render; do
  grep -qx "$t" <<<"$targets" || { echo "FAIL: no target $t" >&2; failures=$((failures + 1)); }
done
for t in test_render test_windows e2e-close-window nonlinear-transform-bench glyphgen; do
  grep -qx "$t" <<<"$targets" && { echo "FAIL: target $t is configured" >&2; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "-DBUILD_TESTING=OFF: the program and the renderer, without GoogleTest, Google Benchmark or X11"
