// What the condition and loop handlers share: moving the program counter and
// the two loop routines.
#pragma once

#include <cstdint>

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

// Loop counter of a loop without a count.
inline constexpr std::int32_t kEndlessLoopCounter = 2000000000;
