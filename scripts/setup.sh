#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages of the given sections of scripts/packages.txt that are missing:
# apt-get as root, sudo otherwise, and a clear message when neither is possible.
#   setup.sh SECTION...     (e.g. setup.sh build demo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 SECTION... (sections of $here/packages.txt)" >&2; exit 2; }
known=$(sed -n 's/^\[\(.*\)\]\s*$/\1/p' "$here/packages.txt")
for s in "$@"; do
  grep -qxF "$s" <<<"$known" || { echo "setup: no section [$s] in $here/packages.txt" >&2; exit 2; }
done
mapfile -t wanted < <(awk -v want=" $* " '
  /^[[:space:]]*(#|$)/ { next }
  /^\[.*\][[:space:]]*$/ { s = $0; gsub(/[][[:space:]]/, "", s); on = index(want, " " s " ") > 0; next }
  on { print $1 }' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  run=(sudo)
else
  echo "setup: these Debian packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
# Another apt run (an update in the background, a second checkout's setup) holds dpkg's lock for
# a while: wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=900)
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" "${apt[@]}" update -qq
"${run[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
