// Event-control commands: the wait; the handlers not built yet stand in as
// placeholders.
#include <array>

#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"

bool CmdEraseEvent(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdReturnToTitle(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdEndGame(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdFreezeScreen(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdResumeScreen(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
// Holds the interpreter for argument 1 frames (none when negative).
bool CmdWait(EventInterpreter& interpreter) {
  const std::int32_t frames = OperandValue(interpreter, interpreter.currentCommand->arguments[1]);
  interpreter.waitFrames = frames < 0 ? 0 : frames;
  return true;
}
bool CmdMoveRoute(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdWaitForMoves(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdMoveDuringEventsOn(EventInterpreter& interpreter) {
  return CommandPlaceholder(interpreter);
}
bool CmdMoveDuringEventsOff(EventInterpreter& interpreter) {
  return CommandPlaceholder(interpreter);
}
bool CmdRestartGame(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdStopMainEvent(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{173, CmdEraseEvent, CommandKind::kResult, 1, "event-control"},
    CommandRow{174, CmdReturnToTitle, CommandKind::kResult, 1, "event-control"},
    CommandRow{175, CmdEndGame, CommandKind::kEndsLoop, 1, "event-control"},
    CommandRow{177, CmdFreezeScreen, CommandKind::kResult, 1, "event-control"},
    CommandRow{178, CmdResumeScreen, CommandKind::kResult, 1, "event-control"},
    CommandRow{180, CmdWait, CommandKind::kResult, 2, "event-control"},
    CommandRow{201, CmdMoveRoute, CommandKind::kResult, 1, "event-control"},
    CommandRow{202, CmdWaitForMoves, CommandKind::kResult, 1, "event-control"},
    CommandRow{230, CmdMoveDuringEventsOn, CommandKind::kResult, 1, "event-control"},
    CommandRow{231, CmdMoveDuringEventsOff, CommandKind::kResult, 1, "event-control"},
    CommandRow{1001, CmdRestartGame, CommandKind::kContinue, 1, "event-control"},
    CommandRow{1002, CmdStopMainEvent, CommandKind::kEndsLoop, 1, "event-control"},
};

}  // namespace

std::span<const CommandRow> EventControlCommandRows() { return kRows; }
