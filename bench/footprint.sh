#!/usr/bin/env bash
# Footprint of the running program on a private Xvfb: resident memory and the CPU time it used
# while idle for a while (its one-second tick only). Usage: footprint.sh NOCTRA_BINARY [SECONDS]
set -euo pipefail
bin=$(realpath "$1")
secs=${2:-30}
n=70
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
dir=$(mktemp -d)
Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
(cd "$dir" && DISPLAY=":$n" exec "$bin") &
app=$!
sleep 2
read -r -a before < "/proc/$app/stat"
sleep "$secs"
read -r -a after < "/proc/$app/stat"
hz=$(getconf CLK_TCK)
cpu=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
echo "idle for ${secs}s: CPU $(awk -v t="$cpu" -v h="$hz" -v s="$secs" 'BEGIN { printf "%.3f s (%.4f%%)", t / h, 100 * t / h / s }')"
grep -E 'VmRSS|VmHWM' "/proc/$app/status"
ls -l "$bin" | awk '{ print "binary: " $5 " bytes" }'
