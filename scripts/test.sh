#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: the source checks,
# the release build's tests, then the sanitizer build's tests, then short
# fuzz runs of the fuzz targets that the sanitizer build also makes. Exits
# non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

"$root/scripts/install-deps.sh"

status=0
step() {
  echo "==== $*"
  if ! "$@"; then
    echo "==== FAILED: $*"
    status=1
  fi
}

release_tests() {
  cmake --preset release >/dev/null &&
    cmake --build build/release -j "$jobs" &&
    ctest --preset release -j "$jobs"
}

sanitizer_tests() {
  cmake --preset sanitize >/dev/null &&
    cmake --build build/sanitize -j "$jobs" &&
    ctest --preset sanitize -j "$jobs"
}

step "$root/scripts/check-sources.sh"
step release_tests
step sanitizer_tests
step "$root/scripts/fuzz.sh"

if [ "$status" -ne 0 ]; then
  echo "Some steps failed."
fi
exit "$status"
