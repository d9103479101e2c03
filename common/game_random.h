// The game's own random numbers: the random operands and variable ids of the
// event commands, the random moves of characters. One Park-Miller generator
// (multiplier 16807, modulus 0x7FFFFFFF) whose state the save data keeps and
// the game's events can read and set, so that a game can repeat itself.
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr int kGameRandomAdvance = 0;
inline constexpr int kGameRandomRead = 1;
inline constexpr int kGameRandomSet = 2;

// Mode 0: advances the state and returns it (1..2000000000: a step that
// lands above 2000000000 is taken again). Mode 2: sets the state to `value`
// and returns it. Any other mode returns the state unchanged. The state is
// never 0: it starts from the millisecond tick count at the first call, and
// a state that would end a call as 0 is replaced by the tick count, which is
// then the result.
std::uint32_t GameRandom(int mode, std::uint32_t value = 0);
