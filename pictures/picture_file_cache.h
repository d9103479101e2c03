// The picture file cache: every image file that pictures show is loaded once
// per (name, divisions) pair, cut into its cells, and shared by every picture
// that shows it; the cache owns those handles. Also the loading of a
// picture's source, the private reload used before filters, the release of
// files no picture uses any more, and the rebuild after a graphics reset.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture.h"

inline constexpr char kScreenCaptureName[] = "<SCREENSHOT>";
inline constexpr char kMapCaptureName[] = "<MAP_SCREENSHOT>";

// Parallel lists, one entry per loaded (name, divisions) pair.
struct PictureFileCache {
  std::vector<std::string> names;
  std::vector<int> divisionsX;
  std::vector<int> divisionsY;
  std::vector<int> images;
  std::vector<std::vector<int>> cells;
  // Bit 0: a movie; bit 1: the movie loops.
  std::vector<int> flags;
  std::vector<int> widths;
  std::vector<int> heights;
  std::vector<int> cellWidths;
  std::vector<int> cellHeights;

  std::size_t Size() const { return names.size(); }
  // Releases the entry's handles (never a capture's own image) and removes it.
  void ReleaseEntry(std::size_t index);
  // Releases every entry.
  void ReleaseAll();
};

extern PictureFileCache gPictureFileCache;
// Files a picture gave up since the last update, and the picture that gave
// each up when its number is known.
extern std::map<std::string, int> gPictureReleaseCandidates;
extern std::map<std::string, int> gPictureReleaseOwners;

// The movie volume 0..10000 for a picture's volume percentage under the
// music master volume (percent): 10000 - x^3 / 100 with x = 100 - v * master
// / 100, in 64 bits and kept within 0..10000 (above 100 % x turns negative).
int MovieVolumeCurve(int percent, int masterPercent);
// The master volume (percent) a movie's sound plays under: the music's, or
// 0 when the player's sound setting leaves music off.
int MovieMasterVolume();

// Gives the picture the image of `name` (below the data folder, or one of the
// two capture names), from the cache or by loading it into the cache. false
// after a reported failure; the picture is then unchanged.
bool LoadPictureSource(Picture& picture, int divisionsX, int divisionsY, const std::string& name);
// Loads a private copy of the file for the picture, bypassing the cache.
bool ReloadPictureSource(Picture& picture, int divisionsX, int divisionsY, const std::string& name);
// Releases the picture's filtered images and restores the unfiltered ones.
void ReleasePictureImages(Picture& picture);
// Points a screen-capture picture at the current capture and cuts its cells
// again.
void RecutCapturePicture(Picture& picture);
// Mode -1: the name is in use again; 0: the picture `number` gave it up;
// other modes: given up without an owner.
void NotePictureFile(const std::string& name, int mode, int number);
// Releases the given-up files that no picture uses; once per frame.
void ReleaseUnusedPictureFiles();
// After a graphics reset: mode 0 refills every cached image's own handle,
// mode 1 loads every image anew and points every picture at the new handles;
// then the mask screen is rebuilt.
void ReloadPictureImages(int mode);
// Drops the cache entries whose name equals `name` without regard to letter
// case or to "\\" against "/", and loads the pictures that show it again,
// filters re-applied.
void ReleasePictureFilesNamed(std::string_view name);
