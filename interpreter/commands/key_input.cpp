// Key input commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"

bool CmdKeyInput(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdAutoKeyInput(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdKeyInputPermission(EventInterpreter& interpreter) {
  return CommandPlaceholder(interpreter);
}

void ReadKeyInputState(EventInterpreter& interpreter) { interpreter.keyWait = 0; }

namespace {

constexpr std::array kRows = {
    CommandRow{123, CmdKeyInput, CommandKind::kResult, 1, "key-input"},
    CommandRow{125, CmdAutoKeyInput, CommandKind::kContinue, 1, "key-input"},
    CommandRow{126, CmdKeyInputPermission, CommandKind::kContinue, 1, "key-input"},
};

}  // namespace

std::span<const CommandRow> KeyInputCommandRows() { return kRows; }
