// A map event on the current map. Least form until event pages are built:
// the event stands where its record places it and selects no page.
#pragma once

#include <cstdint>

#include "data/map_event.h"
#include "world/game_character.h"

class Game_Event : public Game_Character {
 public:
  Game_Event() = default;
  // Built for map `mapId` from its record: placed on the record's tile.
  Game_Event(int mapId, const MapEvent& record);

  std::int32_t eventMapId = -1;
  MapEvent mapEvent;
};

// One frame of a map event.
void UpdateMapEvent(Game_Event& event);
