#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
#   install-deps.sh          all of them
#   install-deps.sh build    those a build with clang needs (the test command's, and a developer's):
#                            clang, the linkers, CMake, Ninja and make, the development files of Qt
#                            and of the libraries
#   install-deps.sh run      those the program and the tests need besides: the database drivers,
#                            the Chinese fonts, Qt's translations, the PDF tools the tests read
#                            PDFs back with, a virtual screen for looking at the program, eatmydata
#                            for a test run on a disk
#   all also holds GCC (build-essential), the system compiler the program's own builds use
#   (scripts/run.sh, a Release build): the test command waits for no more than it compiles with.
# Does nothing when they are all present already.
set -euo pipefail

BUILD_PACKAGES=(
  clang make cmake ninja-build mold pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libxlsxwriter-dev libminizip-dev zlib1g-dev libsqlite3-dev
)
SYSTEM_COMPILER_PACKAGES=(build-essential)
RUN_PACKAGES=(
  libqt6sql6-sqlite libqt6sql6-odbc
  unixodbc tdsodbc
  fonts-noto-cjk qt6-translations-l10n poppler-utils
  xvfb xauth eatmydata
)

case "${1:-all}" in
  build) PACKAGES=("${BUILD_PACKAGES[@]}") ;;
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  all) PACKAGES=("${BUILD_PACKAGES[@]}" "${SYSTEM_COMPILER_PACKAGES[@]}" "${RUN_PACKAGES[@]}") ;;
  *) echo "usage: $0 [build|run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# dpkg writes the packages' files without syncing each one to the disk (--force-unsafe-io, as
# container images install them): on a disk those syncs are a large part of an install's time. A
# crash of the machine itself during the install may then leave a package's files unwritten;
# apt-get install --reinstall mends it.
install=(apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-unsafe-io)
# The package lists are fetched first only where those at hand do not serve (none yet, or too old
# to find the packages).
if ! $SUDO "${install[@]}" "${missing[@]}" 2> /dev/null; then
  $SUDO apt-get update -qq
  $SUDO "${install[@]}" "${missing[@]}"
fi
