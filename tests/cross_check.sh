#!/usr/bin/env bash
# The same scenes drawn by two builds of the renderer, one of them for another architecture (run
# through its emulator): the pictures must be the same bytes, the reports the same text, the
# messages and the exit statuses the same. Each scene also states the exit status it must have,
# so that a table that no longer draws or fails as meant cannot pass by failing alike on both.
# Usage: cross_check.sh REFERENCE-RENDERER RENDERER [WORK-DIR]
# (RENDERER may be a wrapper that starts the real one through an emulator)
#        cross_check.sh --list-scenes
# prints the table instead, for other front ends to draw the same scenes: each scene as its
# name, its status, the number of its arguments and the arguments, every field ended by a NUL.
set -uo pipefail

if [ "${1-}" = --list-scenes ]; then
  list_only=1
else
  list_only=
  reference=${1:?usage: cross_check.sh REFERENCE-RENDERER RENDERER [WORK-DIR]}
  renderer=${2:?usage: cross_check.sh REFERENCE-RENDERER RENDERER [WORK-DIR]}
  work=${3:-$(mktemp -d)}
  mkdir -p "$work"

  [ -x "$reference" ] || { echo "FAIL: no reference renderer at $reference (build it first)" >&2; exit 1; }
  [ -x "$renderer" ] || { echo "FAIL: no renderer at $renderer" >&2; exit 1; }
fi

