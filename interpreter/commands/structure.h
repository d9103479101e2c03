// What the condition and loop handlers share: moving the program counter and
// the two loop routines.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct EventCommand;
struct EventInterpreter;

// Sets the program counter to `index` (the command after it runs next) when
// it lies at or after the current command and inside the list; false, with
// nothing changed, otherwise.
bool MoveForwardTo(EventInterpreter& interpreter, std::int32_t index);

// Counts one repetition off the innermost loop and moves back to its loop
// command, so that the body runs again. Nothing without an open loop or when
// the loop command is not found.
void JumpToLoopStart(EventInterpreter& interpreter);

// Moves to the innermost loop's end and closes the loop. Nothing without an
// open loop or when the loop end is not found.
void BreakOutOfLoop(EventInterpreter& interpreter);

// Whether `left` compares to `right` as kind says: 0 greater, 1 at least,
// 2 equal, 3 at most, 4 less, 5 not equal, 6 every bit of `right` set in
// `left`; kinds 7 and above never hold. Conditions, their compiled forms and
// the start conditions of common events and pages all compare this way.
inline bool NumberHolds(std::int32_t kind, std::int32_t left, std::int32_t right) {
  switch (kind) {
    case 0:
      return left > right;
    case 1:
      return left >= right;
    case 2:
      return left == right;
    case 3:
      return left <= right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    case 6:
      return (left & right) == right;
    default:
      return false;
  }
}

// Loop counter of a loop without a count.
inline constexpr std::int32_t kEndlessLoopCounter = 2000000000;

// One change of the loop stacks on a jump to a label: a pop of both, or a
// push of an indent and a counter.
struct LabelLoopStep {
  bool push = false;
  std::int32_t indent = 0;
  std::int32_t counter = 0;
};

// The label (212) that a jump standing at index `from` of `list` reaches:
// the first matching label before the jump, else the first after it.
// `steps` gets, in order, the changes that bring the loop stacks in line
// with the loops open at the label. -1 when no label matches. `matches` is
// asked about labels in list order, and only until the search is decided.
std::int32_t WalkToLabel(const std::vector<EventCommand>& list, std::int32_t from,
                         const std::function<bool(const EventCommand&)>& matches,
                         std::vector<LabelLoopStep>& steps);
