#!/bin/bash
# SPDX-License-Identifier: MIT
# The real program's profile on a slow or unkind disk, on a private Xvfb (not part of make bench):
#   1. every read() of Noctra.INI takes 3 s (strace -P: that file only): the exit after SIGTERM,
#      and the reads of the file in the whole run;
#   2. fsync takes 5 s and the program is killed 1 s after its SIGTERM (in its save): what stays
#      beside the profile, and what the next run's save removes and says;
#   3. Noctra.INI a link to a 0600 file in a 0700 folder: the saved file's mode;
#   4. the start folder removed while it runs: the save's message.
#   bench/profile_slow_disk.sh <noctra binary>
# Needs Xvfb, xdotool and strace; stops only what it started and removes its folders.
set -u
bin=$(realpath "$1")
d=90
while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
top=$(mktemp -d /tmp/profile-slow-disk.XXXXXX)
trap 'kill $xvfb 2>/dev/null; rm -rf "$top"' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
export DISPLAY=:$d
umask 022

shown() {  # until the main window is mapped
  for _ in $(seq 150); do xdotool search --onlyvisible --name "Noctra" >/dev/null 2>&1 && return; sleep 0.2; done
}
# The program's pid under strace (its child), or the program itself.
program() { local p; p=$(pgrep -P "$1" | head -1); echo "${p:-$1}"; }

echo "1. reads of Noctra.INI take 3 s each"
dir=$top/slow && mkdir "$dir" && cd "$dir" || exit 1
printf '["Other"]\n"k" = "v"\n' >Noctra.INI
strace -f -qq -o "$dir/trace" -e trace=read -P "$dir/Noctra.INI" -e inject=read:delay_enter=3s \
  "$bin" 2>/dev/null &
s=$!
shown
# The load's read is over once its end has been read (strace writes a line's start as the call
# begins, its result as it returns).
for _ in $(seq 100); do grep -q '= 0 (DELAYED)' trace 2>/dev/null && break; sleep 0.2; done
t0=$(date +%s.%N)
kill -TERM "$(program $s)"
wait $s
t1=$(date +%s.%N)
echo "   exit after SIGTERM: $(echo "$t1 - $t0" | bc) s; read() calls of the file in the run: $(grep -c 'read(' trace)"

echo "2. fsync takes 5 s; killed 1 s after SIGTERM"
dir=$top/killed && mkdir "$dir" && cd "$dir" || exit 1
printf '["Other"]\n"k" = "v"\n' >Noctra.INI
strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=5s "$bin" 2>/dev/null &
s=$!
shown
p=$(program $s)
kill -TERM "$p"
sleep 1
kill -KILL "$p"
wait $s 2>/dev/null
echo "   beside the profile after the kill: $(ls -A | grep -v '^Noctra.INI$' | tr '\n' ' ')"
"$bin" 2>"$top/err" &
p=$!
shown
kill -TERM $p
wait $p
echo "   after the next run's save: $(ls -A | grep -v '^Noctra.INI$' | tr '\n' ' ')"
echo "   it said: $(cat "$top/err")"

echo "3. a link to a 0600 file in a 0700 folder"
dir=$top/link && mkdir "$dir" && cd "$dir" || exit 1
mkdir -m 0700 private
printf '["Token"]\n"secret" = "s3cr3t"\n' >private/token.ini
chmod 0600 private/token.ini
ln -s "$dir/private/token.ini" Noctra.INI
"$bin" &
p=$!
shown
kill -TERM $p
wait $p
echo "   Noctra.INI after the save: $(stat -c '%A %F' Noctra.INI)"

echo "4. the start folder removed while it runs"
dir=$top/gone && mkdir "$dir" && cd "$dir" || exit 1
"$bin" 2>"$top/err" &
p=$!
shown
cd "$top" && rm -rf "$dir"
kill -TERM $p
wait $p
echo "   it said: $(cat "$top/err")"
