#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source and binary packages with dpkg-buildpackage, as a distribution would,
# from a copy of the source tree (git's files, changed or not, or the tree but its build
# folders), so the checkout stays clean and every build starts from the same state.
#   deb.sh OUTDIR [JOBS] [werror]
# leaves in OUTDIR the .dsc, the source tarball, the .deb (and its -dbgsym), .buildinfo and
# .changes, and the build tree in OUTDIR/noctra-<version> (its program in OUTDIR/release).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
jobs=${2:-2}
werror=${3:-}
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
mkdir -p "$out"
out=$(cd "$out" && pwd)
src=$out/noctra-$version
rm -rf "$src" "$out"/noctra_* "$out"/noctra-dbgsym_* "$out/release"
mkdir -p "$src"
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$src"
fi
cd "$src"
opts="parallel=$jobs${werror:+ werror}"
log=$out/build.log
if ! DEB_BUILD_OPTIONS="$opts" dpkg-buildpackage -us -uc >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "deb: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
ln -s "noctra-$version/$(ls -d obj-*)" "$out/release"
echo "deb: $(cd "$out" && ls noctra_*.deb noctra_*.changes | tr '\n' ' ')in $out"
