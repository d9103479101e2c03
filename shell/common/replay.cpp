// Least random numbers and replay until they are built.
#include "shell/common/replay.h"

std::uint8_t gReplayPlaying = 0;
std::uint8_t gReplayStopRequested = 0;
ReplayRecorder gLiveReplay;

namespace {
std::int32_t gRandomState = 1;
}  // namespace

std::int32_t GameRandom(int mode, std::int32_t value) {
  if (mode == 2) gRandomState = value;
  return gRandomState;
}
