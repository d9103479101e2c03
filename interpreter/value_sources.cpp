// The least forms of the values the set-variable-plus command reads from
// subsystems above the interpreter's own.
#include "interpreter/value_sources.h"

#include "world/map_state.h"

bool gOffMapWarningShown = false;

ValueSourceAccess LeastValueSourceAccess() {
  ValueSourceAccess access{};
  access.mapWidth = [] { return 0; };
  access.mapHeight = [] { return static_cast<std::int32_t>(gMapState.Height()); };
  access.mapEventCount = [] { return static_cast<std::int32_t>(gMapEvents.size()); };
  access.tilesetId = [] { return 0; };
  access.characterField = [](Game_Character&, std::int32_t) { return 0; };
  access.positionQuery = [](std::int32_t query, std::int32_t, std::int32_t, bool) {
    return query == 1 || (query >= 11 && query <= 16) ? -1 : 0;
  };
  access.eventUnderMouse = [] { return -1; };
  access.soundPosition = [](std::int32_t) { return 0; };
  access.pictureState = [](std::int32_t, std::int32_t) { return 0; };
  return access;
}

ValueSourceAccess gValueSourceAccess = LeastValueSourceAccess();
