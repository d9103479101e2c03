// Save-data commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdSaveLoad(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdReadSaveData(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdWriteSaveData(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{220, CmdSaveLoad, CommandKind::kResult, 1, "save-data"},
    CommandRow{221, CmdReadSaveData, CommandKind::kResult, 1, "save-data"},
    CommandRow{222, CmdWriteSaveData, CommandKind::kResult, 1, "save-data"},
};

}  // namespace

std::span<const CommandRow> SaveDataCommandRows() { return kRows; }
