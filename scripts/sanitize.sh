#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UBSan in a build folder of its own and runs it.
# A developer's check, not CI's: it takes several times the suite's usual time.
#   SANITIZE_DIR  the build folder (default: build-asan)
#   Any arguments go to ctest: scripts/sanitize.sh -R shell/ runs one folder's classes.
# A fault either sanitizer finds (memory used after it was freed or outside its block, a call
# through an object of another type, a number overflowing, ...) ends the test class that met it
# with the report on its output, so that ctest lists that class as failed. Nothing is left out:
# Qt and the system libraries are not built with the sanitizers, and what they do met no report.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${SANITIZE_DIR:-build-asan}"

# Both sanitizers stop at their first report (-fno-sanitize-recover: UBSan's reports would
# otherwise only be printed, and the test would pass). The flags reach every compile and link of a
# new build folder (CMake reads CXXFLAGS, CFLAGS and LDFLAGS when it configures a folder first).
# Some optimisation keeps the suite's time bearable; frame pointers keep the stacks whole.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# The program runs at the build too (each test program names its classes after its link).
# LeakSanitizer is off: what it reports on the suite is memory the system's fontconfig keeps in its
# caches for the program's life (the print and PDF tests), and a mouse event Qt's QApplication::notify
# copies and never frees when an exception crosses it (the test of the program's last resort, which
# makes one cross it). ASAN_OPTIONS=detect_leaks=1 set before the script turns it on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="-fsanitize=address,undefined" \
BUILD_DIR="$dir" BUILD_DEPS=all BUILD_TARGET=contracts_tests \
BUILD_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold" \
  ./scripts/build.sh

cd "$dir"
# The tests' databases and temporary files in memory, as scripts/test.sh gives them.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/contracts-sanitize.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
