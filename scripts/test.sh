#!/usr/bin/env bash
# Builds the program and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# The suite needs no debug information, and the gold linker (binutils) links the test programs faster.
# The benchmarks are compiled too (not run: their figures need a Release build), so that they keep
# following the commands they time.
BUILD_CMAKE_ARGS="-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold -DCONTRACTS_BENCHMARKS=ON" ./scripts/build.sh
cd build
jobs="$(nproc)"
# The tests' databases and temporary files go to memory (/dev/shm) where it has room for the run:
# on a disk, SQLite's syncs at each commit are most of the tests' time. A run takes about 2 MB a
# test running at once, and a few more; twice that is asked for. A TMPDIR already set is used as it is.
shm_wanted_kb=$(( (8 + 4 * jobs) * 1024 ))
shm_free_kb() { df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }'; }
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(shm_free_kb || echo 0)" -ge "$shm_wanted_kb" ]; then
  TMPDIR="$(mktemp -d /dev/shm/contracts-tests.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# ctest runs as a job of its own (its own process group, with the tests it starts), so that Ctrl+C
# or a SIGTERM to this script stops it and its tests before the folder is removed.
set -m
# One line per test class as it ends (its "Start" line left out), the output of a failing one, a summary.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" | grep --line-buffered -v -E '^ +Start +[0-9]+: ' &
run="$(jobs -p %%)"
stop() {
  trap - INT TERM
  kill -TERM -- "-$run" 2> /dev/null || true
  wait "$run" 2> /dev/null || true
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM
wait "$run"
