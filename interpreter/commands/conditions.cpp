// Conditions, branches, loops and labels: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdNumberCondition(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdStringCondition(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdLoop(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdBreakLoop(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdAbortEvent(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdContinueLoop(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdCountedLoop(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdJumpToLabel(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdBranchCase(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdBranchElse(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdLoopEnd(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdBranchEnd(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{111, CmdNumberCondition, CommandKind::kContinue, 1, "conditions"},
    CommandRow{112, CmdStringCondition, CommandKind::kContinue, 1, "conditions"},
    CommandRow{170, CmdLoop, CommandKind::kContinue, 1, "conditions"},
    CommandRow{171, CmdBreakLoop, CommandKind::kContinue, 1, "conditions"},
    CommandRow{172, CmdAbortEvent, CommandKind::kResult, 1, "conditions"},
    CommandRow{176, CmdContinueLoop, CommandKind::kContinue, 1, "conditions"},
    CommandRow{179, CmdCountedLoop, CommandKind::kContinue, 1, "conditions"},
    CommandRow{213, CmdJumpToLabel, CommandKind::kContinue, 1, "conditions"},
    CommandRow{401, CmdBranchCase, CommandKind::kContinue, 1, "conditions"},
    CommandRow{420, CmdBranchCase, CommandKind::kContinue, 1, "conditions"},
    CommandRow{402, CmdBranchElse, CommandKind::kContinue, 1, "conditions"},
    CommandRow{421, CmdBranchElse, CommandKind::kContinue, 1, "conditions"},
    CommandRow{498, CmdLoopEnd, CommandKind::kContinue, 1, "conditions"},
    CommandRow{499, CmdBranchEnd, CommandKind::kContinue, 1, "conditions"},
};

}  // namespace

std::span<const CommandRow> ConditionCommandRows() { return kRows; }
