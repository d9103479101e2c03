// The measured frame rate and the play-time seconds.
#pragma once

// What the counter advances: the fields of the live game-system record.
struct FpsCounterFields {
  // Game frames (drawn or not) counted in the latest two half-second slots;
  // 0 until the first half second has passed.
  int& measuredFps;
  // Seconds counted while the game runs, and the milliseconds since the
  // last whole second.
  int& playSeconds;
  int& playMilliseconds;
  // Millisecond clock at the start of the current second (read by events).
  int& secondStart;
};

// Counts this frame when `count` is true, closes a half-second slot when 500
// ms have passed since it began, and advances the seconds by whole seconds
// so that no fraction is lost. The first call starts both timers.
void CountFps(bool count, const FpsCounterFields& fields);
// Forgets the counter's own state (for tests: the state otherwise lives for
// the whole process).
void ResetFpsCounter();
