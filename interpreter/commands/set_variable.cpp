// Set-variable commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdSetVariable(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdSetVariablePlus(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{121, CmdSetVariable, CommandKind::kContinue, 1, "set-variable"},
    CommandRow{124, CmdSetVariablePlus, CommandKind::kContinue, 1, "set-variable"},
};

}  // namespace

std::span<const CommandRow> SetVariableCommandRows() { return kRows; }
