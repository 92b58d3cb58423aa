#!/usr/bin/env bash
# Installs what is missing, then configures and builds.
#   BUILD_TYPE    Debug (default) or Release
#   BUILD_DIR     the build folder (default: build)
#   BUILD_TARGET  one target and what it needs (default: everything, the tests included)
#   BUILD_JOBS    parallel compile jobs (default: the number of processors)
#   BUILD_CMAKE_ARGS  further arguments for the configure step
#   BUILD_DEPS    the packages installed first: all (default) or build, those the build needs alone
#                 (scripts/install-deps.sh)
# The build's progress is shown as it goes; the full output is kept in <build folder>/compile.log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh "${BUILD_DEPS:-all}"
dir="${BUILD_DIR:-build}"
mkdir -p "$dir"
echo "configure: $dir (${BUILD_TYPE:-Debug})"
# A new build folder uses Ninja, which compiles every folder's files at once; a folder made before
# keeps the generator it was made with.
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja > /dev/null; then
  generator=(-G Ninja)
fi
if ! cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" ${BUILD_CMAKE_ARGS:-} > "$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"; exit 1
fi
target_args=()
if [ -n "${BUILD_TARGET:-}" ]; then
  target_args=(--target "$BUILD_TARGET")
fi
echo "build: ${BUILD_TARGET:-everything} (the first build takes a few minutes)"
set +e
# Progress lines ("[ 12%]" from make, "[12/300]" from Ninja) shortened to the target and the file.
cmake --build "$dir" -j"${BUILD_JOBS:-$(nproc)}" "${target_args[@]}" 2>&1 | tee "$dir/compile.log" \
  | grep --line-buffered -E '^\[ *[0-9]+(%|/[0-9]+)\] (Building|Linking)' \
  | sed -u -E -e 's/^(\[[^]]*\]) Building [A-Z]+ object .*\/([^/]+)\.dir\/(.*\/)?([^/]+)$/\1 \2: \4/' \
              -e 's/^(\[[^]]*\]) Linking [A-Z]+ [a-z ]+ (.*\/)?([^/]+)$/\1 link \3/'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  grep -E 'error|Error' "$dir/compile.log" | head -50; tail -30 "$dir/compile.log"; exit 1
fi
echo "build: done"
