#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package's autopkgtest (debian/tests/smoke) on its own program, unpacked into a scratch
# root instead of installed: xvfb-run, blanking by the corner, a key, closing, the settings.
#   smoke_test.sh <dir with the package>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
debs=("$1"/noctra_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1" >&2; exit 1; }
root=$(mktemp -d "${TMPDIR:-/tmp}/noctra-smoke-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
mkdir "$root/tmp"
NOCTRA=$root/usr/bin/noctra AUTOPKGTEST_TMP=$root/tmp "$here/../../debian/tests/smoke"
