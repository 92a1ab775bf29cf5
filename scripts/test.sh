#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make test. Builds the Debian package as `make deb` does (dpkg-buildpackage: the Release
# program, warnings as errors) beside the sanitizer tree (build/test: everything with ASan and
# UBSan, warnings as errors), then runs ctest in build/test and, beside it, builds and runs the
# fuzz targets (build/fuzz). Prints how long each part took.
#   test.sh JOBS FUZZ_SECONDS
# JOBS is the number of cores the tests may keep busy. Most end-to-end tests spend their time
# waiting for the program's one-second ticks (the films tests for real minutes), so ctest
# gives them a pool of WAITS slots of their own (tests/CMakeLists.txt, resource "waits")
# beside the JOBS slots of the computing tests ("cores"); and the fuzz targets, which compute,
# run while ctest mostly waits.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=$1
fuzz_seconds=$2
waits=${WAITS:-8}
now() { date +%s; }
took() { echo $(($(date +%s) - $1)); }
# The jobs started in the background, stopped with all they started if this script ends first
# (a failed build, Ctrl-C): nothing else is touched.
jobs_started=()
tree() {
  local c
  for c in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$c"; done
  echo "$1"
}
stop() {
  local p
  for p in "${jobs_started[@]}"; do
    # shellcheck disable=SC2046  # (one pid a word)
    kill $(tree "$p") 2>/dev/null || true
  done
}
trap stop EXIT
trap 'exit 130' INT TERM
t0=$(now)
mkdir -p build

# The package: its single-threaded steps (dpkg-source, debhelper, xz) leave a core to the
# sanitizer build.
scripts/deb.sh build/deb "$jobs" werror >build/deb.log 2>&1 &
deb=$!
jobs_started+=("$deb")
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOCTRA_SANITIZE=ON \
  -DNOCTRA_WERROR=ON -DNOCTRA_TEST_ONLY= -DNOCTRA_PACKAGE_DIR="$top/build/deb" \
  -DNOCTRA_RELEASE_BIN="$top/build/deb/release/src/noctra" >/dev/null
status=0
cmake --build build/test -j "$jobs" || status=$?
wait "$deb" || { cat build/deb.log >&2; exit 1; }
[ "$status" -eq 0 ] || exit "$status"
cat build/deb.log
t_build=$(took "$t0")

# The fuzz targets, beside ctest: their output is shown when ctest is done.
t1=$(now)
(
  set -e
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DNOCTRA_TESTS=OFF \
    -DNOCTRA_WERROR=ON -DNOCTRA_FUZZ=ON -DNOCTRA_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_targets
  echo "fuzz build: $(took "$t1") s"
  cd build/fuzz && ctest -L fuzz --output-on-failure -j "$jobs"
) >build/fuzz.log 2>&1 &
fuzz=$!
jobs_started+=("$fuzz")

printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}], "waits": [{"id": "0", "slots": %d}]}]}\n' \
  "$jobs" "$waits" >build/test/resources.json
status=0
(cd build/test && ctest --output-on-failure -j $((jobs + waits)) --timeout 300 \
  --resource-spec-file resources.json) || status=$?
t_ctest=$(took "$t1")
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
t_fuzz=$(took "$t1")
echo "Fuzz targets, $fuzz_seconds s each, from their seed corpora:"
cat build/fuzz.log
echo "make test: builds ${t_build} s (package and sanitizer tree side by side), ctest ${t_ctest} s," \
  "fuzzing beside it done after ${t_fuzz} s; in all $(took "$t0") s"
jobs_started=()
[ "$status" -eq 0 ] || exit "$status"
exit "$fuzz_status"
