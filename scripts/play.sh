#!/usr/bin/env bash
# Installs what is needed, builds the player (release) and starts it in a game
# folder: the one given, or the bundled demo game.
#   scripts/play.sh [GAME_FOLDER]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target zark-player demo-game -j "$jobs"

game="${1:-$root/build/release/demo-game}"
cd "$game"
exec "$root/build/release/shell/zark-player" "${@:2}"
