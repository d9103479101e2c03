// Message, choice and debug-text commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdMessage(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdChoices(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdCloseChoices(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdCloseMessage(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdDebugText(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdClearDebugText(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{101, CmdMessage, CommandKind::kResult, 1, "message"},
    CommandRow{102, CmdChoices, CommandKind::kResult, 1, "message"},
    CommandRow{104, CmdCloseChoices, CommandKind::kResult, 1, "message"},
    CommandRow{105, CmdCloseMessage, CommandKind::kResult, 1, "message"},
    CommandRow{106, CmdDebugText, CommandKind::kContinue, 1, "message"},
    CommandRow{107, CmdClearDebugText, CommandKind::kContinue, 1, "message"},
};

}  // namespace

std::span<const CommandRow> MessageCommandRows() { return kRows; }
