/*
 * Keeps one process-wide counter state that CountFps advances on each call and writes back through
 * the caller's references. Frames go into two alternating half-second slots, and their sum is the
 * rate. Play seconds advance by whole seconds from a stored start.
 */
#include "common/fps_counter.h"

#include <array>

#include "platform/system/clock.h"

namespace {

struct FpsCounterState {
  bool started = false;
  int slotStart = 0;
  int frames = 0;
  std::array<int, 2> slots{};
  int nextSlot = 0;
  int secondStart = 0;
};
FpsCounterState gState;

}  // namespace

void CountFps(bool count, const FpsCounterFields& fields) {
  const int now = GetMillisecondClock();
  if (!gState.started) {
    gState.started = true;
    gState.slotStart = now;
    gState.secondStart = now;
  }
  if (count) {
    ++gState.frames;
    if (MillisecondsBetween(gState.slotStart, now) >= 500) {
      gState.slots[gState.nextSlot] = gState.frames;
      gState.nextSlot ^= 1;
      gState.frames = 0;
      gState.slotStart = now;
    }
  }
  const int elapsed = MillisecondsBetween(gState.secondStart, now);
  if (elapsed >= 1000) {
    // Only whole seconds move the start. With 2350 ms elapsed, playSeconds gains 2 and secondStart
    // moves on 2000 ms, leaving 350 ms as playMilliseconds.
    const int seconds = elapsed / 1000;
    fields.playSeconds += seconds;
    gState.secondStart = static_cast<int>(static_cast<unsigned>(gState.secondStart) +
                                          static_cast<unsigned>(seconds) * 1000u);
  }
  fields.secondStart = gState.secondStart;
  fields.playMilliseconds = MillisecondsBetween(gState.secondStart, now);
  fields.measuredFps = gState.slots[0] + gState.slots[1];
}

void ResetFpsCounter() { gState = FpsCounterState{}; }
