#!/usr/bin/env bash
# Source checks: only platform/ (and its benchmarks, and the tests whose
# programs link the system libraries) may include the system libraries; every
# include stays within what CMake declares its library or program links, and
# no declared dependency goes unused; every C++ source is formatted with the
# project's style.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

status=0
libs='SDL|pixman|AL/|freetype|ft2build|fontconfig|png\.h|jpeglib|sndfile|mpg123|vorbis|opus|libav|curl/|fluidsynth|iconv\.h'
# tests/CMakeLists.txt names the test programs that drive SDL directly.
system_tests=$(python3 scripts/check_layers.py --system | paste -sd '|' -)
leaks=$(git ls-files '*.h' '*.cpp' | grep -v -E "^(platform|bench/platform|${system_tests:-tests/platform})/" |
  xargs -r grep -n -E "^\s*#\s*include\s*[<\"]($libs)" || true)
if [ -n "$leaks" ]; then
  echo "System library headers included outside platform/:"
  echo "$leaks"
  status=1
fi

if ! python3 scripts/check_layers.py; then
  status=1
fi

if command -v clang-format >/dev/null; then
  # One clang-format process per batch of files: starting it once per file
  # cost minutes on a two-core machine. It names each file it would change.
  unformatted=$(git ls-files -z '*.h' '*.cpp' |
    xargs -0 -r -n 200 -P "$jobs" clang-format --dry-run --Werror 2>&1 |
    grep -oE '^[^:]+:[0-9]+:[0-9]+: error' |
    cut -d: -f1 | sort -u || true)
  if [ -n "$unformatted" ]; then
    echo "Not formatted (run clang-format -i on them):"
    echo "$unformatted"
    status=1
  fi
fi
if [ "$status" -eq 0 ]; then echo "source checks passed"; fi
exit "$status"
