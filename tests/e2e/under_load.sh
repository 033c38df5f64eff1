#!/usr/bin/env bash
# The end-to-end tests as a slow or busy CI machine runs them: every e2e_* test of a build, RUNS
# times in a row each, while busy loops keep every core loaded (one per core, at least two; set
# E2E_BUSY_LOOPS to choose). Prints where the drawing window's frame stood under openbox in each
# run of e2e_wm.
# Usage: under_load.sh [BUILD-DIR [RUNS]]        e.g. under_load.sh build 5 (the defaults)
#        under_load.sh --preset PRESET [RUNS]    e.g. under_load.sh --preset arm64 5 (qemu-user)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
if [ "${1:-}" = --preset ]; then
  preset=${2:?usage: under_load.sh --preset PRESET [RUNS]}
  runs=${3:-5}
  where=(--preset "$preset")
  name=$preset
else
  dir=$(realpath "${1:-$source_dir/build}")
  runs=${2:-5}
  [ -f "$dir/CTestTestfile.cmake" ] || { echo "FAIL: no tests in $dir (build it first)" >&2; exit 1; }
  where=(--test-dir "$dir")
  name=$(basename "$dir")
fi
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "FAIL: RUNS must be a positive number, not '$runs'" >&2; exit 1; }

busy=()
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  local pid
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP
loops=${E2E_BUSY_LOOPS:-$(nproc)}
[[ $loops =~ ^[0-9]+$ ]] || { echo "FAIL: E2E_BUSY_LOOPS must be a number, not '$loops'" >&2; exit 1; }
[ "$loops" -ge 2 ] || loops=2
for ((i = 0; i < loops; i++)); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "$loops busy loops on $(nproc) cores; every e2e_* test of $name, $runs runs in a row each"

log=$(mktemp "${TMPDIR:-/tmp}/e2e-under-load.XXXXXX")
start=$SECONDS
# Every test's output goes to the log; the lines of ctest's own come through. A preset is
# resolved against the source folder.
(cd "$source_dir" && ctest "${where[@]}" -R '^e2e_' --repeat "until-fail:$runs" -V) >"$log" 2>&1
status=$?
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|tests failed|FAIL' "$log"
echo "took $((SECONDS - start)) s; every test's output: $log"
frames=$(grep -c "ok: the drawing window's frame stands at 220,40" "$log")
late=$(grep -c "ok: late: the drawing window's frame stands at 220,40" "$log")
echo "under openbox the drawing window's frame stood at 220,40 in $frames run(s) of e2e_wm" \
  "($late more with openbox framing it late)"
exit $status
