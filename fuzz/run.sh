#!/usr/bin/env bash
# Runs each fuzz target for a number of seconds from its seeds, in a scratch corpus under the
# build folder (the seeds in the tree stay as they are). Fails when a target finds anything.
# Usage: fuzz/run.sh BUILD_DIR SECONDS TARGET...
set -uo pipefail
build=${1:?build folder}; seconds=${2:?seconds}; shift 2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$@"; do
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -n "$here/seeds/$target"/* "$corpus"/ 2>/dev/null || true
  dict=(); [ -f "$here/$target.dict" ] && dict=(-dict="$here/$target.dict")
  # A target's own libFuzzer options (such as -max_len), one line in fuzz/TARGET.options.
  opts=(); [ -f "$here/$target.options" ] && read -ra opts < "$here/$target.options"
  log=$build/fuzz-$target.log
  echo "== $target: $seconds s from $(ls "$corpus" | wc -l) inputs (log: $log)"
  LSAN_OPTIONS=suppressions=$here/../tests/lsan.supp QT_QPA_PLATFORM=offscreen "$build/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -print_final_stats=1 "${dict[@]}" "${opts[@]}" -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  rc=$?
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE|^fuzz_[a-z]+: [0-9]+ ' "$log" | tail -3
  if [ $rc -ne 0 ]; then
    echo "!! $target failed (exit $rc); inputs kept in $artifacts:"
    ls "$artifacts"
    grep -m5 -E 'ERROR|runtime error|fuzz_[a-z]+:|timeout' "$log"
    status=1
  fi
done
exit $status
