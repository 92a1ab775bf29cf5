#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian package from the build tree with CPack (as `make deb` does), reads its
# metadata and contents with dpkg-deb, unpacks it into a scratch root and checks the files. The
# package is left in <out dir> for the lintian and hardening tests.
#   package_test.sh <build dir> <out dir>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/noctra-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "noctra_2.0-1_$(dpkg --print-architecture).deb" ] ||
  fail "the package is called $(basename "$deb")"

# Metadata.
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = noctra ] || fail "Package: $(field Package)"
[ "$(field Version)" = 2.0-1 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer in: $info"
[ -n "$(field Description)" ] || fail "no Description in: $info"
long=$(field Description | awk 'length > 80')
[ -z "$long" ] || fail "description lines over 80 characters: $long"

# Contents: the four files of an install and the package's own three under /usr, owned
# by root, with the usual modes.
listing=$(dpkg-deb -c "$deb")
files=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
want=$(printf '%s\n' \
  '-rwxr-xr-x root/root ./usr/bin/noctra' \
  '-rw-r--r-- root/root ./usr/share/applications/noctra.desktop' \
  '-rw-r--r-- root/root ./usr/share/doc/noctra/changelog.Debian.gz' \
  '-rw-r--r-- root/root ./usr/share/doc/noctra/copyright' \
  '-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/noctra.png' \
  '-rw-r--r-- root/root ./usr/share/lintian/overrides/noctra' \
  '-rw-r--r-- root/root ./usr/share/man/man1/noctra.1.gz' | sort)
[ "$files" = "$want" ] || fail "package contents:
$listing"
odd=$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' <<<"$listing")
[ -z "$odd" ] || fail "folders not 0755 root/root: $odd"

# Unpacked, the files are those of an install under /usr.
dpkg-deb -x "$deb" "$work/root"
check_installed "$work/root" /usr

# The changelog is CHANGELOG, of the package's version; the copyright file is machine-readable
# and carries LICENSE's terms word for word.
src=$(cd "$here/../.." && pwd)
doc=$work/root/usr/share/doc/noctra
cmp -s <(zcat "$doc/changelog.Debian.gz") "$src/CHANGELOG" ||
  fail "changelog.Debian.gz is not CHANGELOG"
[ "$(dpkg-parsechangelog -l "$src/CHANGELOG" -S Version)" = "$(field Version)" ] ||
  fail "CHANGELOG's latest version is not the package's $(field Version)"
[ "$(head -n 1 "$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
terms=$(awk 'on { sub(/^ /, ""); sub(/^\.$/, ""); print }
  prev == "" && $0 == "License: Expat" { on = 1 } { prev = $0 }' "$doc/copyright")
cmp -s <(printf '%s\n' "$terms") <(tail -n +5 "$src/LICENSE") ||
  fail "the copyright file's licence is not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$src/LICENSE")" "$doc/copyright" ||
  fail "the copyright file does not name LICENSE's holders"

# Every library the program needs is declared: the package that holds it is in Depends.
depends=$(field Depends)
declared=$(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
while read -r soname; do
  path=$(ldconfig -p | awk -v s="$soname" '$1 == s && !found {print $NF; found = 1}')
  [ -n "$path" ] || fail "$soname is not known to ldconfig"
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path") ||
    fail "no package holds $path"
  package=${owner%%:*}
  package=${package%%,*}
  grep -qxF "$package" <<<"$declared" ||
    fail "Depends lacks $package (for $soname): $depends"
done < <(readelf -d "$work/root/usr/bin/noctra" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
mkdir -p "$out"
cp "$deb" "$out/"
echo "Debian package: ok"
