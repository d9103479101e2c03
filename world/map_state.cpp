// Least map and characters until the map and characters are built.
#include "world/map_state.h"

MapState gMapState;
Game_Player gPlayer;
std::vector<Game_Event> gMapEvents;
int gRestorePass = 0;

void LoadMap(int mapId) {
  gMapState.mapId = mapId;
  gMapState.commonEventRunners.clear();
  gMapEvents.clear();
}

void StartMapSounds() {}
void ReloadMapLayers(int /*mapId*/) {}
void PlaceCharacterAndCenter(Game_Character& /*character*/, int /*x*/, int /*y*/) {}

void ReloadTestPlayData() {}
