#include "platform/system/crt_random.h"

#include <atomic>
#include <cstdint>

namespace {

// Relaxed atomics keep a stray draw from another thread defined behaviour;
// the sequence itself is only meaningful on one thread.
std::atomic<std::uint32_t> gCrtRandomState{1};

}  // namespace

void CrtSrand(unsigned seed) {
  gCrtRandomState.store(static_cast<std::uint32_t>(seed), std::memory_order_relaxed);
}

int CrtRand() {
  const std::uint32_t state =
      gCrtRandomState.load(std::memory_order_relaxed) * kCrtRandMultiplier + kCrtRandIncrement;
  gCrtRandomState.store(state, std::memory_order_relaxed);
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

std::uint32_t CrtStateAfter(std::uint32_t state, std::uint64_t draws) {
  // The step composed with itself by repeated squaring: after n draws the
  // state is state * multiplier + increment.
  std::uint32_t powerMultiplier = kCrtRandMultiplier;
  std::uint32_t powerIncrement = kCrtRandIncrement;
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
  for (; draws != 0; draws >>= 1) {
    if ((draws & 1) != 0) {
      multiplier *= powerMultiplier;
      increment = increment * powerMultiplier + powerIncrement;
    }
    powerIncrement = powerIncrement * powerMultiplier + powerIncrement;
    powerMultiplier *= powerMultiplier;
  }
  return state * multiplier + increment;
}
