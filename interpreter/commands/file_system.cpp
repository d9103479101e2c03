// File, URL and system commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdOpenUrl(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdFileOperation(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdSystemCommand(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{260, CmdOpenUrl, CommandKind::kResult, 1, "file-system"},
    CommandRow{1000, CmdFileOperation, CommandKind::kContinue, 1, "file-system"},
    CommandRow{10001, CmdSystemCommand, CommandKind::kResult, 1, "file-system"},
};

}  // namespace

std::span<const CommandRow> FileSystemCommandRows() { return kRows; }
