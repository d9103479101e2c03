// The pictures that events show. Least form until pictures are built: the
// list is always empty.
#pragma once

struct PictureList {
  int count = 0;
  // Empties the list; with true also releases every picture image.
  void Reset(bool /*releaseImages*/) { count = 0; }
};

// Replaced by a fresh list at every title build.
extern PictureList gPictureList;
