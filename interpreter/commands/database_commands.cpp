// Database commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdDbOperation(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdDbCsv(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdDbInsertRemove(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{250, CmdDbOperation, CommandKind::kContinue, 1, "database"},
    CommandRow{251, CmdDbCsv, CommandKind::kContinue, 1, "database"},
    CommandRow{252, CmdDbInsertRemove, CommandKind::kContinue, 1, "database"},
};

}  // namespace

std::span<const CommandRow> DatabaseCommandRows() { return kRows; }
