// Party, sway, scroll and effect commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdParty(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdScreenSway(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdScrollScreen(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdEffect(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{270, CmdParty, CommandKind::kResult, 1, "party-effect"},
    CommandRow{280, CmdScreenSway, CommandKind::kResult, 1, "party-effect"},
    CommandRow{281, CmdScrollScreen, CommandKind::kResult, 1, "party-effect"},
    CommandRow{290, CmdEffect, CommandKind::kResult, 1, "party-effect"},
};

}  // namespace

std::span<const CommandRow> PartyEffectCommandRows() { return kRows; }
