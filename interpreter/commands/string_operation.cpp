// The string operation: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdStringOperation(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{122, CmdStringOperation, CommandKind::kResult, 1, "string"},
};

}  // namespace

std::span<const CommandRow> StringOperationCommandRows() { return kRows; }
