#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch root as `make install DESTDIR=... PREFIX=...` does,
# checks what arrived, uninstalls it and checks that nothing of it is left.
#   install_test.sh <build dir>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/noctra-install-XXXXXX")
trap 'rm -rf "$root"' EXIT

# The library folder under the prefix, as the build tree was configured (lib, or Debian's
# multiarch folder for /usr).
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
for prefix in /usr/local /opt/noctra; do
  DESTDIR=$root cmake --install "$build" --strip --prefix "$prefix" >/dev/null
  check_installed "$root" "$prefix" "${libdir:-lib}"
  count=$(find "$root" -type f | wc -l)
  [ "$count" -eq 5 ] || fail "$count files installed, not 5: $(find "$root" -type f)"

  mkdir -p "$root$prefix/share/applications"
  touch "$root$prefix/share/applications/other.desktop"  # another program's: stays
  DESTDIR=$root cmake -DPREFIX="$prefix" -P "$build/uninstall.cmake" >/dev/null
  left=$(find "$root" -type f)
  [ "$left" = "$root$prefix/share/applications/other.desktop" ] ||
    fail "after the uninstall: $left"
  # The program's own folder of the library folder goes with its module.
  [ ! -e "$root$prefix/${libdir:-lib}/noctra" ] || fail "after the uninstall: ${libdir:-lib}/noctra"
  rm -rf "${root:?}"/*
done
echo "install and uninstall: ok"
