// Parts of a save whose records are still being built: each stands in its
// place in the file order, holds no record, writes nothing and reads
// nothing, so that the parts around it keep their places. They go when their
// owners register the real parts: the map with its characters (first), the
// party (fourth) and the pictures (fifth).
#pragma once

#include "save/snapshot.h"

SavePart StandInSavePart();
