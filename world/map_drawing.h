// What the game scene draws the map with: character sprites, the tile
// drawer, panorama and fog, and the row-sorted character draw list.
#pragma once

#include <array>
#include <vector>

#include "world/character_sprite.h"
#include "world/scroll_layers.h"
#include "world/tile_map.h"

// Draw-list items besides event indexes (0 or more): the player, follower i
// at kDrawItemFirstFollower - i, an upper tile row at kDrawItemTileRows or
// below (row r at kDrawItemTileRowBase - r), and the end of the list.
inline constexpr int kDrawItemEnd = -1;
inline constexpr int kDrawItemPlayer = -10;
inline constexpr int kDrawItemFirstFollower = -11;
inline constexpr int kDrawItemLastFollower = -19;
inline constexpr int kDrawItemTileRows = -20;
inline constexpr int kDrawItemTileRowBase = -1000;

// The characters in row order, interleaved with the upper tile rows.
struct CharacterDrawList {
  // Lower (through), middle (solid, the player and followers) and upper
  // (above all) bands: rows of items. Rows keep their storage between frames.
  std::array<std::vector<std::vector<int>>, 3> bands;
  // Row slices per tile; fixed by the scene from the tile unit.
  int rowSlicesPerTile = 0;
  // The cursor: band, row, entry.
  int cursor = 0;
  int cursorRow = 0;
  int cursorEntry = 0;
  // The middle band's row whose tile marker was returned (-1 none).
  int markedRow = -1;
  int firstRowOffset = 0;
  int rowCount = 0;
};

// Fills the list for this frame.
void BeginCharacterDrawList(CharacterDrawList& list);
// The next item to draw; kDrawItemEnd after the last. `scrollPixelY` is the
// map's vertical scroll in pixels, brought into the map's height.
int NextCharacterDrawItem(CharacterDrawList& list, int scrollPixelY);
