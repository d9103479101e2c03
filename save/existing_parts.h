// The two parts of a save whose records exist already, ready to be listed
// in file order among the others (SaveStateServices::parts): the variable
// database and the input recording.
#pragma once

#include "save/snapshot.h"

// The variable database (a Database): a snapshot's copy of the live one;
// the live reader fills gVariableDatabase. A damaged part leaves the record
// as it was and fails the read through the buffer's overrun flag.
SavePart VariableDatabaseSavePart();

// The input recording (a ReplayRecorder): never copied from the live game
// (a snapshot holds a fresh one), written as "no recording"; the live
// reader fills gLiveReplay.
SavePart ReplaySavePart();
