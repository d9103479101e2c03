// Least forms of the later parts of the interpreter and of what it reaches
// of the map and the platform's key input.
#include "interpreter/least_forms.h"

#include "interpreter/text_input_box.h"
#include "interpreter/variable_store.h"
#include "interpreter/world_access.h"
#include "world/map_state.h"

WorldAccess LeastWorldAccess() {
  WorldAccess access{};
  access.findMapEvent = [](int) -> Game_Character* { return nullptr; };
  access.partyMember = [](int member) -> Game_Character* {
    return member == 0 ? &gPlayer : nullptr;
  };
  access.forcedRouteRunning = [](const Game_Character&) { return false; };
  access.anyForcedRouteRunning = [] { return false; };
  access.clearForcedRoutes = [] {};
  access.isScrolling = [] { return false; };
  access.refreshEvents = [] { gMapState.RefreshEvents(); };
  access.takeRequestedEvent = [](int&, std::vector<EventCommand>&) { return false; };
  access.restoreTalkDirection = [](int) {};
  access.refreshCharacter = [](Game_Character& character) { character.Refresh(1); };
  access.slideByPixels = [](Game_Character& character, int dx, int dy) {
    character.SlideByPixels(dx, dy);
  };
  access.setPartyShadowSetting = [](int, int) {};
  access.mapEventCommands = [](int, int) -> const std::vector<EventCommand>* { return nullptr; };
  access.mapEventPageCount = [](int) { return -1; };
  access.activeCommands = [](int) -> const std::vector<EventCommand>* { return nullptr; };
  access.requestStart = [](int) {};
  // Erase fades and forced routes come with the map events and move routes.
  access.startEraseFade = [](Game_Character&, int) {};
  access.setForcedMoveRoute = [](Game_Character&, const MoveRoute&, bool) {};
  return access;
}

TextEntryAccess LeastTextEntryAccess() {
  TextEntryAccess access{};
  // No key input is opened before the string command is built: any handle
  // counts as cancelled.
  access.state = [](int) { return 2; };
  access.text = [](int) { return std::string(); };
  access.destroy = [](int) {};
  return access;
}

TextEntryAccess gTextEntryAccess = PlatformTextEntryAccess();
