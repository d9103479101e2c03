#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly on a seed
# corpus that our own writer makes. FUZZ_SECONDS sets the time per target.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

if ! ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "no fuzz targets yet"
  exit 0
fi

seconds="${FUZZ_SECONDS:-20}"
cmake --preset fuzz >/dev/null
targets=()
for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"

work="$root/build/fuzz/corpus"
status=0
for src in tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="$work/$name"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # Each target writes its own seeds when asked (see tests/fuzz/fuzz_seeds.h).
  ZARK_FUZZ_WRITE_SEEDS="$corpus" "build/fuzz/$name" -runs=0 >/dev/null 2>&1 || true
  echo "fuzzing $name for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  # A fixed seed makes a run repeatable: what it finds, the next run finds too.
  if ! "build/fuzz/$name" -artifact_prefix="$work/$name-" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "$corpus" >"$work/$name.log" 2>&1; then
    echo "FUZZ FAILURE in $name:"
    tail -n 60 "$work/$name.log"
    status=1
  fi
done
exit "$status"
