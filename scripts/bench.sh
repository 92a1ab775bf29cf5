#!/usr/bin/env bash
# Runs the benchmarks of a bench build directory.
set -euo pipefail
dir=${1:-build/bench}
"$dir/bench/tick_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
if [ -x "$dir/bench/latency_bench.sh" ] || [ -f bench/latency.sh ]; then
  bench/latency.sh "$dir/src/noctra"
fi
