// The command loop: runs commands one after another until one has to wait,
// hands control back, or the frame's step budget is spent.
#include "common/app_state.h"
#include "interpreter/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"

namespace {

// Codes that do nothing by design: none, comments, labels.
bool IsSilentCode(std::int32_t code) { return code == 0 || code == 103 || code == 212; }

}  // namespace

bool ExecuteCommands(EventInterpreter& in) {
  --in.pc;
  if (gCommandStepCount >= kCommandStepLimit) return true;
  for (;;) {
    if (gStopInterpreters != 0 || gSceneNumber <= 0) return true;
    ++in.pc;
    gRunningLine = in.pc;
    // Looked up again each time: a command may have changed the lists.
    const std::vector<EventCommand>* list = ResolveCommands(in);
    if (list == nullptr || in.pc < 0 || static_cast<std::size_t>(in.pc) >= list->size()) {
      // A list without its end command ends where it ends.
      EndInterpreterRun(in);
      return true;
    }
    const EventCommand& command = (*list)[static_cast<std::size_t>(in.pc)];
    in.currentCommand = &command;
    std::int32_t code = command.Code();
    if (code >= kFirstFastCode && code <= kLastFastCode) {
      // Compiled common-event commands run inline, one step each like any
      // other; one that cannot runs its slow handler.
      if (RunFastCommand(in, command) == FastResult::kDone) {
        if (++gCommandStepCount >= kCommandStepLimit) return true;
        continue;
      }
      code = SlowCode(code);
    }
    const CommandRow* row = FindCommand(code);
    if (row == nullptr) {
      if (!IsSilentCode(code)) LogCommandOnce(code, "unknown code");
    } else if (command.arguments.size() < row->leastArguments) {
      LogCommandOnce(code, "too few arguments");
    } else if (row->kind == CommandKind::kResult) {
      return row->handler(in);
    } else if (row->kind == CommandKind::kEndsLoop) {
      (void)row->handler(in);
      return true;
    } else {
      (void)row->handler(in);
    }
    if (++gCommandStepCount >= kCommandStepLimit) return true;
  }
}
