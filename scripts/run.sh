#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts Noctra. In a Wayland session it runs on its compositor (or says why it cannot); with
# a reachable X display it simply runs there, in the current directory
# (where its Noctra.INI lives). Without one it says so, installs the demonstration's tools (the
# demo section of scripts/packages.txt) and shows the program at work on a private virtual
# screen: Xvfb and openbox, the slider moved, the Configure menu, the Corner and About dialogs,
# the pointer into the activation corner, a key, the window closed, with screenshots of each
# stage and the written Noctra.INI in one folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# A Wayland session: the program runs on its compositor (or says why it cannot).
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
# The program itself tells whether the display is reachable: before anything else it connects,
# and when it cannot it says so in one line and ends with 1.
if [ -n "${DISPLAY:-}" ]; then
  err=$(mktemp "${TMPDIR:-/tmp}/noctra-run.XXXXXX")
  status=0
  "$bin" 2> >(tee "$err" >&2) || status=$?
  wait  # for tee
  said=$(head -n 1 "$err")
  rm -f "$err"
  case $status:$said in
    "1:noctra: cannot open display"* | "1:noctra: display "*" has no such screen" | \
      "1:noctra: the display closed the connection") ;;
    *) exit "$status" ;;
  esac
fi

echo "No X display is reachable (DISPLAY=${DISPLAY:-unset}); showing Noctra on a private virtual screen instead."
"$here/setup.sh" demo
out=$(mktemp -d "${TMPDIR:-/tmp}/noctra-demo.XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

n=50
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xsetroot -solid '#3a6ea5'        # a desktop colour, so the black screen shows as such
HOME="$out" openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

shot() { xwd -root -silent | convert xwd:- "$out/$1.png"; }

(cd "$out" && exec "$bin") >"$out/noctra.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 100); do xdotool search --name "Tarvo's Noctra!" >/dev/null 2>&1 && break; sleep 0.05; done
xdotool mousemove 512 384
sleep 1
shot 1-main-window
xdotool key Tab Right            # the slider: a wait of 6 minutes
sleep 0.3
xdotool key F10 Down             # the Configure menu
sleep 0.5
shot 2-configure-menu
xdotool key Return               # Activation Corner
sleep 0.8
shot 3-corner-dialog
xdotool key Escape
sleep 0.3
xdotool key F10 Right Down Up Return  # Help, About (Up wraps to the last item)
sleep 0.8
shot 4-about
xdotool key Escape Escape        # (a second Escape leaves the menu if the dialog did not open)
sleep 0.3
xdotool mousemove 1 766          # the lower-left activation corner
sleep 2.2
shot 5-blanked
xdotool key space
sleep 0.5
xdotool mousemove 512 384
sleep 1.2
shot 6-after
# Close it as a user would, through the window manager (Alt+F4).
w=$(xdotool search --name "Tarvo's Noctra!" 2>/dev/null | head -n 1 || true)
[ -n "$w" ] && xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4 2>/dev/null || true
for _ in $(seq 60); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && kill -TERM "$app"
wait "$app" 2>/dev/null || true
echo "Screenshots and the written Noctra.INI are in $out:"
ls "$out"
