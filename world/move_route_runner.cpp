/*
 * Runs a character's move route. Each call goes on from the route's position: setting commands run
 * one after another, and one movement or facing command ends the call. Commands are sorted into
 * three kinds by their code. Relative variable ids in the arguments are bound to the character's
 * own ids, and most arguments are then read as variable ids through the installed services. At the
 * route's end a repeating route starts over, and a forced route hands back the page route it put
 * aside; SetForcedMoveRoute puts that route aside and runs the new one at once.
 */
#include "world/move_route_runner.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "common/variable_ids.h"
#include "data/database.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "world/game_event.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// Numpad directions: index 0 to 7 for the movement codes, and the same order offset by 8 for the
// facing codes 8 to 15.
constexpr int kDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};

// With no reader installed, every variable reads as 0.
std::int32_t Read(std::int32_t id) {
  const MapEventServices& services = InstalledMapEventServices();
  return services.readVariable != nullptr ? services.readVariable(id) : 0;
}

void Assign(std::int32_t id, std::int32_t value) {
  const MapEventServices& services = InstalledMapEventServices();
  if (services.assignVariable != nullptr) services.assignVariable(id, value);
}

// A missing argument reads as 0.
std::int32_t Argument(const MoveCommand& command, std::size_t i) {
  return i < command.arguments.size() ? command.arguments[i] : 0;
}

void RestingPattern(Game_Character& c, int p) {
  c.restingPattern = static_cast<std::int16_t>(p);
  // From data version 306 on, the shown pattern also changes at once; older data changes only the
  // resting pattern.
  if (DataVersion() >= 306) c.pattern = static_cast<std::int16_t>(p);
}

void RunMovement(Game_Character& c, const MoveCommand& command) {
  const int code = command.code;
  if (code <= 7) {
    c.StepInDirection(kDirections[code], true);
    return;
  }
  switch (code) {
    case 16:
      c.StepRandom();
      break;
    case 17:
      c.StepTowardPlayer();
      break;
    case 18:
      c.StepAwayFromPlayer();
      break;
    case 19:
      c.StepForward();
      break;
    case 20:
      c.StepBackward();
      break;
    case 21:
      c.Jump(Read(Argument(command, 0)), Read(Argument(command, 1)));
      break;
    case 53:
      c.StepTowardTarget(true, Read(Argument(command, 0)), 0);
      break;
    case 54:
      c.StepTowardTarget(false, Read(Argument(command, 0)), Read(Argument(command, 1)));
      break;
    default:
      break;
  }
}

void RunFacing(Game_Character& c, int code) {
  if (code >= 8 && code <= 15) {
    c.FaceDirection(kDirections[code - 8]);
    return;
  }
  switch (code) {
    case 22:
      c.TurnRight();
      break;
    case 23:
      c.TurnLeft();
      break;
    case 24:
      c.TurnRandomly();
      break;
    case 25:
      c.FaceRandom();
      break;
    case 26:
      c.FaceTowardPlayer();
      break;
    case 27:
      c.FaceAwayFromPlayer();
      break;
    default:
      break;
  }
}

// Codes 28 and 55 write a variable, by assignment and by addition. They raise refreshEvents, so
// pages are chosen again at the next map update. Codes 29 to 31 take the raw argument, cut to 16
// bits, rather than a variable's value.
void RunSetting(Game_Character& c, const MoveCommand& command) {
  const auto a0 = [&] { return Argument(command, 0); };
  const auto small = [&] { return static_cast<std::int16_t>(a0()); };
  switch (command.code) {
    case 28:
      Assign(a0(), Read(Argument(command, 1)));
      gMapState.refreshEvents = 1;
      break;
    case 55:
      Assign(a0(), WrapToInt32(std::int64_t{Read(a0())} + Read(Argument(command, 1))));
      gMapState.refreshEvents = 1;
      break;
    case 29:
      c.moveSpeed = small();
      break;
    case 30:
      c.moveFrequency = small();
      break;
    case 31:
      c.animationSpeed = small();
      break;
    case 32:
    case 33:
      c.stepAnimation = command.code == 32 ? 1 : 0;
      break;
    case 34:
    case 35:
      c.moveAnimation = command.code == 34 ? 1 : 0;
      break;
    case 36:
    case 37:
      c.directionFixed = command.code == 36 ? 1 : 0;
      break;
    case 38:
    case 39:
      c.through = command.code == 38 ? 1 : 0;
      break;
    case 40:
    case 41:
      c.aboveAll = command.code == 40 ? 1 : 0;
      break;
    case 44:
      c.SetGraphic(gSystemDatabase.ReadDatabaseString(8, Read(a0()), 0));
      break;
    case 45:
      // A variable outside 0..255 is clamped, so 300 gives an opacity of 255.
      c.opacity = static_cast<std::int16_t>(std::clamp(Read(a0()), 0, 255));
      break;
    case 46:
      PlaySound(kSoundSe, Read(a0()), 1, 0, -1);
      break;
    case 47:
      c.routeWait = Read(a0());
      break;
    case 48:
    case 49:
      c.stepSize = command.code == 48 ? 1 : 2;
      break;
    case 50:
    case 51:
    case 52:
      // Codes 50 to 52 set resting patterns 0 to 2, and codes 56 and 57 set patterns 3 and 4.
      RestingPattern(c, command.code - 50);
      break;
    case 56:
    case 57:
      RestingPattern(c, command.code - 53);
      break;
    case 58:
      c.heightOffset = Read(a0());
      break;
    default:
      break;
  }
}

