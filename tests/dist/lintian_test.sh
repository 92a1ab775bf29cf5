#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Debian's package checker on the package that package_test.sh left: no error and no warning
# (informational tags are shown, and do not fail).
#   lintian_test.sh <dir with the package>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
debs=("$1"/noctra_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1" >&2; exit 1; }
out=$(lintian --display-info --fail-on error,warning "${debs[0]}" 2>&1) || {
  echo "FAIL: lintian:" >&2
  printf '%s\n' "$out" >&2
  exit 1
}
printf '%s\n' "$out" | grep -v 'running with root privileges' || true
echo "lintian: no errors or warnings"
