// The values the set-variable-plus command reads from the map and its
// characters, and the least forms of those whose owners have not connected
// them yet (event pages, tile queries, sound, pictures).
#include "interpreter/value_sources.h"

#include "world/game_character.h"
#include "world/map_state.h"

bool gOffMapWarningShown = false;

ValueSourceAccess LeastValueSourceAccess() {
  ValueSourceAccess access{};
  access.mapWidth = [] { return static_cast<std::int32_t>(gMapState.Width()); };
  access.mapHeight = [] { return static_cast<std::int32_t>(gMapState.Height()); };
  access.mapEventCount = [] { return static_cast<std::int32_t>(gMapState.events.size()); };
  access.tilesetId = [] { return gMapState.mapData.header.tileSetId; };
  access.characterField = [](Game_Character& character, std::int32_t field) -> std::int32_t {
    switch (field) {
      case 6:
        return character.ScreenX(gMapState.loopX != 0);
      case 7:
        return character.ScreenY(gMapState.loopY != 0);
      case 9:
        return character.TileTag();
      case 10:
        return character.characterId;
      case 21:
        return character.sprite != nullptr ? character.slideX : 0;
      case 22:
        return character.sprite != nullptr ? character.slideY : 0;
      default:
        return 0;
    }
  };
  access.positionQuery = [](std::int32_t query, std::int32_t, std::int32_t, bool) {
    return query == 1 || (query >= 11 && query <= 16) ? -1 : 0;
  };
  access.eventUnderMouse = [] { return -1; };
  access.soundPosition = [](std::int32_t) { return 0; };
  access.pictureState = [](std::int32_t, std::int32_t) { return 0; };
  return access;
}

ValueSourceAccess gValueSourceAccess = LeastValueSourceAccess();
