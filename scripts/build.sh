#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" > build/configure.log 2>&1; then
  cat build/configure.log; exit 1
fi
if ! cmake --build build -j"$(nproc)" > build/compile.log 2>&1; then
  grep -E 'error|Error' build/compile.log | head -50; tail -30 build/compile.log; exit 1
fi
echo "build: done"
