#!/usr/bin/env bash
# Builds the program (Release, in build-release/, the program alone without the tests) and starts
# it. Without a database server in the settings it opens the embedded demo database (created with
# the demo data on the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE=Release BUILD_DIR=build-release BUILD_TARGET=contracts ./scripts/build.sh
exec ./build-release/src/app/contracts "$@"
