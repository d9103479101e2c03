// The frame step's re-initialisation after the interpreters were stopped (a
// save loaded into the running game, or the data reload and reset of the
// function keys): the scene's drawing parts and windows are rebuilt, the
// requested music and background sound play again, the common events are
// read again, the main interpreter starts afresh and the map updates once in
// its restore pass.
#pragma once

#include "shell/frame_step_calls.h"

class GameScene;

// Channel 0 (music) or 1 (background sound): the id to play for what the
// game-system state requested. A sound played by file name (-3, or an id at
// or above the channel's first by-name entry) is registered again at that
// entry (system-database type 1 or 2: file, volume, speed, start), loaded,
// and its handle stored under the entry; without a file name nothing plays
// (-1). Any other request is played unchanged.
int RegisterRequestedSoundAgain(int channel, const FrameStepCalls& calls);

// Clears gStopInterpreters and gHaltInterpreters on the way.
void ReinitialiseAfterStop(GameScene& scene, const FrameStepCalls& calls);
