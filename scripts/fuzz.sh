#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) on a copy of its seed corpus. A finding is kept in
# build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=(header_reader settings_reader size_number checksum_reader par2_reader)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${targets[@]/#/fuzz_}"

# Inputs long enough to pass each reader's limits.
declare -A max_len=([header_reader]=600 [settings_reader]=4096 [size_number]=512 [checksum_reader]=8192 [par2_reader]=4096)

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp tests/fuzz/corpus/$target/* "$work/"
  echo "fuzzing $target for ${seconds}s"
  if ! build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len="${max_len[$target]}" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" "$work" 2>"$work.log"; then
    tail -n 40 "$work.log"
    echo "fuzz_$target found a fault; the input is in build-fuzz/findings/" >&2
    rm -rf "$work" "$work.log"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units' "$work.log" || true
  rm -rf "$work" "$work.log"
done
