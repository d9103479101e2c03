// The measured frame rate and the play-time seconds.
#pragma once

// Game frames (drawn or not) counted in the latest two half-second slots; 0
// until the first half second has passed.
extern int gMeasuredFps;
// Seconds counted while the game runs; the download times itself with it.
extern int gPlaySeconds;
// Millisecond clock at the start of the current second (read by events).
extern int gSecondStart;

// Counts this frame when `count` is true, closes a half-second slot when 500
// ms have passed since it began, and advances the seconds by whole seconds
// so that no fraction is lost. The first call starts both timers.
void CountFps(bool count);
// Forgets the counter's state (for tests: the state otherwise lives for the
// whole process).
void ResetFpsCounter();
