#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packaged program and its Wayland host's module are built hardened: hardening-check finds
# position-independent code, the stack protector, fortified libc calls, read-only relocations
# and immediate binding. On x86 the code carries control-flow markers (endbr64); the program as
# a whole is marked only when the C library's start files are (not so on Debian 12), and
# hardening-check is told so.
#   hardening_test.sh <dir with the package>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
debs=("$1"/noctra_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $1"
root=$(mktemp -d "${TMPDIR:-/tmp}/noctra-hardening-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
bin=$root/usr/bin/noctra
module=$(find "$root/usr/lib" -name wayland-host.so)
[ -f "$module" ] || fail "no Wayland host module in the package"

args=()
case $(uname -m) in
  x86_64 | i?86)
    for file in "$bin" "$module"; do
      [ -n "$(objdump -d --no-show-raw-insn "$file" | awk '$2 == "endbr64" || $2 == "endbr32"' |
        head -n 1)" ] || fail "no control-flow markers (endbr) in $file"
    done
    start=$(${CXX:-c++} -print-file-name=Scrt1.o)
    notes=$(readelf -n "$start")
    grep -q 'IBT' <<<"$notes" || args+=(--nocfprotection)
    ;;
  *) args+=(--nocfprotection) ;;
esac
# The module too: built from the same objects' flags, linked with read-only relocations bound
# at start.
for file in "$bin" "$module"; do
  hardening-check "${args[@]}" "$file" || fail "hardening-check ${args[*]} $file"
done
