// The C runtime's random generator of the original platform, reproduced bit
// for bit: stored data files and saves are descrambled with its sequence, so
// the C library's own rand() (a different generator on Linux) must never
// stand in for it.
//
// One state serves the whole process, as it did there: seeding it for one
// file changes what every later draw returns, and callers rely on that order.
// Meant for the main thread; a draw from another thread is not a data race
// but interleaves the sequence unpredictably.
#pragma once

#include <cstdint>

// The generator's step: state = state * kCrtRandMultiplier + kCrtRandIncrement
// (modulo 2^32). Exposed for code that runs the same sequence in bulk.
inline constexpr std::uint32_t kCrtRandMultiplier = 214013u;
inline constexpr std::uint32_t kCrtRandIncrement = 2531011u;

// Sets the state to `seed` (all 32 bits; a signed byte widened to -1 is
// 0xFFFFFFFF).
void CrtSrand(unsigned seed);

// Advances the state (state * 214013 + 2531011, modulo 2^32) and returns
// bits 16..30 of it: always 0..32767. The state starts at 1, as if seeded
// with 1, until the first CrtSrand.
int CrtRand();

// The generator's state after `draws` calls of CrtRand from `state`, in
// logarithmic time; the generator itself is not touched.
std::uint32_t CrtStateAfter(std::uint32_t state, std::uint64_t draws);
