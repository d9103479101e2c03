// The fast codes of compiled common events, run inline by the command loop.
#include "common/int_range.h"
#include "data/event_command.h"
#include "interpreter/commands/structure.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/fast_form_parts.h"

namespace {

// Break, continue and loop ends act only when both loop stacks hold an entry; with no open loop
// they return done and change nothing.
bool HasOpenLoop(const EventInterpreter& in) {
  return !in.loopIndents.empty() && !in.loopCounters.empty();
}

void PopLoop(EventInterpreter& in) {
  in.loopIndents.pop_back();
  in.loopCounters.pop_back();
}

// The slot is picked by the command's indent modulo kBranchMarkCount, so indents that differ by
// kBranchMarkCount share one mark.
std::int32_t& Marker(EventInterpreter& in, const EventCommand& c) {
  return in.branchMarks[static_cast<std::size_t>(c.indent) % kBranchMarkCount];
}

// It needs at least 12 parameters and both cells, or the slow form runs. The indent's mark is set
// to kBranchDone before the jump: to fastParameters[6] when the comparison of kind `kind` holds,
// else to fastParameters[10].
FastResult NumberCondition(EventInterpreter& in, const EventCommand& c, std::int32_t kind) {
  if (c.fastParameters.size() < 12 || c.resolvedCells.size() < 2) return FastResult::kRunSlow;
  const std::int32_t* left = c.resolvedCells[0].Get();
  const std::int32_t* right = c.resolvedCells[1].Get();
  if (left == nullptr || right == nullptr) return FastResult::kRunSlow;
  Marker(in, c) = kBranchDone;
  in.pc = NumberHolds(kind, *left, *right) ? c.fastParameters[6] : c.fastParameters[10];
  return FastResult::kDone;
}

// `y` combines operands a and b (0 adds, 1 subtracts, any other value multiplies). `x` picks how
// the result meets the target (0 sets, 1 adds, 2 subtracts, 3 multiplies, any other value
// divides). The sums are taken in uint32_t so that an overflow wraps instead of being undefined.
FastResult VariableOperation(const EventCommand& c, std::int32_t x, std::int32_t y) {
  if (c.resolvedCells.size() < 3) return FastResult::kRunSlow;
  std::int32_t* target = c.resolvedCells[0].Get();
  const std::int32_t* a = c.resolvedCells[1].Get();
  const std::int32_t* b = c.resolvedCells[2].Get();
  if (target == nullptr || a == nullptr || b == nullptr) return FastResult::kRunSlow;
  const auto ua = static_cast<std::uint32_t>(*a);
  const auto ub = static_cast<std::uint32_t>(*b);
  const std::uint32_t r = y == 0 ? ua + ub : y == 1 ? ua - ub : ua * ub;
  const auto t = static_cast<std::uint32_t>(*target);
  switch (x) {
    case 0:
      *target = WrapToInt32(r);
      break;
    case 1:
      *target = WrapToInt32(t + r);
      break;
    case 2:
      *target = WrapToInt32(t - r);
      break;
    case 3:
      *target = WrapToInt32(r * t);
      break;
    default: {
      const auto divisor = static_cast<std::int32_t>(r);
      // Compiled only with a divisor that is never 0; the one quotient
      // beyond the range wraps.
      if (divisor == 0) return FastResult::kRunSlow;
      // Dividing INT32_MIN by -1 overflows a signed division, so -1 negates through unsigned
      // subtraction instead. A target of -2147483648 then stays -2147483648.
      if (divisor == -1) {
        *target = WrapToInt32(0u - t);
      } else {
        *target /= divisor;
      }
      break;
    }
  }
  return FastResult::kDone;
}

// The innermost loop goes round again (its counter counted down) to the
// command after `start`, or ends and the command after `end` runs next.
void LoopAgainOrLeave(EventInterpreter& in, std::int32_t start, std::int32_t end) {
  // With a counter of 2, the loop goes round twice more and then pops on the third visit.
  if (in.loopCounters.back() > 0) {
    --in.loopCounters.back();
    in.pc = start;
  } else {
    PopLoop(in);
    in.pc = end;
  }
}

}  // namespace

