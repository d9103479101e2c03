#!/usr/bin/env bash
# Builds the player and the demo game (release), runs the demo headless up to
# a game frame, optionally pressing keys from an input script (lines
# "frame key down|up", as ZARK_INPUT_SCRIPT reads them), and writes that
# frame as demo-frame-FRAME.png in the current folder. Without arguments it
# makes the README's picture, docs/demo.png: frame 700 of
# docs/demo-input.txt (New game, the name kept, the second answer and its
# message closed, up to the road and east along it to the lantern quay,
# where the festival's welcome stands on its window under the night sky).
#   scripts/screenshot.sh [FRAME] [INPUT_SCRIPT]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

target=""
if [ "$#" -eq 0 ]; then
  set -- 700 "$root/docs/demo-input.txt"
  target="$root/docs/demo.png"
fi
frame="${1}"
input="${2:-}"
case "$frame" in
  '' | *[!0-9]* | 0) echo "screenshot.sh: FRAME must be a frame number from 1" >&2; exit 2 ;;
esac
[ -n "$target" ] || target="$PWD/demo-frame-$frame.png"
if [ -n "$input" ]; then
  input="$(realpath "$input")"
  [ -f "$input" ] || { echo "screenshot.sh: no input script $input" >&2; exit 2; }
fi

cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target zark-player demo-game -j "$jobs"

# A copy of the demo's data, so the build's own folder stays untouched.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/shots"
cp -r "$root/build/release/demo-game/Data" "$work/game/Data"

hooks=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZARK_NO_PACING=1
       "ZARK_EXIT_AFTER_FRAMES=$frame" "ZARK_SCREENSHOT_FRAMES=$frame"
       "ZARK_SCREENSHOT_DIR=$work/shots")
[ -n "$input" ] && hooks+=("ZARK_INPUT_SCRIPT=$input")
(cd "$work/game" && env "${hooks[@]}" "$root/build/release/shell/zark-player")

shot="$work/shots/frame-$frame.png"
if [ ! -f "$shot" ]; then
  echo "screenshot.sh: the run ended before frame $frame" >&2
  exit 1
fi
mkdir -p "$(dirname "$target")"
cp "$shot" "$target"
echo "wrote $target (frame $frame)"
