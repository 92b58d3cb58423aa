#!/usr/bin/env bash
# Builds the program and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# The suite needs no debug information, and the gold linker (binutils) links the test programs faster.
# The benchmarks are compiled too (not run: their figures need a Release build), so that they keep
# following the commands they time.
BUILD_CMAKE_ARGS="-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold -DCONTRACTS_BENCHMARKS=ON" ./scripts/build.sh
cd build
# The tests' databases and temporary files go to memory where the machine offers it (/dev/shm):
# on a disk, SQLite's syncs at each commit are most of the tests' time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/contracts-tests.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# One line per test class as it ends (its "Start" line left out), the output of a failing one, a summary.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" | grep --line-buffered -v -E '^ +Start +[0-9]+: '