// Each fast code maps back to the plain command it was compiled from. The variable operation codes
// take a block of 100 and the number conditions a block of 10; any code not listed comes back as
// it is.
std::int32_t SlowCode(std::int32_t code) {
  if (code >= kFastVariableOperation && code < kFastVariableOperation + 100) return 121;
  if (code >= kFastNumberCondition && code < kFastNumberCondition + 10) return 111;
  if (code == kFastDatabaseWrite || code == kFastDatabaseRead) return 250;
  if (code == kFastCommentRun) return 103;
  if (code == kFastBreak) return 171;
  if (code == kFastContinue) return 176;
  if (code == kFastEmptyCountedLoop) return 179;
  if (code == kFastOtherwise) return 420;
  if (code == kFastLoopEnd || code == kFastCountedLoopEnd) return 498;
  return code;
}

FastResult RunFastCommand(EventInterpreter& in, const EventCommand& c) {
  const std::int32_t code = c.arguments[0];
  const auto& data = c.fastParameters;
  // The tens digit gives x and the units give y. For example, kFastVariableOperation + 21
  // subtracts b from a and takes that from the target. A units digit of 3 or more runs slow.
  if (code >= kFastVariableOperation && code <= kFastVariableOperation + 43) {
    const std::int32_t x = (code - kFastVariableOperation) / 10;
    const std::int32_t y = (code - kFastVariableOperation) % 10;
    if (y > 2) return FastResult::kRunSlow;
    return VariableOperation(c, x, y);
  }
  // Comparison kinds 0 to 6 sit on consecutive codes.
  if (code >= kFastNumberCondition && code <= kFastNumberCondition + 6) {
    return NumberCondition(in, c, code - kFastNumberCondition);
  }
  switch (code) {
    case kFastCommentRun:
      if (data.empty()) return FastResult::kRunSlow;
      in.pc = data[0];
      return FastResult::kDone;
    case kFastBreak:
      if (data.empty()) return FastResult::kRunSlow;
      if (!HasOpenLoop(in)) return FastResult::kDone;
      PopLoop(in);
      in.pc = data[0];
      return FastResult::kDone;
    case kFastContinue:
      if (data.size() < 2) return FastResult::kRunSlow;
      if (!HasOpenLoop(in)) return FastResult::kDone;
      LoopAgainOrLeave(in, data[0], data[1]);
      return FastResult::kDone;
    case kFastDatabaseWrite:
    case kFastDatabaseRead:
      return RunFastDatabaseOperation(in, c);
    case kFastEmptyCountedLoop:
      if (data.empty()) return FastResult::kRunSlow;
      in.pc = data[0];
      return FastResult::kDone;
    case kFastOtherwise: {
      if (data.size() < 2) return FastResult::kRunSlow;
      std::int32_t& marker = Marker(in, c);
      // A missing case number reads 0, as in the plain form.
      const std::int32_t caseNumber = c.arguments.size() > 1 ? c.arguments[1] : 0;
      if (marker == caseNumber) {
        marker = kBranchDone;
      } else {
        // The -1 leaves room for the advance of pc after the command, so the next command run is
        // data[1].
        in.pc = data[1] - 1;
      }
      return FastResult::kDone;
    }
    case kFastLoopEnd:
    case kFastCountedLoopEnd:
      if (data.empty()) return FastResult::kRunSlow;
      if (!HasOpenLoop(in)) return FastResult::kDone;
      // Passing the current pc as the end means leaving the loop continues with the command after
      // this loop end.
      LoopAgainOrLeave(in, data[0], in.pc);
      return FastResult::kDone;
    default:
      return FastResult::kRunSlow;
  }
}