// The one loop of both route runners; `event` is set for a map event's own
// movement, whose steps test the event-touch start.
void RunRoute(Game_Character& c, Game_Event* event) {
  // A map event always waits for its jump or move to finish. Other characters wait only while
  // RouteRunsWhileMoving is 0.
  const bool waitsForMotion = event != nullptr || gGameSystem.RouteRunsWhileMoving == 0;
  if (waitsForMotion && (c.IsJumping() || c.UpdateMovingFlag())) return;
  // Only a setting command goes round the loop again. A call thus runs any number of settings and
  // at most one movement or facing command. A pending wait of 1 or more stops everything.
  while (c.routeWait < 1) {
    const auto count = static_cast<std::int64_t>(c.route.commands.size());
    const std::int64_t position = c.routePosition;
    // A position past the list (or wrapped below 0 on a very long route)
    // counts as its end, never as a command.
    if (position < 0 || position >= count) {
      // A repeating route goes back to its first command but runs nothing in this call.
      if ((c.route.routeFlags & kRouteRepeats) != 0) {
        c.routePosition = 0;
        return;
      }
      if (c.forcedRoute) {
        c.forcedRoute = 0;
        // The page route comes back with its position. The saved copy is emptied so that the next
        // SetForcedMoveRoute saves afresh.
        c.route = c.pageRoute;
        c.routePosition = c.pageRoutePosition;
        c.pageRoute.commands.clear();
      }
      c.moveCounter = 0;
      return;
    }
    // Bound on a copy each time, so the stored route keeps its relative ids.
    MoveCommand command = c.route.commands[static_cast<std::size_t>(position)];
    BindMoveCommand(c, command);
    const std::uint8_t skips = c.route.routeFlags & kRouteSkipsBlockedMoves;
    switch (KindOfMoveCommand(command.code)) {
      case MoveCommandKind::kMovement:
        if (event != nullptr) event->SetTouchSteps(true);
        RunMovement(c, command);
        if (event != nullptr) event->SetTouchSteps(false);
        // Without the skip flag, a step that did not start leaves the position in place. The same
        // command is then tried again on the next call.
        if (skips != 0 || c.UpdateMovingFlag() || c.IsJumping()) ++c.routePosition;
        return;
      case MoveCommandKind::kFacing:
        RunFacing(c, command.code);
        ++c.routePosition;
        return;
      case MoveCommandKind::kSetting:
        RunSetting(c, command);
        ++c.routePosition;
        break;
    }
  }
}

}  // namespace

MoveCommandKind KindOfMoveCommand(int code) {
  // Movement covers codes up to 7, 16 to 21, 53 and 54. Facing covers the rest up to 15, plus 22
  // to 27. Every other code counts as a setting: one that RunSetting does not know does nothing
  // and is passed over within the same call.
  if (code <= 7 || (code >= 16 && code <= 21) || code == 53 || code == 54) {
    return MoveCommandKind::kMovement;
  }
  if (code <= 15 || (code >= 22 && code <= 27)) return MoveCommandKind::kFacing;
  return MoveCommandKind::kSetting;
}

void BindMoveCommand(const Game_Character& c, MoveCommand& command) {
  // The player and the followers have ids at or below kPlayerCharacterId.
  const bool partyMember = c.characterId <= kPlayerCharacterId;
  for (std::int32_t& id : command.arguments) {
    if (InRangeFirstCount(id, kRelativeMapSelfFirst, kRelativeMapSelfCount)) {
      if (partyMember) {
        ReportError(TranslateTextUtf8(
                        u"[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。"),
                    ProcessingLocationText(), "", true);
        id = 0;
      } else {
        // For event 5, a relative self id ending in 3 becomes kMapSelfFirst + 53.
        id = id % 10 + c.characterId * 10 + kMapSelfFirst;
      }
    } else if (InRangeFirstCount(id, kRelativePropertyFirst, kRelativePropertyCount)) {
      // The player and the followers read their own party-member values.
      id = partyMember ? kPartyPropertyFirst + (kPlayerCharacterId - c.characterId) * 10 + id % 10
                       : id % 10 + c.characterId * 10 + kMapEventPropertyFirst;
    } else if (InRangeFirstCount(id, kRelativeCommonSelfFirst, kRelativeCommonSelfCount)) {
      ReportError(TranslateTextUtf8(u"[動作指定]ではコモンセルフ変数を利用できません。"),
                  ProcessingLocationText(), "", true);
      id = 0;
    }
  }
}

void RunMoveRoute(Game_Character& character) { RunRoute(character, nullptr); }

void RunEventMoveRoute(Game_Event& event) { RunRoute(event, &event); }

void Game_Character::SetForcedMoveRoute(const MoveRoute& newRoute) {
  // The page route is put aside only when none is saved. A forced route that replaces another
  // forced route keeps the first page route for the return.
  if (pageRoute.commands.empty()) {
    pageRoute = route;
    pageRoutePosition = routePosition;
  }
  route = newRoute;
  forcedRoute = 1;
  routePosition = 0;
  savedDirection = 0;
  routeWait = 0;
  // Runs at once, so the new route's first commands take effect in this call.
  RunMoveRoute(*this);
}
