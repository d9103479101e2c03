/*
 * Builds the table of callbacks through which the event interpreter reaches the map's events, the
 * player and followers, their forced move routes, and the pages that events run. The same code
 * installs the services that map events use to check page conditions, run their parallel page
 * interpreters and read or assign variables. Events are looked up by character id through
 * FindEvent, and most callbacks do nothing or return null or -1 when no event has that id.
 * `gWorldAccess` gets its table during static initialization.
 */
#include "interpreter/map_world_access.h"

#include "data/map_data.h"
#include "interpreter/common_event_runners.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

namespace {

Game_Event* FindEvent(int id) {
  auto& events = gMapState.events;
  // The index from the map is only a hint. It is used only when it lies in range and the event
  // there has the same id; otherwise a linear scan finds the first event with that id.
  const std::int32_t index = gMapState.MapEventIndex(id);
  if (index >= 0 && static_cast<std::size_t>(index) < events.size() &&
      events[static_cast<std::size_t>(index)].characterId == id) {
    return &events[static_cast<std::size_t>(index)];
  }
  for (Game_Event& event : events) {
    if (event.characterId == id) return &event;
  }
  return nullptr;
}

Game_Character* PartyMember(int member) {
  // Member 0 is the player, and members 1 to n are the followers in order. Any other number gives
  // null.
  if (member == 0) return &gPlayer;
  if (member >= 1 && static_cast<std::size_t>(member) <= gPlayer.followers.size()) {
    return &gPlayer.followers[static_cast<std::size_t>(member - 1)];
  }
  return nullptr;
}

bool AnyForcedRoute() {
  if (gPlayer.forcedRoute) return true;
  for (const Game_Character& follower : gPlayer.followers) {
    if (follower.forcedRoute) return true;
  }
  for (const Game_Event& event : gMapState.events) {
    if (event.forcedRoute) return true;
  }
  return false;
}

void ClearForcedRoutes() {
  gPlayer.forcedRoute = 0;
  for (Game_Character& follower : gPlayer.followers) follower.forcedRoute = 0;
  for (Game_Event& event : gMapState.events) event.forcedRoute = 0;
}

bool TakeRequestedEvent(int& eventId, std::vector<EventCommand>& commands) {
  for (Game_Event& event : gMapState.events) {
    // Takes the first event, in map order, that has a start requested and whose `eraseTotal` is
    // -1. Other requested events wait for a later call.
    if (event.startRequested == 0 || event.eraseTotal != -1) continue;
    // An auto-run event keeps asking while its page stays active.
    if (event.triggerKind != kTriggerAutoRun) {
      event.ClearStartRequest();
      event.TurnToPlayerForTalk();
    }
    eventId = event.characterId;
    // The command list is copied, so the caller keeps its list even if the event changes page
    // later.
    commands = event.commands;
    return true;
  }
  return false;
}

void SetPartyShadowSetting(int member, int value) {
  if (member == 0) {
    // The value is narrowed to 16 bits.
    gGameSystem.HeroShadowNumber = static_cast<std::int16_t>(value);
    return;
  }
  const auto i = static_cast<std::size_t>(member - 1);
  // A member past the ally shadow list is ignored.
  if (member >= 1 && i < gGameSystem.AllyShadowNumbers.size()) {
    gGameSystem.AllyShadowNumbers[i] = value;
  }
}

// The page the interpreter runs: the event's own copy of its active page,
// so a copied event's interpreter runs the copy's list.
const std::vector<EventCommand>* PageCommands(int eventId, int page) {
  Game_Event* event = FindEvent(eventId);
  if (event == nullptr || page < 0) return nullptr;
  // Pages other than the selected one come from the map data, and an out-of-range page gives null.
  if (page == event->selectedPage) return &event->commands;
  if (static_cast<std::size_t>(page) >= event->mapEvent.pages.size()) return nullptr;
  return &event->mapEvent.pages[static_cast<std::size_t>(page)].commands;
}

void InitPageInterpreter(EventInterpreter& interpreter) {
  InitInterpreter(interpreter, false);
  interpreter.parallelFlag = 1;
}

void RunPageInterpreter(Game_Event& event) {
  // Always uses the first page interpreter, so the event must have at least one.
  EventInterpreter& interpreter = event.pageInterpreters.front();
  // Restarting the page whenever the interpreter is idle makes a parallel page run again from the
  // start after it ends.
  if (!IsInterpreterRunning(interpreter)) {
    StartInterpreter(interpreter,
                     CommandListRef::MapEventPage(event.characterId, event.selectedPage),
                     event.characterId, -1);
  }
  RunInterpreterFrame(interpreter);
}

}  // namespace

WorldAccess MapWorldAccess() {
  WorldAccess access{};
  access.findMapEvent = [](int id) -> Game_Character* { return FindEvent(id); };
  access.partyMember = PartyMember;
  access.forcedRouteRunning = [](const Game_Character& c) { return c.forcedRoute != 0; };
  access.anyForcedRouteRunning = AnyForcedRoute;
  access.clearForcedRoutes = ClearForcedRoutes;
  access.isScrolling = [] { return gMapState.IsScrolling(); };
  access.refreshEvents = [] { gMapState.RefreshEvents(); };
  access.takeRequestedEvent = TakeRequestedEvent;
  access.restoreTalkDirection = [](int id) {
    if (Game_Event* event = FindEvent(id)) event->RestoreTalkDirection();
  };
  access.refreshCharacter = [](Game_Character& character) { character.Refresh(1); };
  access.slideByPixels = [](Game_Character& character, int dx, int dy) {
    character.SlideByPixels(dx, dy);
  };
  access.setPartyShadowSetting = SetPartyShadowSetting;
  access.mapEventCommands = PageCommands;
  access.mapEventPageCount = [](int id) {
    const Game_Event* event = FindEvent(id);
    return event == nullptr ? -1 : static_cast<int>(event->mapEvent.pages.size());
  };
  access.activeCommands = [](int id) -> const std::vector<EventCommand>* {
    const Game_Event* event = FindEvent(id);
    if (event == nullptr || event->selectedPage < 0) return nullptr;
    return &event->commands;
  };
  access.requestStart = [](int id) {
    if (Game_Event* event = FindEvent(id)) (void)event->RequestStart();
  };
  access.startEraseFade = [](Game_Character& character, int frames) {
    // Only map events fade. Any other character passed in is ignored.
    if (auto* event = dynamic_cast<Game_Event*>(&character)) event->StartEraseFade(frames);
  };
  access.setForcedMoveRoute = [](Game_Character& character, const MoveRoute& route, bool) {
    // The boolean argument is not used.
    character.SetForcedMoveRoute(route);
  };
  return access;
}

void InstallMapEventServices() {
  MapEventServices services;
  services.pageConditionsHold = CheckEventPageConditions;
  services.mainInterpreterRunning = [] { return IsInterpreterRunning(gMainInterpreter); };
  services.initPageInterpreter = InitPageInterpreter;
  services.runPageInterpreter = RunPageInterpreter;
  services.readVariable = [](std::int32_t id) { return ReadVariable(gVariableStore, id); };
  // A route has no interpreter: the store is not traced.
  services.assignVariable = [](std::int32_t id, std::int32_t value) {
    // Assigns through the same store that `readVariable` reads.
    AssignVariable(gVariableStore, id, value);
  };
  SetMapEventServices(services);
}

// The interpreter reaches the map through these from the start; tests put
// in their own.
WorldAccess gWorldAccess = MapWorldAccess();
