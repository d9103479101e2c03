// The state both map benchmarks start from: default settings, fresh records
// and map 1 of side x side empty cells with empty attribute tables.
#pragma once

#include <cstdint>

#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "data/map_data.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

inline void BuildEmptyBenchMap(int side) {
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
  (void)GameRandom(kGameRandomSet, 99);
  gMapState.mapId = 1;
  gMapState.mapData.header.width = side;
  gMapState.mapData.header.height = side;
  ResizeMapLayers(gMapState.mapData);
  for (std::int32_t& cell : gMapState.mapData.layers[0].Cells()) cell = 0;
  gMapState.chipAttributes.assign(64, 0);
  gMapState.chipTags.assign(64, 0);
}
