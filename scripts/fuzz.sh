#!/usr/bin/env bash
# Runs each libFuzzer target briefly on a seed corpus that our own writer
# makes. The targets are built by the sanitizer build (clang), as many run at
# once as there are cores. FUZZ_SECONDS sets the time per target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

if ! ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "no fuzz targets yet"
  exit 0
fi

export FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
build="$root/build/sanitize"
cmake --preset sanitize >/dev/null
targets=()
for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export work="$build/corpus" build
mkdir -p "$work"
# Targets that write files for every input would wait on the disk: their
# temporary folders go to memory where the system has a folder there.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/zark-fuzz-XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# One target: write its seeds, fuzz it, and on a failure print the end of its log.
fuzz_one() {
  local name="$1"
  local corpus="$work/$name"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # Each target writes its own seeds when asked (see tests/fuzz/fuzz_seeds.h).
  ZARK_FUZZ_WRITE_SEEDS="$corpus" "$build/$name" -runs=0 >/dev/null 2>&1 || true
  # A fixed seed makes a run repeatable: what it finds, the next run finds too.
  if "$build/$name" -artifact_prefix="$work/$name-" -seed="${FUZZ_SEED:-1}" \
      -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" >"$work/$name.log" 2>&1; then
    echo "fuzzed $name for ${FUZZ_SECONDS}s ($(ls "$corpus" | wc -l) inputs)"
  else
    echo "FUZZ FAILURE in $name:"
    tail -n 60 "$work/$name.log"
    return 1
  fi
}
export -f fuzz_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
