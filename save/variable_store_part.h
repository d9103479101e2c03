// The variable store as the third part of a save, ready to be listed in file
// order among the others (SaveStateServices::parts).
#pragma once

#include "save/snapshot.h"

// A VariableStore: a snapshot holds a copy of gVariableStore. The cached
// reader fills the snapshot's copy and leaves the game's random state alone;
// the live reader fills gVariableStore and takes the saved random state.
// The link to a game-system state is the snapshot's (linkParts) or the live
// one's (set after the live read).
SavePart VariableStoreSavePart();
