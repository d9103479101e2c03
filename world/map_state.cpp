// Least map and characters until the map and characters are built.
#include "world/map_state.h"

#include "data/common_events.h"

MapState gMapState;
Game_Player gPlayer;
std::vector<Game_Event> gMapEvents;
int gRestorePass = 0;

void LoadMap(int mapId) {
  gMapState.mapId = mapId;
  // Built once; the parallel common events keep running across transfers.
  if (gMapState.commonEventRunners.empty()) {
    for (const CommonEvent& common : gCommonEvents) {
      const std::uint8_t kind = common.trigger & 0x0F;
      if (kind == kCommonEventParallelWhileCondition || kind == kCommonEventParallelAlways) {
        gMapState.commonEventRunners.emplace_back(common.id);
      }
    }
  }
  gMapEvents.clear();
}

void StartMapSounds() {}
void ReloadMapLayers(int /*mapId*/) {}
void PlaceCharacterAndCenter(Game_Character& /*character*/, int /*x*/, int /*y*/) {}

void ReloadTestPlayData() {}
