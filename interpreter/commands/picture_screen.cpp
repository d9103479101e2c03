// Picture, screen-colour and transition commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdPicture(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdScreenColor(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdTransitionSetting(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdPrepareTransition(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdExecuteTransition(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{150, CmdPicture, CommandKind::kContinue, 1, "picture-screen"},
    CommandRow{151, CmdScreenColor, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{160, CmdTransitionSetting, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{161, CmdPrepareTransition, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{162, CmdExecuteTransition, CommandKind::kResult, 1, "picture-screen"},
};

}  // namespace

std::span<const CommandRow> PictureScreenCommandRows() { return kRows; }
