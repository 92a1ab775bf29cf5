#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree starts with its licence line: C++ and resource scripts with
# "// SPDX-...", CMake and shell with "# SPDX-..." (after the shebang of a script). The files are
# git's tracked ones, or, outside a git checkout, those under the tree but the build folders.
#   spdx_test.sh <source dir>
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$1"
tag='SPDX-License-Identifier: MIT'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print |
    sed 's|^\./||')
fi

bad=()
checked=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue  # deleted in the work tree, not yet in git's index
  first=$(head -n 1 "$f" | tr -d '\0')
  case $f in
    *.cpp | *.h | *.rc) want="// $tag" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.cmake.in | *.sh) want="# $tag" ;;
    *)
      # Scripts without an extension are known by their shebang.
      case $first in
        '#!'*sh*) want="# $tag" ;;
        *) continue ;;
      esac
      ;;
  esac
  line=$first
  [[ $first == '#!'* ]] && line=$(sed -n 2p "$f")
  checked=$((checked + 1))
  [ "$line" = "$want" ] || bad+=("$f")
done
[ "$checked" -gt 0 ] || { echo "FAIL: no source files found in $PWD" >&2; exit 1; }
if [ ${#bad[@]} -gt 0 ]; then
  echo "FAIL: these files do not start with their licence line:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "licence lines: $checked files ok"
