#!/usr/bin/env bash
# Runs the benchmarks of a bench build directory.
set -euo pipefail
dir=${1:-build/bench}
"$dir/bench/tick_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "Blank and unblank latency on a private Xvfb:"
"$dir/bench/latency_bench" "$dir/src/noctra" 20
echo "Footprint on a private Xvfb:"
bench/footprint.sh "$dir/src/noctra" 30
