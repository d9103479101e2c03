// The busiest scene a game of ours shows, written by the project's writers:
// a 1280 x 720 screen over a 60 x 40 map of three tile layers (ground with
// animated water, objects, some over the characters), 200 characters that
// wander at random, and one event that starts by itself, shows 100 pictures,
// tones the screen and opens a message window that waits for the player.
#pragma once

#include "tests/support/temp_dir.h"

namespace zark::bench {

inline constexpr int kBusyScreenWidth = 1280;
inline constexpr int kBusyScreenHeight = 720;
inline constexpr int kBusyCharacters = 200;
inline constexpr int kBusyPictures = 100;
// The start location, in tiles.
inline constexpr int kBusyStartX = 30;
inline constexpr int kBusyStartY = 20;

// Writes the whole game folder (Data/ below the TempDir).
void WriteBusyGame(const test::TempDir& game);

}  // namespace zark::bench
