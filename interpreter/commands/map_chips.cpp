// Map chip, tileset and chip-attribute commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdChipAttribute(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdChangeTileset(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdMapChip(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{240, CmdChipAttribute, CommandKind::kResult, 1, "map-chip"},
    CommandRow{241, CmdChangeTileset, CommandKind::kResult, 1, "map-chip"},
    CommandRow{242, CmdMapChip, CommandKind::kResult, 1, "map-chip"},
};

}  // namespace

std::span<const CommandRow> MapChipCommandRows() { return kRows; }
