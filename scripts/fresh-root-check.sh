#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's first commands as a new user would, in a fresh minimal Debian root: the two
# packages the README names, a clone of this repository, `make run` (no display there, so the
# demonstration on Xvfb) and `make test`, and reports how long each took and what failed. Not run
# by make test: it needs root, the network and half an hour.
#   sudo scripts/fresh-root-check.sh [DIR]    (DIR: the new root, a fresh temporary one by default;
#                                             KEEP=1 keeps it afterwards; JOBS=n as for make)
# The mirror is the one this machine's apt is configured with; its sources are copied in.
set -Eeuo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "fresh-root-check: run me as root (debootstrap, chroot)" >&2; exit 1; }
"$here/setup.sh" fresh-root

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
  awk -v s="$suite" '$1 == s { print $2; exit }')
[ -n "$mirror" ] || { echo "fresh-root-check: no apt source for $suite on this machine" >&2; exit 1; }

root=${1:-$(mktemp -d /var/tmp/noctra-fresh-root.XXXXXX)}
chmod 755 "$root"  # apt's download user must reach the root's folders
logs=$(mktemp -d /var/tmp/noctra-fresh-logs.XXXXXX)
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [ "${KEEP:-0}" = 1 ] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT
bind() { mount "$@"; mounted+=("${*: -1}"); }
elapsed() { local t=$1; printf '%dm%02ds' $((t / 60)) $((t % 60)); }

echo "fresh-root-check: debootstrap --variant=minbase $suite $root $mirror"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$logs/debootstrap.log"; exit 1; }
# The machine's own sources (updates and security too), resolver and a clone of the repository.
rm -f "$root/etc/apt/sources.list"
cp -a /etc/apt/sources.list* "$root/etc/apt/" 2>/dev/null || true
find "$root/etc/apt/sources.list.d" -name '*disabled*' -delete 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone -q --bare "$repo" "$root/var/tmp/noctra.git"
bind -t proc proc "$root/proc"
bind -t sysfs sysfs "$root/sys"
bind --bind /dev "$root/dev"
bind -t devpts devpts "$root/dev/pts"
bind -t tmpfs tmpfs "$root/dev/shm"

# The packages the README names before its two commands.
packages=$(sed -n 's/^ *\(sudo \)\{0,1\}apt-get install \(.*\)$/\2/p' "$repo/README.md" | head -n 1)
[ -n "$packages" ] || { echo "fresh-root-check: README names no packages to install" >&2; exit 1; }

step() {  # step NAME COMMAND: runs COMMAND in the new root, times it, keeps its log
  local name=$1 start status=0
  shift
  start=$(date +%s)
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    TERM=dumb JOBS="${JOBS:-}" bash -c "$*" >"$logs/$name.log" 2>&1 || status=$?
  local took=$(($(date +%s) - start)) count
  count=$(chroot "$root" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed')
  printf '%-10s %s  exit %d  %4d packages installed then  (%s)\n' "$name" "$(elapsed $took)" \
    "$status" "$count" "$*" | tee -a "$logs/summary"
  if [ "$status" -ne 0 ]; then
    echo "---- last lines of $name:"
    tail -n 30 "$logs/$name.log"
  fi
  return "$status"
}

result=0
step minbase 'true'
step apt-get "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $packages" ||
  result=1
step clone 'git clone -q /var/tmp/noctra.git /root/noctra' || result=1
step "make run" 'cd /root/noctra && unset DISPLAY && make run' || result=1
step "make test" 'cd /root/noctra && make test' || result=1
step "make deb" 'cd /root/noctra && make deb && ls build/deb/*.deb' || result=1
echo "commands or files that were missing:"
grep -h -E 'command not found|: not found|No such file or directory|Could NOT find|not found in' \
  "$logs"/*.log | sort -u | sed 's/^/  /' || echo "  none"
echo "what setup installed:"
grep -h '^setup: installing' "$logs"/make*.log | sed 's/^/  /' || true
echo "logs in $logs"
exit "$result"
