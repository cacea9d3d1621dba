#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for a while from its seed corpus.
# Exits non-zero when any target finds a crash, a bad access, a leak or a hang.
#
#   tools/run-fuzz.sh              # every target, 20 s each (what CI runs)
#   tools/run-fuzz.sh 300 link     # one target for 5 minutes
#
# New inputs go to build-fuzz/corpus/<target>/, findings to build-fuzz/findings/, and each
# run's full log to build-fuzz/logs/<target>.log. A finding replays with
# `build-fuzz/<target> <file>`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --fuzz

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script numbers link)

build=build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
mkdir -p "$build/findings" "$build/logs"

export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/logs/$t.log"
  # A hang is any input that outlives -timeout; the link target also checks each call
  # against the serial time-outs itself.
  if "$build/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
      "$build/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz $t: ${execs:-?} runs, ${rate:-?}/s, ${cov:-cov: ?}, nothing found"
  else
    echo "fuzz $t: FOUND A FAULT (log $log)"
    # The report, from the sanitizer's or the target's first line on.
    sed -n '/ERROR: \|runtime error: \|^'"$t"': /,$p' "$log" | head -n 80
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}; inputs in $build/findings/"
  exit 1
fi
