// Test hook: the map's state at chosen frames for whole-program tests. With
// ZARK_STATE_DIR=DIR set, DIR/state-N.json is written after the update phase
// of the N-th game frame step (N from 1, counted over the whole run) for each
// N listed in ZARK_STATE_FRAMES=N,M,... It holds the map id, size, looping
// flags and scroll, the player's position, pixel position, direction and
// pattern, each event's id, position and direction, and whether the mouse
// pointer shows over the window. Without the
// directory nothing is written and nothing is counted.
#pragma once

#include <string>

// Reads the two variables; a malformed frame list entry is skipped.
void InstallStateHook();

// Called by the frame step once its update phase is over.
void NoteFrameUpdated();

// The state as the file holds it.
std::string MapStateJson();
