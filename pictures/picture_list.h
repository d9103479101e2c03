// The pictures of one game state, sorted by number with at most one record
// per number, and the search by number through 31 sample keys.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "pictures/picture.h"

struct PictureList {
  std::vector<Picture> pictures;
  // The number of records when the keys were last computed.
  int count = 0;
  // Key i (0..30) is the number of the record at index count * (i + 1) / 32;
  // the last slot is only ever cleared.
  std::array<int, 32> keys{};
  // The index found by the last search of an entry point that walks from it.
  int foundIndex = 0;

  // Empties the list, `count` and the keys. With true also releases every
  // image of the picture file cache and empties it.
  void Reset(bool releaseImages);
  // `count` = the number of records; with records, the 31 keys from them.
  void RebuildKeys();
};

// Replaced by a fresh list at every title build.
extern PictureList gPictureList;

// The most records a show creates in the list (a range taken from variables
// could otherwise ask for billions); tests lower it. A record takes more than
// a kilobyte, so a million of them would claim gigabytes: ten times the
// number at which a show is reported as a risk is the limit.
inline constexpr std::size_t kPictureRecordLimit = 100000;
extern std::size_t gPictureRecordLimit;

// The index in gPictureList of the first record numbered `number` or more
// (the list's size when none is). Exact once the keys are rebuilt after the
// last insertion or removal.
int FindPictureIndex(int number);

// One frame of every picture; erased pictures without delayed commands leave
// the list.
void UpdatePictures();
// Layer -2 draws the numbers -100000 and below, -1 the numbers -99999 to -1,
// 0 the numbers 0 to 99999, 1 the numbers 100000 and above.
void DrawPictureLayer(int layer);
// Draws one picture; with `draw` false only its drawn rectangle and wrap
// offsets are refreshed.
void DrawPicture(Picture& picture, bool draw);

// Range entry points of the picture command: every number from `from` to
// `to` inclusive is shown with the same arguments (none when to < from).
void ShowShapePictures(int from, int to, const std::string& name, int divisionsX, int divisionsY,
                       int x, int y, int pattern, int opacity, int blend, int duration, int zoomX,
                       int zoomY, int angle, int anchor, int colour, int delay, int relative,
                       int shapeFlag);
void ShowPictures(int from, int to, const std::string& name, int divisionsX, int divisionsY, int x1,
                  int y1, int x2, int y2, int x3, int y3, int x4, int y4, int pattern, int opacity,
                  int blend, int duration, int zoomX, int zoomY, int angle, int anchor, int colour,
                  int delay, int relative);
void ShowTextPictures(int from, int to, const std::string& text, int x, int y, int pattern,
                      int opacity, int blend, int duration, int zoomX, int zoomY, int angle,
                      int anchor, int colour, int delay, int relative);

// Range entry points of the picture command that act on the existing
// pictures numbered from..to only; moves stamp where they came from.
void MovePictures(int from, int to, int x, int y, int pattern, int opacity, int blend, int duration,
                  int zoomX, int zoomY, int angle, int colour, int delay, int relative);
void MovePicturesPattern(int from, int to, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4, int pattern, int opacity, int blend, int duration, int zoomX,
                         int zoomY, int angle, int colour, int delay, int relative);
void ErasePictures(int from, int to, int frames, int delay, int colour);
void ClearPictureDelays(int from, int to);
