#!/usr/bin/env bash
# Source checks: only platform/ (and its tests) may include the system
# libraries, and every C++ source is formatted with the project's style.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"

status=0
libs='SDL|pixman|AL/|freetype|ft2build|fontconfig|png\.h|jpeglib|sndfile|mpg123|vorbis|opus|libav|curl/|fluidsynth|iconv\.h'
leaks=$(git ls-files '*.h' '*.cpp' | grep -v -E '^(platform|tests/platform)/' |
  xargs -r grep -n -E "^\s*#\s*include\s*[<\"]($libs)" || true)
if [ -n "$leaks" ]; then
  echo "System library headers included outside platform/:"
  echo "$leaks"
  status=1
fi

if command -v clang-format >/dev/null; then
  unformatted=$(git ls-files '*.h' '*.cpp' | while read -r f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then echo "$f"; fi
  done)
  if [ -n "$unformatted" ]; then
    echo "Not formatted (run clang-format -i on them):"
    echo "$unformatted"
    status=1
  fi
fi
if [ "$status" -eq 0 ]; then echo "source checks passed"; fi
exit "$status"
