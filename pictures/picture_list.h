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

// One frame of every picture.
void UpdatePictures();
// Layer -2 draws the numbers -100000 and below, -1 the numbers -99999 to -1,
// 0 the numbers 0 to 99999, 1 the numbers 100000 and above.
void DrawPictureLayer(int layer);
