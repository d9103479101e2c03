// Event-control commands: a map event's temporary erase, back to the title,
// ending the game, freezing the picture, waits, move routes, the map moving
// during events, restarting the program and stopping the main event.
#include <algorithm>
#include <array>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/move_route_binding.h"
#include "interpreter/shell_services.h"
#include "interpreter/world_access.h"
#include "platform/drawing/draw_state.h"
#include "presentation/game_system_state.h"
#include "world/game_character.h"
#include "world/map_state.h"
#include "world/move_route_runner.h"

namespace {

// How the game went back to the title: by the return-to-title command.
constexpr int kTitleByCommand = 2;
// From this data version a route's operands are read for the moved character.
constexpr std::int32_t kRouteOperandsVersion = 230;

// Argument i, 0 when the command stores fewer.
std::int32_t Arg(const EventCommand& command, std::size_t i) {
  return i < command.arguments.size() ? command.arguments[i] : 0;
}

}  // namespace

// Always false: the interpreter goes on in the next frame, with the next
// command, a new event, or (after the report) past this command.
bool CmdEraseEvent(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t target = Arg(command, 1);
  // The fade length is read only where a fade starts: an operand that cannot
  // be read reports nothing when no event is erased.
  const std::int32_t fadeOperand = Arg(command, 2);
  const auto frames = [&in, fadeOperand] { return std::max(0, OperandValue(in, fadeOperand)); };
  if (target >= 0) {
    const std::int32_t id = OperandValue(in, target);
    if (gWorldAccess.findMapEvent(id) != nullptr) {
      const int fade = frames();
      // Looked up again: the length's report may wait while the map reloads.
      Game_Character* event = gWorldAccess.findMapEvent(id);
      if (event != nullptr) gWorldAccess.startEraseFade(*event, fade);
    }
    ++in.pc;
    return false;
  }
  if (in.mapEventId < 0) {
    ReportError(
        TranslateTextUtf8(u"【エラー】イベントの一時消去：コモンイベントを一時消去することは"
                          u"できません。"),
        ProcessingLocationText(), "", true);
    // Staying on the command would show the report again every frame.
    ++in.pc;
    return false;
  }
  // The event's map was left: its commands end there.
  if (in.startMap != gMapState.mapId) {
    EndInterpreterRun(in);
    return false;
  }
  const int fade = frames();
  Game_Character* event = gWorldAccess.findMapEvent(in.mapEventId);
  if (event != nullptr) gWorldAccess.startEraseFade(*event, fade);
  EndInterpreterRun(in);
  if (in.mainFlag != 0 && in.callDepth == 0) PickNextEvent(in);
  return false;
}

bool CmdReturnToTitle(EventInterpreter& in) {
  gSceneNumber = 0;
  gTitleReturnKind = kTitleByCommand;
  EndInterpreterRun(in);
  return true;
}

// The frame loop ends the program in its orderly way once the scene number
// is -1; the command loop stops at once.
bool CmdEndGame(EventInterpreter& in) {
  gSceneNumber = -1;
  EndInterpreterRun(in);
  return true;
}

bool CmdFreezeScreen(EventInterpreter& /*in*/) {
  gScreenLive = 0;
  (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, gAppState.frozenScreen);
  return true;
}

bool CmdResumeScreen(EventInterpreter& /*in*/) {
  gScreenLive = 1;
  return true;
}

// Holds the interpreter for argument 1 frames (none when negative).
bool CmdWait(EventInterpreter& in) {
  const std::int32_t frames = OperandValue(in, in.currentCommand->arguments[1]);
  in.waitFrames = frames < 0 ? 0 : frames;
  return true;
}

bool CmdMoveRoute(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t who = Arg(command, 1);
  Game_Character* character = ResolveCharacterOperand(in, who);
  if (character == nullptr) return true;
  // A map event selects its page again first, keeping its page copy.
  if (character->characterId >= 0) gWorldAccess.refreshCharacter(*character);
  MoveRoute route = command.route.has_value() ? *command.route : MoveRoute{};
  if ((route.routeFlags & kRouteWaitsForEnd) != 0) in.awaitedCharacter = who;
  const bool resolve = gBasicInfo.values[kValueDataVersion] >= kRouteOperandsVersion;
  if (resolve) {
    // The route's operands are read as the moved character's event would.
    Game_Character* bound = nullptr;
    route = SetCharacterMoveRoute(in, who, route, bound);
  }
  gWorldAccess.setForcedMoveRoute(*character, route, resolve);
  if (gGameSystem.RouteRunsWhileMoving != 0) RunMoveRoute(*character);
  return true;
}

bool CmdWaitForMoves(EventInterpreter& in) {
  in.waitMoves = 1;
  return true;
}

bool CmdMoveDuringEventsOn(EventInterpreter& /*in*/) {
  gMoveDuringEvents = 1;
  return true;
}

bool CmdMoveDuringEventsOff(EventInterpreter& /*in*/) {
  gMoveDuringEvents = 0;
  return true;
}

// The shell starts the program again; without a shell the command does
// nothing.
bool CmdRestartGame(EventInterpreter& /*in*/) {
  const InterpreterShellServices& services = InstalledInterpreterShellServices();
  if (services.restartGame == nullptr) return true;
  services.restartGame();
  return true;
}

// The main interpreter drops its run at its next frame; idle, nothing changes.
bool CmdStopMainEvent(EventInterpreter& /*in*/) {
  if (IsInterpreterRunning(gMainInterpreter)) gResetRequest = 1;
  return true;
}

namespace {

constexpr std::array kRows = {
    CommandRow{173, CmdEraseEvent, CommandKind::kResult, 2, "event-control"},
    CommandRow{174, CmdReturnToTitle, CommandKind::kResult, 1, "event-control"},
    CommandRow{175, CmdEndGame, CommandKind::kEndsLoop, 1, "event-control"},
    CommandRow{177, CmdFreezeScreen, CommandKind::kResult, 1, "event-control"},
    CommandRow{178, CmdResumeScreen, CommandKind::kResult, 1, "event-control"},
    CommandRow{180, CmdWait, CommandKind::kResult, 2, "event-control"},
    CommandRow{201, CmdMoveRoute, CommandKind::kResult, 2, "event-control"},
    CommandRow{202, CmdWaitForMoves, CommandKind::kResult, 1, "event-control"},
    CommandRow{230, CmdMoveDuringEventsOn, CommandKind::kResult, 1, "event-control"},
    CommandRow{231, CmdMoveDuringEventsOff, CommandKind::kResult, 1, "event-control"},
    CommandRow{1001, CmdRestartGame, CommandKind::kContinue, 1, "event-control"},
    CommandRow{1002, CmdStopMainEvent, CommandKind::kEndsLoop, 1, "event-control"},
};

}  // namespace

std::span<const CommandRow> EventControlCommandRows() { return kRows; }
