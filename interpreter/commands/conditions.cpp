// Conditions and branches: the number and string conditions write the branch
// marker of their indent, the case commands run their body when the marker
// holds their number, the branch end closes the branch. Compiled common
// events carry jump targets and resolved cells; the handlers take them when
// they are there and give the same results without them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/coded_text.h"
#include "interpreter/commands/command_arguments.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/structure.h"
#include "interpreter/event_interpreter.h"
#include "presentation/text_compiler.h"

namespace {

// Layout of the data a compiled number condition carries.
constexpr std::size_t kCompiledCount = 1;
constexpr std::size_t kCompiledKinds = 2;
constexpr std::size_t kCompiledCases = 6;
constexpr std::size_t kCompiledOtherwise = 10;
constexpr std::int32_t kMostCompiledComparisons = 4;

std::int32_t& Marker(EventInterpreter& in) {
  return in.branchMarks[static_cast<std::size_t>(in.currentCommand->indent)];
}

bool TextHolds(std::int32_t kind, const std::string& left, const std::string& right) {
  switch (kind) {
    case 0:
      return left == right;
    case 1:
      return left != right;
    case 2:
      return FindInCodedText(left, right, 0) >= 0;
    case 3:
      return FindInCodedText(left, right, 0) == 0;
    default:
      return false;
  }
}

// The compiled form: marker -100 and a jump to the case that holds (its body
// runs next), else to the otherwise case or the branch end. False when the
// command carries no usable compiled data.
bool RunCompiledNumberCondition(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const auto& data = command.fastParameters;
  const auto& cells = command.resolvedCells;
  if (data.size() <= kCompiledOtherwise || data[0] != 1) return false;
  const std::int32_t n = data[kCompiledCount];
  if (n < 1 || n > kMostCompiledComparisons || cells.size() < static_cast<std::size_t>(2 * n)) {
    return false;
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(2 * n); ++k) {
    if (cells[k] == nullptr) return false;
  }
  Marker(in) = kBranchDone;
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
    if (NumberHolds(data[kCompiledKinds + j] & 15, *cells[2 * j], *cells[2 * j + 1])) {
      MoveForwardTo(in, data[kCompiledCases + j]);
      return true;
    }
  }
  MoveForwardTo(in, data[kCompiledOtherwise]);
  return true;
}

// The right operand of a string comparison in the running event's context.
std::string CompileRightOperand(const EventInterpreter& in, std::string text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            std::move(text));
}

// Jump data of a case command: kind 1 conditional, 2 unconditional.
constexpr std::int32_t kConditionalJump = 1;
constexpr std::int32_t kUnconditionalJump = 2;

bool RunCase(EventInterpreter& in, bool takeCompiledJump) {
  const EventCommand& command = *in.currentCommand;
  const auto& data = command.fastParameters;
  const bool hasJump = takeCompiledJump && data.size() >= 2;
  std::int32_t& marker = Marker(in);
  // A body that ran ends the branch. The condition may have been decided
  // by the plain form (its compiled cells gone): the cases are then tested.
  if (hasJump && data[0] == kUnconditionalJump && marker == kBranchDone &&
      MoveForwardTo(in, data[1] - 1)) {
    return true;
  }
  if (marker == ArgumentAt(command, 1)) {
    marker = kBranchDone;
    return true;
  }
  if (hasJump && data[0] == kConditionalJump && MoveForwardTo(in, data[1] - 1)) return true;
  return SkipToBranchEnd(in);
}

}  // namespace

bool MoveForwardTo(EventInterpreter& in, std::int32_t index) {
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || index < in.pc || index >= static_cast<std::int32_t>(list->size())) {
    return false;
  }
  in.pc = index;
  return true;
}

bool CmdNumberCondition(EventInterpreter& in) {
  if (RunCompiledNumberCondition(in)) return true;
  const EventCommand& command = *in.currentCommand;
  const std::int32_t n = ArgumentAt(command, 1) & 15;
  std::int32_t holding = 0;
  for (std::int32_t j = 1; j <= n; ++j) {
    const auto at = static_cast<std::size_t>(3 * j);
    const std::int32_t flags = ArgumentAt(command, at + 1);
    const std::int32_t left = OperandValue(in, ArgumentAt(command, at - 1));
    const std::int32_t rightArgument = ArgumentAt(command, at);
    const std::int32_t right = (flags & 16) != 0 ? rightArgument : OperandValue(in, rightArgument);
    if (NumberHolds(flags & 15, left, right)) {
      holding = j;
      break;
    }
  }
  Marker(in) = holding;
  return true;
}

bool CmdStringCondition(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t n = ArgumentAt(command, 1) & 15;
  std::int32_t holding = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto bits =
        static_cast<std::uint32_t>(ArgumentAt(command, static_cast<std::size_t>(2 + i)));
    const std::string left = StringOperandValue(in, static_cast<std::int32_t>(bits & 0xFFFFFF));
    std::string right;
    if (((bits >> 24) & 15) == 0) {
      right = TextAt(command, static_cast<std::size_t>(i));
    } else {
      right = StringOperandValue(in, ArgumentAt(command, static_cast<std::size_t>(2 + n + i)));
    }
    right = CompileRightOperand(in, std::move(right));
    if (TextHolds(static_cast<std::int32_t>(bits >> 28), left, right)) {
      holding = i + 1;
      break;
    }
  }
  Marker(in) = holding;
  return true;
}

bool CmdBranchCase(EventInterpreter& in) { return RunCase(in, true); }

bool CmdBranchElse(EventInterpreter& in) { return RunCase(in, false); }

bool CmdBranchEnd(EventInterpreter& in) {
  Marker(in) = kBranchDone;
  return true;
}

namespace {

// Every argument past the code is optional: a short condition, case or
// counted loop reads 0 (no comparisons, case 0, no passes) rather than being
// skipped, which would run a case body or a loop body unconditionally.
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
