// The game's random numbers and the input replay. Least form until they are
// built: no replay ever plays.
#pragma once

#include <cstdint>

extern std::uint8_t gReplayPlaying;
extern std::uint8_t gReplayStopRequested;

struct ReplayRecorder {
  // The random seed the recording starts from.
  std::int32_t firstSeed = 0;
};
extern ReplayRecorder gLiveReplay;

// Mode 0: the next number; 1: the state; 2: set the state to `value`.
std::int32_t GameRandom(int mode, std::int32_t value = 0);
