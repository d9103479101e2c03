/*
 * Keeps the generator state in one file-scope word that each GameRandom call reads and may step.
 */
#include "common/game_random.h"

#include "platform/system/clock.h"

namespace {

constexpr std::uint64_t kMultiplier = 16807;
constexpr std::uint64_t kModulus = 0x7FFFFFFF;
constexpr std::uint32_t kLargestResult = 2000000000;

std::uint32_t gState = 0;

std::uint32_t Step(std::uint32_t state) {
  // Because kMultiplier is 64-bit, state × 16807 cannot overflow before the modulus is taken.
  return static_cast<std::uint32_t>(state * kMultiplier % kModulus);
}

}  // namespace

std::uint32_t GameRandom(int mode, std::uint32_t value) {
  if (gState == 0) gState = GetTickCount();
  if (mode == kGameRandomAdvance) {
    do {
      gState = Step(gState);
    } while (gState > kLargestResult);
  } else if (mode == kGameRandomSet) {
    gState = value;
  }
  if (gState == 0) gState = GetTickCount();
  return gState;
}
