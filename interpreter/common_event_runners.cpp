// Start conditions and the parallel common-event runners.
#include "interpreter/common_event_runners.h"

#include "common/int_range.h"
#include "data/common_events.h"
#include "data/event_page.h"
#include "interpreter/commands/structure.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/variable_store.h"
#include "world/map_state.h"

namespace {

// base + owner * step + id mod step, wrapping like the ids themselves.
std::int32_t Rebased(std::int32_t base, std::int32_t owner, std::int32_t step, std::int32_t id) {
  // Sums in 64 bits, then wraps through uint32. For example, base 1000, owner 3, step 10 and id 27
  // give 1000 + 30 + 7 = 1037; a negative id keeps a negative remainder.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(base + std::int64_t{owner} * step + std::int64_t{id % step}));
}

// Null for an id below 0 or past the list, so the accessors below read a missing event as trigger
// 0, no commands and a condition that fails.
const CommonEvent* RunnerEvent(const CommonEventRunner& runner) {
  if (runner.commonEventId < 0 ||
      static_cast<std::size_t>(runner.commonEventId) >= gCommonEvents.size()) {
    return nullptr;
  }
  return &gCommonEvents[static_cast<std::size_t>(runner.commonEventId)];
}

}  // namespace

bool TestCommonEventCondition(const CommonEvent& event) {
  std::int32_t id = event.conditionVariable;
  // Ids in the relative self range are moved onto this event's own slots before the read.
  if (InRangeFirstCount(id, kRelativeCommonSelfFirst, kRelativeCommonSelfCount)) {
    id = Rebased(kCommonSelfFirst, event.id, kCommonSelfSlots, id);
  }
  const std::int32_t variable = ReadVariable(gVariableStore, id);
  // The trigger's high nibble picks the comparison kind; its low nibble is the run kind that
  // GetCommonEventTrigger returns.
  return NumberHolds(event.trigger >> 4, variable, event.compareValue);
}

bool CheckCommonEventCondition(const CommonEventRunner& runner) {
  const CommonEvent* event = RunnerEvent(runner);
  return event != nullptr && TestCommonEventCondition(*event);
}

int GetCommonEventTrigger(const CommonEventRunner& runner) {
  const CommonEvent* event = RunnerEvent(runner);
  return event == nullptr ? 0 : event->trigger & 0x0F;
}

const std::vector<EventCommand>* GetCommonEventCommands(const CommonEventRunner& runner) {
  const CommonEvent* event = RunnerEvent(runner);
  return event == nullptr ? nullptr : &event->commands;
}

void UpdateCommonEventRunner(CommonEventRunner& runner) {
  const int kind = GetCommonEventTrigger(runner);
  const bool runs =
      kind == kCommonEventParallelAlways ||
      (kind == kCommonEventParallelWhileCondition && CheckCommonEventCondition(runner));
  // Whenever the event does not run this frame, any interpreter is dropped, so it starts again
  // from a fresh one later.
  if (!runs) {
    // Stopped mid-run: its waits and children end with it.
    runner.interpreter.reset();
    return;
  }
  // An existing interpreter is kept, so a run in progress goes on instead of restarting every
  // frame.
  if (runner.interpreter) return;
  runner.interpreter = std::make_unique<EventInterpreter>();
  InitInterpreter(*runner.interpreter, false);
  runner.interpreter->parallelFlag = 1;
}

void UpdateCommonEventRunners(std::vector<CommonEventRunner>& runners) {
  for (CommonEventRunner& runner : runners) UpdateCommonEventRunner(runner);
}

void StepCommonEventRunner(CommonEventRunner& runner) {
  if (!runner.interpreter) return;
  EventInterpreter& in = *runner.interpreter;
  // A finished run starts the list again from its start, so a parallel event repeats; starting it
  // before the frame call lets that same frame execute it.
  if (!IsInterpreterRunning(in)) {
    StartInterpreter(in, CommandListRef::Common(runner.commonEventId), -1, runner.commonEventId);
  }
  RunInterpreterFrame(in);
}

bool CheckEventPageConditions(const EventPageCondition& condition, std::int32_t mapEventId) {
  for (int i = 0; i < kEventPageConditionCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::uint8_t compare = condition.compareBytes[k];
    // A slot with bit 0 clear ends the check as passed, and no slot after it is looked at.
    if ((compare & 1) == 0) return true;
    std::int32_t variable = condition.variables[k];
    // Event-relative ids are rebased with a step of 10, keeping their last digit as the slot
    // within this event's block.
    if (InRangeFirstEnd(variable, kMapSelfFirst, kRelativeMapSelfFirst + kRelativeMapSelfCount)) {
      variable = Rebased(kMapSelfFirst, mapEventId, 10, variable);
    } else if (InRangeFirstCount(variable, kRelativePropertyFirst, kRelativePropertyCount)) {
      variable = Rebased(kMapEventPropertyFirst, mapEventId, 10, variable);
    }
    std::int32_t value = condition.values[k];
    if (InRangeFirstCount(value, kRelativeMapSelfFirst, kRelativeMapSelfCount)) {
      value = Rebased(kMapSelfFirst, mapEventId, 10, value);
    } else if (InRangeFirstCount(value, kRelativePropertyFirst, kRelativePropertyCount)) {
      value = Rebased(kMapEventPropertyFirst, mapEventId, 10, value);
    }
    const std::int32_t left = ReadVariable(gVariableStore, variable);
    const std::int32_t right = ReadVariable(gVariableStore, value);
    // The first comparison that fails makes the whole page condition fail.
    if (!NumberHolds(compare >> 4, left, right)) return false;
  }
  return true;
}
