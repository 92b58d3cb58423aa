#!/usr/bin/env bash
# Builds the program and starts it. Without a database server in the settings it opens the
# embedded demo database (created with the demo data on the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/src/app/contracts "$@"