# Texts of more digits than any real needs, and of more than the extended range holds before
# the point and the exponent scale them back.
zeros() { printf '%*s' "$1" '' | tr ' ' 0; }
digits() { local s=''; while [ ${#s} -lt "$1" ]; do s+=31415926535897932384626433832795; done; printf '%s' "${s:0:$1}"; }
tiny_long="0.$(zeros 400)1"
pi_long="3.$(digits 2000)"
big_point="2.$(zeros 4932)"
big_scaled="1$(zeros 5000)e-5000"
huge_integer="$(digits 4940)"

names=()
statuses=()
declare -A args

# scene NAME STATUS ARGS...: a row of the table; STATUS is the exit status both must give
# (0 drawn, 1 the drawing failed with an error box, - either, as long as both agree).
scene() {
  local name=$1 status=$2
  shift 2
  names+=("$name")
  statuses+=("$status")
  args[$name]=''
  [ $# -eq 0 ] || args[$name]=$(printf '%q ' "$@")
}

# ---- the table ---------------------------------------------------------------------------------
scene defaults 0
scene integers 0 --a1 1 --a2 2 --b1 7 --b2 3 --c1 3 --c2 5 --x1 -1 --x2 10 --y1 -4 --y2 9
scene fractions 0 --a1 0.1 --a2 0.7 --b1 2.5 --b2 1.25 --c1 1e-3 --c2 3.3333
scene negative-zero 0 --a1 -0 --b2 -0
# failures: a vertex outside the map's domain, empty and reversed windows, values out of range,
# infinities, positions beyond the 32-bit pixel range
scene negative-x 1 --a1 -1
scene negative-y 1 --c2 -0.5
scene x1-equals-x2 1 --x1 5 --x2 5
scene y1-equals-y2 1 --y1 2 --y2 2
scene reversed-x 1 --x1 17 --x2 -2
scene reversed-y 1 --y1 6 --y2 -1.5
scene reversed-both 1 --x1 17 --x2 -2 --y1 6 --y2 -1.5
scene overflow-in-reader 1 --b1 1e5000
scene overflow-below-extended 1 --a2 -1.2e4932
scene overflow-of-the-scale 1 --x1 0 --x2 5e-324
scene overflow-in-map 1 --x1 -1e300 --x2 1e300 --b1 1e200
scene infinite-bound 1 --x2 1e6000
scene minus-infinite-bound 1 --y1 -1e6000
scene infinite-vertex 1 --c1 1e6000
scene vertex-off-the-pixels 1 --b1 1e300 --b2 1e300
# far from the origin: ticks beyond the 32-bit indices; the default vertices then lie far
# outside the pixels, the ones inside the window map far outside
scene far-x 1 --x1 1e10 --x2 10000000010
scene far-y 1 --y1 1e10 --y2 10000000010
scene far-both 1 --x1 1e10 --x2 10000000010 --y1 -10000000010 --y2 -1e10
scene far-vertices 1 --x1 1e10 --x2 10000000010 --y1 1e10 --y2 10000000010 \
  --a1 10000000001 --a2 10000000001 --b1 10000000009 --b2 10000000003 --c1 10000000004 --c2 10000000008
# huge and tiny numbers, denormals
scene wide-window 0 --x1 -1e308 --x2 1e308
scene huge-window 0 --x1 -1e300 --x2 1e300 --y1 -1e300 --y2 1e300
scene tiny-vertex 0 --b1 1e-300 --c2 1e-300
scene tiny-window 1 --x1 -1e-300 --x2 1e-300 --y1 0 --y2 1e-300
scene denormal-vertex 0 --a1 4e-320 --a2 4.9e-324
scene denormal-window 1 --x1 0 --x2 1e-310 --y1 -2e-315 --y2 0
scene underflow-to-zero 0 --b2 1e-5000
# axes of two billion ticks on 500 pixels
scene ticks-x-2e39 0 --x1 0 --x2 2e39
scene ticks-y-2e39 0 --y1 -2e39 --y2 0
scene ticks-both-2e39 0 --x1 0 --x2 2e39 --y1 -2e39 --y2 0
# malformed texts: the number ends where the text stops being one
scene comma 0 --a1 1,5
scene lone-minus 0 --b2 -
scene bare-exponent 0 --c1 1e
scene leading-space 0 --x2 ' 7'
scene letters 0 --y1 abc
scene empty 0 --a2 ''
scene mixed 0 --a1 '2.5.1' --b1 '+3' --c1 '.5' --c2 '4.' --x1 '-2e+0x' --y2 '6e0 '
# long digit strings
scene long-tiny 0 --a1 "$tiny_long"
scene long-pi 0 --b1 "$pi_long" --c2 "$pi_long"
scene long-point 0 --x2 "$big_point"
scene long-scaled 0 --b1 "$big_scaled"
scene long-integer 1 --y2 "$huge_integer"

# the true image of the sides: the curves' every chord and clipped end the same
scene true-image 0 --true-image
scene true-image-zoomed 0 --true-image --x1 1.9 --x2 2.1 --y1 -1.1 --y2 -0.9
scene true-image-far 0 --true-image --a1 1e75 --a2 1e75 --b1 3e75 --b2 1e75 --c1 1e75 --c2 2e75 \
  --x1 -1e150 --x2 1e151 --y1 -1e150 --y2 1e151
scene true-image-tiny 0 --true-image --a1 1 --a2 1 --b1 1.000001 --b2 1 --c1 1 --c2 1.000001 \
  --x1 0.99999 --x2 1.00001 --y1 0.99999 --y2 1.00001
scene true-image-negative 1 --true-image --a1 -1
# the grid and its image: at the defaults, with the true image, zoomed in and far out, with
# ticks too dense for a line each, and in a drawing that fails after it
scene grid 0 --grid
scene grid-true-image 0 --grid --true-image
scene grid-zoomed-in 0 --grid --x1 1.9 --x2 2.1 --y1 -0.9 --y2 -0.7
scene grid-far-out 0 --grid --x1 -1e6 --x2 4e6 --y1 -1e5 --y2 1e6
scene grid-dense-ticks 0 --grid --x1 0 --x2 1e33 --y1 -1e32 --y2 1e32
scene grid-huge-window 0 --grid --x1 -1e300 --x2 1e300 --y1 -1e300 --y2 1e300
scene grid-negative 1 --grid --a1 -1

if [ -n "$list_only" ]; then
  for i in "${!names[@]}"; do
    name=${names[$i]}
    eval "set -- ${args[$name]}"
    printf '%s\0%s\0%s\0' "$name" "${statuses[$i]}" "$#"
    [ $# -eq 0 ] || printf '%s\0' "$@"
  done
  exit 0
fi

# ---- the run -----------------------------------------------------------------------------------
# run RENDERER SIDE NAME: draws one scene; leaves SIDE-NAME.ppm, .out, .err and .status.
run() {
  local bin=$1 side=$2 name=$3 status
  eval "set -- ${args[$name]}"
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin" "$@" --report --out "$work/$side-$name.ppm" \
    >"$work/$side-$name.out" 2>"$work/$side-$name.err"
  status=$?
  echo "$status" >"$work/$side-$name.status"
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for i in "${!names[@]}"; do
  name=${names[$i]}
  want=${statuses[$i]}
  rm -f "$work"/{ref,got}-"$name".*
  run "$reference" ref "$name"
  run "$renderer" got "$name"
  ref_status=$(cat "$work/ref-$name.status")
  got_status=$(cat "$work/got-$name.status")
  before=$failures
  [ "$want" = - ] || [ "$ref_status" = "$want" ] || fail "$name: the reference renderer exits with $ref_status, not $want: $(head -c 300 "$work/ref-$name.err")"
  [ "$got_status" = "$ref_status" ] || fail "$name: exit status $got_status, the reference's is $ref_status"
  [ -s "$work/ref-$name.ppm" ] || fail "$name: the reference renderer wrote no picture"
  cmp -s "$work/ref-$name.ppm" "$work/got-$name.ppm" || fail "$name: the pictures differ ($(cmp "$work/ref-$name.ppm" "$work/got-$name.ppm" 2>&1 | head -n 1))"
  grep -q '^{"kx":' "$work/ref-$name.out" || fail "$name: the reference renderer printed no report"
  cmp -s "$work/ref-$name.out" "$work/got-$name.out" ||
    fail "$name: the reports differ: $(diff "$work/ref-$name.out" "$work/got-$name.out" | head -c 600)"
  cmp -s "$work/ref-$name.err" "$work/got-$name.err" ||
    fail "$name: the messages differ: $(diff "$work/ref-$name.err" "$work/got-$name.err" | head -c 600)"
  if [ "$failures" -eq "$before" ]; then
    echo "ok: $name (exit $got_status) $(head -c 120 "$work/got-$name.err" | tr '\n' ' ')"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures differences in ${#names[@]} scenes (files in $work)" >&2
  exit 1
fi
echo "PASS: ${#names[@]} scenes, pictures, reports, messages and exit statuses identical"
