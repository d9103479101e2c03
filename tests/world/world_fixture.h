// A map made in memory for the world tests: every global the map and its
// characters read set to known values, layer 0 of plain chips, the upper
// layers empty.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace zark::test {

// Chip n of the base image sits at tile id n + 32.
inline constexpr int kFirstChipId = 32;

inline void ResetWorldGlobals() {
  InitBasicInfoDefaults(gBasicInfo);
  gTileSize = 32;
  gFramePeriod = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gWindowScale = 1;
  gGameSystem = GameSystemState{};
  gAppState = AppState{};
  gMapState = MapState{};
  gPlayer = Game_Player{};
  gHaltInterpreters = 0;
  ResetAnimationIntervals();
  (void)GameRandom(kGameRandomSet, 12345);
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorldGlobals(); }
  void TearDown() override { ResetWorldGlobals(); }

  // A width x height map (map id 1): layer 0 chip 0 everywhere, layers 1
  // and 2 empty; 32 + 32 attribute and tag entries of 0.
  static void MakeMap(int width, int height) {
    gMapState.mapId = 1;
    gMapState.mapData.header.width = width;
    gMapState.mapData.header.height = height;
    ResizeMapLayers(gMapState.mapData);
    for (std::int32_t& cell : gMapState.mapData.layers[0].Cells()) cell = 0;
    gMapState.chipAttributes.assign(kFirstChipId + 32, 0);
    gMapState.chipTags.assign(kFirstChipId + 32, 0);
    gMapState.NotePassabilityChanged();
    gMapState.events.clear();
    // The player stands off the map unless a test places it.
    PlacePlayer(-50, -50);
  }

  // Tile (tx, ty) of `layer` holds chip `chip`, whose attributes become `attributes`.
  static void SetChip(int layer, int tx, int ty, int chip, std::int32_t attributes) {
    gMapState.mapData.layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(tx)]
                            [static_cast<std::size_t>(ty)] = chip;
    gMapState.chipAttributes[static_cast<std::size_t>(kFirstChipId + chip)] = attributes;
    gMapState.NotePassabilityChanged();
  }

  // Adds an event standing at (x, y) in half tiles, with a sheet or none.
  static Game_Event& AddEvent(int id, int x, int y, bool withGraphic) {
    Game_Event event;
    event.characterId = id;
    event.x = x;
    event.y = y;
    event.pixelX = x * gTileSize * 2;
    event.pixelY = y * gTileSize * 2;
    if (withGraphic) event.SetGraphic("Characters/Someone.png");
    gMapState.events.push_back(event);
    return gMapState.events.back();
  }

  // A character placed at (x, y) in half tiles, at rest.
  static Game_Character At(int x, int y, int stepSize = 1) {
    Game_Character c;
    c.x = x;
    c.y = y;
    c.pixelX = x * gTileSize * 2;
    c.pixelY = y * gTileSize * 2;
    c.stepSize = stepSize;
    return c;
  }

  static void PlacePlayer(int x, int y) {
    gPlayer.x = x;
    gPlayer.y = y;
    gPlayer.pixelX = x * gTileSize * 2;
    gPlayer.pixelY = y * gTileSize * 2;
  }
};

}  // namespace zark::test
