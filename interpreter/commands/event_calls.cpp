// Event calls: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdCallEvent(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdReserveEvent(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdCallEventByName(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{210, CmdCallEvent, CommandKind::kResult, 1, "event-call"},
    CommandRow{211, CmdReserveEvent, CommandKind::kResult, 1, "event-call"},
    CommandRow{300, CmdCallEventByName, CommandKind::kResult, 1, "event-call"},
};

}  // namespace

std::span<const CommandRow> EventCallCommandRows() { return kRows; }
