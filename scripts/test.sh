#!/usr/bin/env bash
# Builds the program and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the build needs is installed first; what only the program and the tests need (the fonts, the
# database drivers, the PDF tools, ...) is installed while the build runs, and the tests wait for it.
./scripts/install-deps.sh build
deps_log="$(mktemp)"
./scripts/install-deps.sh run > "$deps_log" 2>&1 &
deps=$!
# An install is never cut short: a build that fails waits for it before the script ends.
trap 'wait "$deps" 2> /dev/null || true; rm -f "$deps_log"' EXIT
# The suite needs no debug information, clang compiles it in about half the processor time GCC
# takes (the program itself and its Release build stay with the system's compiler, GCC: the code
# is kept to what both read alike), and mold links the test programs fastest. The test programs
# (and what their tests start) are built first; the rest of the build (the program itself, the
# schema tool and the benchmarks, compiled so that they keep following the commands they time, not
# run: their figures need a Release build) is built while the tests run.
BUILD_DEPS=build BUILD_TARGET=contracts_tests \
BUILD_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCONTRACTS_BENCHMARKS=ON" \
  ./scripts/build.sh
deps_status=0
wait "$deps" || deps_status=$?
cat "$deps_log"
rm -f "$deps_log"
trap - EXIT
if [ "$deps_status" -ne 0 ]; then
  echo "install: the packages the tests need could not be installed" >&2
  exit "$deps_status"
fi
cd build
jobs="$(nproc)"
# The tests' databases and temporary files go to memory (/dev/shm) where it has room for the run:
# on a disk, SQLite's syncs at each commit are most of the tests' time. A run takes about 2 MB a
# test running at once, and a few more; twice that is asked for. A TMPDIR already set is used as it is.
shm_wanted_kb=$(( (8 + 4 * jobs) * 1024 ))
shm_free_kb() { df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }'; }
# Where there is no such room (a small /dev/shm, or a TMPDIR set on a disk), the tests run under
# eatmydata, which turns their syncs into no-ops as memory does: a synced SQLite commit on a disk
# would otherwise double the tests' time.
unsynced=(eatmydata)
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(shm_free_kb || echo 0)" -ge "$shm_wanted_kb" ]; then
  TMPDIR="$(mktemp -d /dev/shm/contracts-tests.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
  unsynced=()
fi
# ctest and the rest of the build run as jobs of their own (each its own process group, with the
# processes it starts), so that Ctrl+C or a SIGTERM to this script stops them before the folder is
# removed.
set -m
# The rest of the build takes the processors the tests leave idle: it runs only when they are idle
# (the idle scheduling class, where the system has it; else at a lower priority), so that the tests
# keep theirs. Its output is kept in compile-rest.log.
idle=(nice -n 10)
if command -v chrt > /dev/null && chrt --idle 0 true 2> /dev/null; then
  idle=(chrt --idle 0 nice -n 10)
fi
"${idle[@]}" cmake --build . -j"$jobs" > compile-rest.log 2>&1 &
rest="$(jobs -p %%)"
# One line per test class as it ends (its "Start" line left out), the output of a failing one, a summary.
QT_QPA_PLATFORM=offscreen "${unsynced[@]}" ctest --output-on-failure -j"$jobs" | grep --line-buffered -v -E '^ +Start +[0-9]+: ' &
run="$(jobs -p %%)"
stop() {
  trap - INT TERM
  kill -TERM -- "-$run" "-$rest" 2> /dev/null || true
  wait "$run" "$rest" 2> /dev/null || true
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM
tests_status=0
wait "$run" || tests_status=$?
rest_status=0
wait "$rest" || rest_status=$?
if [ "$rest_status" -ne 0 ]; then
  grep -E 'error|Error' compile-rest.log | head -50; tail -30 compile-rest.log
  echo "build: the program, the schema tool or the benchmarks did not build (build/compile-rest.log)" >&2
  exit "$rest_status"
fi
exit "$tests_status"
