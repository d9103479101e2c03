#include "world/game_event.h"

Game_Event::Game_Event(int mapId, const MapEvent& record) : eventMapId(mapId), mapEvent(record) {
  characterId = record.id;
  through = 1;
  SetPosition(record.x, record.y, false);
}

void UpdateMapEvent(Game_Event& event) { event.UpdateCharacter(); }
