// Loops and labels: a loop and its loop end stand at one indent, the body one
// deeper; the interpreter keeps the indent and the remaining repetitions of
// every open loop on two stacks that are pushed and popped together. A jump
// to a label brings the stacks in line with the loops open at the label.
//
// Lists need not be balanced: no routine here reads or pops an empty stack,
// moves before the first command or past the last.
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "interpreter/commands/command_arguments.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/structure.h"
#include "interpreter/event_interpreter.h"
#include "presentation/text_compiler.h"

namespace {

constexpr std::int32_t kLoopCode = 170;
constexpr std::int32_t kCountedLoopCode = 179;
constexpr std::int32_t kCompiledCountedLoopCode = 179000;
constexpr std::int32_t kLoopEndCode = 498;
constexpr std::int32_t kCompiledLoopEndFirst = 498000;
constexpr std::int32_t kCompiledLoopEndLast = 498999;
constexpr std::int32_t kLabelCode = 212;

bool IsLoopEnd(std::int32_t code) {
  return code == kLoopEndCode || (code >= kCompiledLoopEndFirst && code <= kCompiledLoopEndLast);
}

void PushLoop(EventInterpreter& in, std::int32_t indent, std::int32_t counter) {
  in.loopIndents.push_back(indent);
  in.loopCounters.push_back(counter);
}

void PopLoop(EventInterpreter& in) {
  if (!in.loopIndents.empty()) in.loopIndents.pop_back();
  if (!in.loopCounters.empty()) in.loopCounters.pop_back();
}

// The innermost counter, 0 when the counter stack is empty.
std::int32_t InnermostCounter(const EventInterpreter& in) {
  return in.loopCounters.empty() ? 0 : in.loopCounters.back();
}

void CountOff(EventInterpreter& in) {
  if (in.loopCounters.empty()) return;
  std::int32_t& counter = in.loopCounters.back();
  if (counter > std::numeric_limits<std::int32_t>::min()) --counter;
}

// The nearest command before the current one at `indent`; -1 when none.
std::int32_t FindBackward(const EventInterpreter& in, std::int32_t indent) {
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || in.pc <= 0) return -1;
  std::int32_t k = in.pc;
  if (k > static_cast<std::int32_t>(list->size())) k = static_cast<std::int32_t>(list->size());
  while (--k >= 0) {
    if ((*list)[static_cast<std::size_t>(k)].indent == indent) return k;
  }
  return -1;
}

std::string CompileLabel(const EventInterpreter& in, std::string text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            std::move(text));
}

// The precompiled jump: [1, label index, m, then m pairs], a pair (-1, -1)
// popping and any other pair pushing (indent, counter). False when the data
// is missing or does not fit the list.
bool RunCompiledJump(EventInterpreter& in) {
  const auto& data = in.currentCommand->fastParameters;
  if (data.size() < 3 || data[0] != 1) return false;
  const std::vector<EventCommand>* list = ResolveCommands(in);
  const std::int32_t label = data[1];
  const std::int32_t pairs = data[2];
  if (list == nullptr || label < 0 || label >= static_cast<std::int32_t>(list->size()) ||
      pairs < 0 || data.size() < 3 + 2 * static_cast<std::size_t>(pairs)) {
    return false;
  }
  for (std::size_t p = 0; p < static_cast<std::size_t>(pairs); ++p) {
    const std::int32_t indent = data[3 + 2 * p];
    const std::int32_t counter = data[4 + 2 * p];
    if (indent == -1 && counter == -1) {
      PopLoop(in);
    } else {
      PushLoop(in, indent, counter);
    }
  }
  in.pc = label;
  return true;
}

}  // namespace

void JumpToLoopStart(EventInterpreter& in) {
  if (in.loopIndents.empty()) return;
  const std::int32_t start = FindBackward(in, in.loopIndents.back());
  if (start < 0) return;
  CountOff(in);
  in.pc = start;
}

void BreakOutOfLoop(EventInterpreter& in) {
  if (in.loopIndents.empty()) return;
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || in.pc < 0) return;
  const std::int32_t indent = in.loopIndents.back();
  const auto last = static_cast<std::int32_t>(list->size()) - 1;
  for (std::int32_t k = in.pc + 1; k < last; ++k) {
    const EventCommand& command = (*list)[static_cast<std::size_t>(k)];
    if (IsLoopEnd(command.Code()) && command.indent == indent) {
      in.pc = k;
      PopLoop(in);
      return;
    }
  }
}

