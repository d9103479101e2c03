// The pictures as the fifth part of a save, ready to be listed in file order
// among the others (SaveStateServices::parts).
#pragma once

#include "save/snapshot.h"

// A PictureList: a snapshot holds a copy of gPictureList (the graph handles
// as numbers; the picture file cache keeps owning them). The cached reader
// fills the snapshot's list and touches no image; the live reader fills
// gPictureList, loading the images again.
SavePart PictureSavePart();
