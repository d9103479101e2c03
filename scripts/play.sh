#!/usr/bin/env bash
# Installs what is needed, builds the player (release) and starts it in a game
# folder: the one given, or the bundled demo game.
#   scripts/play.sh [GAME_FOLDER]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target zark-player -j "$jobs"

game="${1:-}"
if [ -z "$game" ]; then
  game="$root/build/release/demo-game"
  if [ ! -d "$game" ]; then
    # Until the demo game exists, the least game folder: an empty data folder.
    mkdir -p "$game/Data"
  fi
fi
cd "$game"
exec "$root/build/release/zark-player" "${@:2}"
