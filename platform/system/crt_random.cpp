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
