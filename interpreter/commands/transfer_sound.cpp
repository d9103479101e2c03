// Transfer, sound and speech commands: handlers not built yet stand in as placeholders.
#include <array>

#include "interpreter/commands/handlers.h"

bool CmdTransfer(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdSound(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }
bool CmdSynthSpeech(EventInterpreter& interpreter) { return CommandPlaceholder(interpreter); }

namespace {

constexpr std::array kRows = {
    CommandRow{130, CmdTransfer, CommandKind::kResult, 1, "transfer-sound"},
    CommandRow{140, CmdSound, CommandKind::kContinue, 1, "transfer-sound"},
    CommandRow{141, CmdSynthSpeech, CommandKind::kContinue, 1, "transfer-sound"},
};

}  // namespace

std::span<const CommandRow> TransferSoundCommandRows() { return kRows; }
