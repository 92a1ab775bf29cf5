#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the benchmarks of a bench build directory: the cost of one tick, blank and unblank
# latency, the footprint of the installed program beside xautolock, the same on a headless sway
# beside swayidle, large profiles, and what window moves and painting ask of the X server (about
# nine minutes in all).
set -euo pipefail
dir=${1:-build/bench}
"$dir/bench/tick_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "Blank and unblank latency on a private Xvfb:"
"$dir/bench/latency_bench" "$dir/src/noctra" 20
echo "Footprint beside xautolock on a private Xvfb:"
bench/footprint "$dir" "${FOOTPRINT_IDLE:-60}" "${FOOTPRINT_CYCLES:-100}"
if ! command -v sway >/dev/null || ! command -v swayidle >/dev/null; then
  echo "Wayland figures skipped: sway or swayidle is not installed (make setup)"
elif [ ! -x "$dir/bench/wayland_probe" ]; then
  echo "Wayland figures skipped: no $dir/bench/wayland_probe (librust-wayland-protocols-dev)"
else
  echo "Footprint and latency beside swayidle on a private headless sway:"
  bench/wayland_footprint "$dir" "${WAYLAND_ROUNDS:-15}"
fi
echo "Large profiles (16 MiB) on a private Xvfb:"
bench/large_profile "$dir/src/noctra"
echo "Requests to the X server (window moves, the main window's paint) under openbox:"
bench/x11_requests "$dir/src/noctra"
