#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package that dpkg-buildpackage made (scripts/deb.sh, as make deb does): its
# metadata and contents read with dpkg-deb, its file dates, and the files unpacked into a
# scratch root.
#   package_test.sh <dir with the package>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
src=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/noctra-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb=$dir/noctra_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$dir")"
[ -f "$dir/noctra_${version}.dsc" ] || fail "no source package noctra_${version}.dsc in $dir"

# Metadata.
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = noctra ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer in: $info"
[ -n "$(field Description)" ] || fail "no Description in: $info"
long=$(field Description | awk 'length > 80')
[ -z "$long" ] || fail "description lines over 80 characters: $long"

# The glyph tables linked into the program are rendered from fonts-liberation, the idle
# protocol's code generated from plasma-wayland-protocols: the package names the sources it was
# built with.
built=$(dpkg-query -W -f='${source:Package} (= ${source:Version}), ' fonts-liberation \
  plasma-wayland-protocols | sed 's/, $//')
[ "$(field Built-Using)" = "$built" ] ||
  fail "Built-Using: $(field Built-Using), not $built"

# Contents: the five files of an install (the Wayland host's module in the program's own folder
# of the multiarch library folder) and the package's own two under /usr, owned by root, with the
# usual modes.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
listing=$(dpkg-deb -c "$deb")
files=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
want=$(printf '%s\n' \
  '-rwxr-xr-x root/root ./usr/bin/noctra' \
  "-rw-r--r-- root/root ./usr/lib/$multiarch/noctra/wayland-host.so" \
  '-rw-r--r-- root/root ./usr/share/applications/noctra.desktop' \
  '-rw-r--r-- root/root ./usr/share/doc/noctra/changelog.gz' \
  '-rw-r--r-- root/root ./usr/share/doc/noctra/copyright' \
  '-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/noctra.png' \
  '-rw-r--r-- root/root ./usr/share/man/man1/noctra.1.gz' | sort)
[ "$files" = "$want" ] || fail "package contents:
$listing"
odd=$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' <<<"$listing")
[ -z "$odd" ] || fail "folders not 0755 root/root: $odd"

# Reproducible: every member, and the archive's own members, dated by debian/changelog's
# latest entry (SOURCE_DATE_EPOCH), not by the build.
epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
when=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
late=$(TZ=UTC dpkg-deb -c "$deb" | awk -v w="$when" '$4 " " $5 != w')
[ -z "$late" ] || fail "members not dated $when (debian/changelog): $late"
when=$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%b %e %H:%M %Y')
late=$(TZ=UTC LC_ALL=C ar tv "$deb" | awk -v w="$when" '{d = $4 " " $5 " " $6 " " $7} d != w')
[ -z "$late" ] || fail "archive members not dated $when (debian/changelog): $late"

# Unpacked, the files are those of an install under /usr.
dpkg-deb -x "$deb" "$work/root"
check_installed "$work/root" /usr "lib/$multiarch"

# The changelog is debian/changelog (a native package's, so changelog.gz), of the package's
# version; the copyright file is debian/copyright: machine-readable, LICENSE's terms word for
# word for the tree, and stanzas of their own for the lettering made from other packages' fonts.
doc=$work/root/usr/share/doc/noctra
cmp -s <(zcat "$doc/changelog.gz") "$src/debian/changelog" ||
  fail "changelog.gz is not debian/changelog"
cmp -s "$doc/copyright" "$src/debian/copyright" || fail "the copyright file is not debian/copyright"
[ "$(head -n 1 "$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
terms=$(awk 'on && $0 == "" { exit } on { sub(/^ /, ""); sub(/^\.$/, ""); print }
  prev == "" && $0 == "License: Expat" { on = 1 } { prev = $0 }' "$doc/copyright")
cmp -s <(printf '%s\n' "$terms") <(tail -n +5 "$src/LICENSE") ||
  fail "the copyright file's licence is not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$src/LICENSE")" "$doc/copyright" ||
  fail "the copyright file does not name LICENSE's holders"
stanza=$(awk -v RS= '/^Files: res\/about\.bmp/' "$doc/copyright")
grep -qx 'License: AGPL-3 with Font exception' <<<"$stanza" ||
  fail "no AGPL-3 stanza for the About picture's lettering: $stanza"
grep -q 'fonts-urw-base35' "$doc/copyright" || fail "the copyright file does not name fonts-urw-base35"
grep -qx 'License: GPL-2 with Font exception' "$doc/copyright" ||
  fail "the copyright file gives no licence for the glyph tables from fonts-liberation"

# Every library the program and its module need is declared: the package that holds it is in
# Depends (dpkg-shlibdeps reads both; the module's libwayland-client0 among them).
depends=$(field Depends)
grep -q 'libwayland-client0' <<<"$depends" || fail "Depends lacks libwayland-client0: $depends"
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
done < <(readelf -d "$work/root/usr/bin/noctra" "$work/root/usr/lib/$multiarch/noctra/wayland-host.so" |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
echo "Debian package: ok"