bool CmdLoop(EventInterpreter& in) {
  PushLoop(in, in.currentCommand->indent, kEndlessLoopCounter);
  return true;
}

bool CmdCountedLoop(EventInterpreter& in) {
  const std::int32_t count = OperandValue(in, ArgumentAt(*in.currentCommand, 1));
  // A count of -2147483648 cannot go one lower; it runs no pass either way.
  const std::int32_t left = count == std::numeric_limits<std::int32_t>::min() ? count : count - 1;
  PushLoop(in, in.currentCommand->indent, left);
  if (count < 1) BreakOutOfLoop(in);
  return true;
}

bool CmdBreakLoop(EventInterpreter& in) {
  BreakOutOfLoop(in);
  return true;
}

bool CmdContinueLoop(EventInterpreter& in) {
  if (in.loopIndents.empty()) return true;
  if (!in.loopCounters.empty() && in.loopCounters.back() <= 0) {
    BreakOutOfLoop(in);
  } else {
    JumpToLoopStart(in);
  }
  return true;
}

bool CmdLoopEnd(EventInterpreter& in) {
  if (in.loopIndents.empty()) return true;
  if (InnermostCounter(in) <= 0) {
    PopLoop(in);
    return true;
  }
  const std::int32_t start = FindBackward(in, in.currentCommand->indent);
  if (start < 0) return true;
  CountOff(in);
  in.pc = start;
  return true;
}

bool CmdAbortEvent(EventInterpreter& in) {
  EndInterpreterRun(in);
  return true;
}

std::int32_t WalkToLabel(const std::vector<EventCommand>& list, std::int32_t from,
                         const std::function<bool(const EventCommand&)>& matches,
                         std::vector<LabelLoopStep>& steps) {
  enum class Walk { kBefore, kLabelBehind, kAfter };
  Walk walk = Walk::kBefore;
  // The loops open at each point: indent and counter of their push.
  std::vector<LabelLoopStep> open;
  std::deque<LabelLoopStep> found;
  std::int32_t label = -1;
  const LabelLoopStep pop{};
  const auto size = static_cast<std::int32_t>(list.size());
  for (std::int32_t k = 0; k < size; ++k) {
    if (k == from) {
      if (walk == Walk::kLabelBehind) break;
      walk = Walk::kAfter;
      continue;
    }
    const EventCommand& command = list[static_cast<std::size_t>(k)];
    const std::int32_t code = command.Code();
    if (code == kLoopCode || code == kCountedLoopCode || code == kCompiledCountedLoopCode) {
      const LabelLoopStep push{true, command.indent, code == kLoopCode ? kEndlessLoopCounter : 0};
      open.push_back(push);
      if (walk == Walk::kLabelBehind) found.push_front(pop);
      if (walk == Walk::kAfter) found.push_back(push);
    } else if (code == kLoopEndCode || code == kCompiledLoopEndFirst ||
               code == kCompiledLoopEndFirst + 1) {
      if (walk == Walk::kLabelBehind && !open.empty()) found.push_front(open.back());
      if (walk == Walk::kAfter) found.push_back(pop);
      if (!open.empty()) open.pop_back();
    } else if (code == kLabelCode && walk != Walk::kLabelBehind && matches(command)) {
      label = k;
      if (walk == Walk::kAfter) break;
      walk = Walk::kLabelBehind;
    }
  }
  steps.assign(found.begin(), found.end());
  return label;
}

bool CmdJumpToLabel(EventInterpreter& in) {
  if (RunCompiledJump(in)) return true;
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr) return true;
  const std::string name = CompileLabel(in, TextAt(*in.currentCommand, 0));
  std::vector<LabelLoopStep> steps;
  const std::int32_t label = WalkToLabel(
      *list, in.pc,
      [&](const EventCommand& command) { return CompileLabel(in, TextAt(command, 0)) == name; },
      steps);
  if (label < 0) return true;
  for (const LabelLoopStep& step : steps) {
    if (step.push) {
      PushLoop(in, step.indent, step.counter);
    } else {
      PopLoop(in);
    }
  }
  in.pc = label;
  return true;
}
