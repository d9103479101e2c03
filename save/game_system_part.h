// The game-system state as the second part of a save, ready to be listed in
// file order among the others (SaveStateServices::parts).
#pragma once

#include "save/snapshot.h"

// A GameSystemState: a snapshot holds a copy of gGameSystem (without its
// platform handles). The cached reader fills the snapshot's copy and leaves
// the running game alone; the live reader fills gGameSystem and applies the
// saved cursor, language and filters' work screen.
SavePart GameSystemSavePart();
