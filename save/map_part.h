// The map with its characters (the first part of a save) and the party (the
// fourth), ready to be listed in file order among the others.
#pragma once

#include "save/snapshot.h"

// A SavedMapState: the cached reader fills the snapshot's copy; the live
// reader loads the saved map and lays the saved state over it.
SavePart MapSavePart();
// A Game_Player with its five followers: a copy of gPlayer, or gPlayer.
SavePart PartySavePart();
