#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Debian's package checker on the .changes that scripts/deb.sh left, so the source package and
# the binary ones: no error and no warning, pedantic tags included in what is shown
# (informational and pedantic tags do not fail).
#   lintian_test.sh <dir with the packages>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
changes=("$1"/noctra_*.changes)
[ -f "${changes[0]}" ] || { echo "FAIL: no .changes in $1" >&2; exit 1; }
grep -q '^ .* noctra_.*\.dsc$' "${changes[0]}" ||
  { echo "FAIL: ${changes[0]} holds no source package" >&2; exit 1; }
out=$(lintian --pedantic --display-info --fail-on error,warning "${changes[0]}" 2>&1) || {
  echo "FAIL: lintian:" >&2
  printf '%s\n' "$out" >&2
  exit 1
}
printf '%s\n' "$out" | grep -v 'running with root privileges' || true
echo "lintian: no errors or warnings"
