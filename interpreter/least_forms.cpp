// Least forms of the later parts of the interpreter and of what it reaches
// of the map and the platform's key input.
#include "interpreter/least_forms.h"

#include "data/common_event.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "interpreter/world_access.h"
#include "world/map_state.h"

std::map<std::string, int> gCallByNameCache;

void StepCommonEventRunner(CommonEventRunner& /*runner*/) {}
void DrawTextInputBox(EventInterpreter& /*interpreter*/) {}
void DrawActiveTextInput(Game_Event& /*event*/) {}
void DrawRunnerTextInput(CommonEventRunner& /*runner*/) {}
void PreprocessCommonEvents(VariableStore& /*store*/) {}

std::int32_t ReadSystemValue(VariableStore& /*store*/, std::int32_t /*n*/) { return 0; }
void WriteSystemValue(VariableStore& /*store*/, std::int32_t /*n*/, std::int32_t /*value*/) {}
std::string ReadSystemString(VariableStore& /*store*/, std::int32_t /*n*/) { return ""; }
void WriteSystemString(VariableStore& /*store*/, std::int32_t /*n*/, const std::string& /*text*/) {}

bool TestCommonEventCondition(const CommonEvent& event) {
  std::int32_t id = event.conditionVariable;
  if (id >= kRelativeCommonSelfFirst && id < kRelativeCommonSelfFirst + 100000) {
    id = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(kCommonSelfFirst + std::int64_t{event.id} * 100 + id % 100));
  }
  const std::int32_t variable = ReadVariable(gVariableStore, id);
  const std::int32_t value = event.compareValue;
  switch (event.trigger >> 4) {
    case 0:
      return variable > value;
    case 1:
      return variable >= value;
    case 2:
      return variable == value;
    case 3:
      return variable <= value;
    case 4:
      return variable < value;
    case 5:
      return variable != value;
    case 6:
      return (variable & value) == value;
    default:
      return false;
  }
}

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
  access.refreshEvents = [] {};
  access.takeRequestedEvent = [](int&, std::vector<EventCommand>&) { return false; };
  access.restoreTalkDirection = [](int) {};
  access.refreshCharacter = [](Game_Character& character) { character.Refresh(1); };
  access.slideByPixels = [](Game_Character& character, int dx, int dy) {
    character.SlideByPixels(dx, dy);
  };
  access.setPartyShadowSetting = [](int, int) {};
  access.mapEventCommands = [](int, int) -> const std::vector<EventCommand>* { return nullptr; };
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

TextEntryAccess gTextEntryAccess = LeastTextEntryAccess();
