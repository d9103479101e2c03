#include "pictures/picture_file_cache.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "pictures/picture_effects.h"
#include "pictures/picture_list.h"
#include "pictures/picture_services.h"
#include "platform/files/file_layer.h"
#include "platform/images/graphs.h"
#include "platform/movies/movies.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"

PictureFileCache gPictureFileCache;
std::map<std::string, int> gPictureReleaseCandidates;
std::map<std::string, int> gPictureReleaseOwners;

namespace {

constexpr char kErrorName[] = "<<ERROR>>";

// The capture slot a name stands for (0 the map, 1 the screen), -1 for files.
int CaptureSlot(std::string_view name) {
  if (name == kMapCaptureName) return 0;
  if (name == kScreenCaptureName) return 1;
  return -1;
}

// A file name as a release compares it: in capitals, "\\" as "/" (games name
// a file either way, and its screenshot or download names it with "/").
std::string FileNameKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\\') c = '/';
  }
  return key;
}

void ReportReadError(const std::u16string_view detailKey, const std::string& path) {
  ReportError(TranslateTextUtf8(u"【ピクチャ表示】ファイル読み込みエラー"),
              FormatText(TranslateTextUtf8(detailKey), {path}), ProcessingLocationText());
}

// Opens and decodes the file below the data folder; -1 after a report.
int LoadImageFile(const std::string& name) {
  // An empty name would open the data folder itself.
  if (name.empty()) return -1;
  const std::string path = gGameDataPath + name;
  // A name leading out of the game folder is reported as a missing file.
  const int file = IsSafeDataFileName(name) ? OpenFileForRead(path) : 0;
  if (file == 0) {
    if (name != kErrorName) ReportReadError(u"%s が見つかりません", path);
    return -1;
  }
  (void)CloseFile(file);
  int graph = -1;
  if (gTestPlay != 0 && !IsMovieFileName(path)) {
    const auto bytes = ReadWholeFileToMemory(path);
    if (bytes.has_value()) graph = CreateGraphFromImageInMemory(bytes->data(), bytes->size());
  } else {
    graph = LoadGraphFromFile(path);
  }
  if (graph == -1) {
    ReportReadError(
        u"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。", path);
  }
  return graph;
}

// The divisions that fit the image: those asked for, or one cell after a
// report when they exceed its size.
void FitDivisions(int width, int height, int* divisionsX, int* divisionsY) {
  if (*divisionsX > width || *divisionsY > height) {
    ReportError(
        FormatText(TranslateTextUtf8(
                       u"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"),
                   {*divisionsX, *divisionsY, width, height}),
        ProcessingLocationText(), "");
    *divisionsX = 1;
    *divisionsY = 1;
  }
  *divisionsX = std::max(*divisionsX, 1);
  *divisionsY = std::max(*divisionsY, 1);
}

// Cell (column, row) starts at column x width / divisions (the product
// first), so that cells of an image its divisions do not fit spread over the
// whole image.
std::vector<int> CutCells(int image, int width, int height, int divisionsX, int divisionsY) {
  std::vector<int> cells;
  const int cellWidth = width / divisionsX;
  const int cellHeight = height / divisionsY;
  cells.reserve(static_cast<std::size_t>(divisionsX) * divisionsY);
  for (int row = 0; row < divisionsY; ++row) {
    const auto y = static_cast<int>(static_cast<long long>(row) * height / divisionsY);
    for (int column = 0; column < divisionsX; ++column) {
      const auto x = static_cast<int>(static_cast<long long>(column) * width / divisionsX);
      cells.push_back(CreateSubGraph(x, y, cellWidth, cellHeight, image));
    }
  }
  return cells;
}

void ReleaseHandles(const std::vector<int>& handles) {
  for (const int handle : handles) (void)ReleaseLibraryHandle(handle);
}

// Queries the image's size and cuts the entry's cells with its divisions.
void CutEntry(std::size_t index) {
  PictureFileCache& cache = gPictureFileCache;
  int width = 0;
  int height = 0;
  (void)QueryGraphSize(cache.images[index], &width, &height);
  int divisionsX = cache.divisionsX[index];
  int divisionsY = cache.divisionsY[index];
  FitDivisions(width, height, &divisionsX, &divisionsY);
  cache.widths[index] = width;
  cache.heights[index] = height;
  cache.cellWidths[index] = width / divisionsX;
  cache.cellHeights[index] = height / divisionsY;
  cache.cells[index] = CutCells(cache.images[index], width, height, divisionsX, divisionsY);
}

void CopyEntry(std::size_t index, Picture& picture, int divisionsX, int divisionsY) {
  const PictureFileCache& cache = gPictureFileCache;
  picture.image = cache.images[index];
  picture.cells = cache.cells[index];
  picture.cellWidthFrom = picture.cellWidth;
  picture.cellHeightFrom = picture.cellHeight;
  picture.imageWidth = cache.widths[index];
  picture.imageHeight = cache.heights[index];
  picture.cellWidth = cache.cellWidths[index];
  picture.cellHeight = cache.cellHeights[index];
  picture.isMovie = cache.flags[index] & 1;
  picture.movieLoops = (cache.flags[index] >> 1) & 1;
  picture.shapeKind = -1;
  picture.shapeFilled = 1;
  picture.divisionsX = divisionsX;
  picture.divisionsY = divisionsY;
}

// A cut-out keeps the size of its rectangle after its image was loaded again.
void KeepCutSize(Picture& picture) {
  if (picture.cutOut == 0) return;
  picture.cellWidth = picture.cellWidthFrom = std::min(picture.cutWidth, picture.cellWidth);
  picture.cellHeight = picture.cellHeightFrom = std::min(picture.cutHeight, picture.cellHeight);
}

// Loads the picture's source again from the cache: filtered copies released
// first and the filters applied again after.
void ReloadFromCache(Picture& picture) {
  const bool filtered = picture.filteredImage != -1;
  if (filtered) {
    ReleaseHandles(picture.cells);
    (void)ReleaseLibraryHandle(picture.filteredImage);
    picture.cells.clear();
  }
  if (picture.isShape != 0) {
    const int divisionsX = picture.divisionsX;
    const int divisionsY = picture.divisionsY;
    (void)LoadPictureSource(picture, 3, 3, picture.sourceName);
    picture.divisionsX = divisionsX;
    picture.divisionsY = divisionsY;
  } else {
    (void)LoadPictureSource(picture, picture.divisionsX, picture.divisionsY, picture.sourceName);
  }
  KeepCutSize(picture);
  if (filtered) {
    picture.filteredImage = -1;
    const auto filters = picture.filters;
    for (const auto& filter : filters) ApplyPictureFilter(picture, filter);
  }
}

// Points both capture entries at the captures in force and cuts them again.
void RepointCaptureEntries() {
  PictureFileCache& cache = gPictureFileCache;
  for (std::size_t i = 0; i < cache.Size(); ++i) {
    const int slot = CaptureSlot(cache.names[i]);
    if (slot < 0) continue;
    ReleaseHandles(cache.cells[i]);
    cache.images[i] = gGameSystem.CaptureGraph[slot];
    CutEntry(i);
  }
}

// A graph that plays is a movie: it starts from its beginning.
int StartLoadedMovie(int image, const std::string& name, Picture& picture) {
  if (StartMovie(image) != 0) return 0;
  (void)SetMoviePosition(image, 0);
  (void)StartMovie(image);
  (void)SetMovieSoundVolume(image, MovieVolumeCurve(100, MovieMasterVolume()));
  picture.movieLoops =
      name.find("_loop.") != std::string::npos || name.find("_LOOP.") != std::string::npos ? 1 : 0;
  picture.moviePosition = 0;
  picture.moviePlaying = 1;
  picture.movieVolume = 100;
  picture.movieSpeed = 100;
  return 1 | (picture.movieLoops << 1);
}

}  // namespace

int MovieMasterVolume() { return SoundSettingPlaysMusic() ? gGameSystem.BgmMasterVolume : 0; }

int MovieVolumeCurve(int percent, int masterPercent) {
  // Outside 0..100 the cube only leaves the range (or overflows).
  const long long x =
      std::clamp(100 - static_cast<long long>(percent) * masterPercent / 100, 0LL, 100LL);
  return static_cast<int>(10000 - x * x * x / 100);
}

void PictureFileCache::ReleaseEntry(std::size_t index) {
  // A capture's image belongs to the game-system state; only the cells cut
  // from it are the cache's.
  if (CaptureSlot(names[index]) < 0) (void)ReleaseLibraryHandle(images[index]);
  ReleaseHandles(cells[index]);
  const auto at = [index](auto& list) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  };
  at(names);
  at(divisionsX);
  at(divisionsY);
  at(images);
  at(cells);
  at(flags);
  at(widths);
  at(heights);
  at(cellWidths);
  at(cellHeights);
}

void PictureFileCache::ReleaseAll() {
  for (std::size_t i = 0; i < Size(); ++i) {
    if (CaptureSlot(names[i]) < 0) (void)ReleaseLibraryHandle(images[i]);
  }
  for (const auto& entryCells : cells) ReleaseHandles(entryCells);
  *this = PictureFileCache{};
  gPictureReleaseCandidates.clear();
  gPictureReleaseOwners.clear();
}

bool LoadPictureSource(Picture& picture, int divisionsX, int divisionsY, const std::string& name) {
  PictureFileCache& cache = gPictureFileCache;
  for (std::size_t i = 0; i < cache.Size(); ++i) {
    if (cache.names[i] == name && cache.divisionsX[i] == divisionsX &&
        cache.divisionsY[i] == divisionsY) {
      CopyEntry(i, picture, divisionsX, divisionsY);
      return true;
    }
  }
  int image = -1;
  if (!name.empty() && name[0] == '<') {
    // Only the two captures are "<" names; anything else comes from a
    // malformed cut-out and has no image.
    const int slot = CaptureSlot(name);
    if (slot < 0) {
      // The text a failed lookup leaves in a name is not reported again.
      if (name == kErrorName) return false;
      ReportReadError(u"%s が見つかりません", gGameDataPath + name);
      return false;
    }
    image = gGameSystem.CaptureGraph[slot];
    int width = 0;
    int height = 0;
    if (QueryGraphSize(image, &width, &height) != 0) return false;
  } else {
    image = LoadImageFile(name);
    if (image == -1) return false;
  }
  cache.names.push_back(name);
  cache.divisionsX.push_back(divisionsX);
  cache.divisionsY.push_back(divisionsY);
  cache.images.push_back(image);
  cache.cells.emplace_back();
  cache.flags.push_back(StartLoadedMovie(image, name, picture));
  cache.widths.push_back(0);
  cache.heights.push_back(0);
  cache.cellWidths.push_back(0);
  cache.cellHeights.push_back(0);
  const std::size_t index = cache.Size() - 1;
  CutEntry(index);
  CopyEntry(index, picture, divisionsX, divisionsY);
  return true;
}

bool ReloadPictureSource(Picture& picture, int divisionsX, int divisionsY,
                         const std::string& name) {
  const int image = LoadImageFile(name);
  if (image == -1) return false;
  int width = 0;
  int height = 0;
  (void)QueryGraphSize(image, &width, &height);
  int usedX = divisionsX;
  int usedY = divisionsY;
  FitDivisions(width, height, &usedX, &usedY);
  picture.image = image;
  picture.cells = CutCells(image, width, height, usedX, usedY);
  picture.cellWidthFrom = picture.cellWidth;
  picture.cellHeightFrom = picture.cellHeight;
  picture.imageWidth = width;
  picture.imageHeight = height;
  picture.cellWidth = width / usedX;
  picture.cellHeight = height / usedY;
  picture.divisionsX = divisionsX;
  picture.divisionsY = divisionsY;
  picture.isMovie = IsMovieFileName(name) ? 1 : 0;
  picture.shapeKind = -1;
  picture.shapeFilled = 1;
  return true;
}

void ReleasePictureImages(Picture& picture) {
  if (picture.filteredImage == -1) return;
  ReleaseHandles(picture.cells);
  (void)ReleaseLibraryHandle(picture.filteredImage);
  picture.image = picture.unfilteredImage;
  picture.cells = picture.unfilteredCells;
  picture.filteredImage = -1;
  picture.unfilteredImage = -1;
  picture.filters.clear();
}

void RecutCapturePicture(Picture& picture) {
  if (picture.captureKind <= 0) return;
  if (picture.captureKind == 2) picture.image = gGameSystem.CaptureGraph[1];
  picture.cells.clear();
  for (int row = 0; row < picture.divisionsY; ++row) {
    for (int column = 0; column < picture.divisionsX; ++column) {
      picture.cells.push_back(CreateSubGraph(column * picture.cellWidth, row * picture.cellHeight,
                                             picture.cellWidth, picture.cellHeight, picture.image));
    }
  }
}

void NotePictureFile(const std::string& name, int mode, int number) {
  if (name.empty()) return;
  if (mode == -1) {
    gPictureReleaseCandidates.erase(name);
    return;
  }
  gPictureReleaseCandidates[name] = 1;
  if (mode == 0) gPictureReleaseOwners[name] = number;
}

void ReleaseUnusedPictureFiles() {
  for (const auto& candidate : gPictureReleaseCandidates) {
    const std::string& name = candidate.first;
    const auto owner = gPictureReleaseOwners.find(name);
    const bool used = std::any_of(gPictureList.pictures.begin(), gPictureList.pictures.end(),
                                  [&](const Picture& p) {
                                    if (p.sourceName != name) return false;
                                    return !(owner != gPictureReleaseOwners.end() &&
                                             owner->second == p.number && p.erased != 0);
                                  });
    if (used) continue;
    PictureFileCache& cache = gPictureFileCache;
    for (std::size_t i = 0; i < cache.Size();) {
      if (cache.names[i] == name) {
        cache.ReleaseEntry(i);
      } else {
        ++i;
      }
    }
  }
  gPictureReleaseCandidates.clear();
  gPictureReleaseOwners.clear();
}

void ReloadPictureImages(int mode) {
  PictureFileCache& cache = gPictureFileCache;
  for (std::size_t i = 0; i < cache.Size(); ++i) {
    if (CaptureSlot(cache.names[i]) >= 0) continue;
    const std::string path = gGameDataPath + cache.names[i];
    if (mode == 0) {
      // A movie keeps decoding into its own graph; only images are read again.
      if ((cache.flags[i] & 1) == 0) (void)ReloadGraphFromFile(path, cache.images[i]);
      continue;
    }
    ReleaseHandles(cache.cells[i]);
    cache.cells[i].clear();
    (void)ReleaseLibraryHandle(cache.images[i]);
    cache.images[i] = LoadGraphFromFile(path);
    CutEntry(i);
  }
  for (Picture& picture : gPictureList.pictures) {
    if (picture.moviePosition >= 0) picture.movieRestore = 1;
  }
  (void)gGameSystem.CaptureScreen(99);
  // The captures may have new handles now; their entries follow them.
  RepointCaptureEntries();
  for (Picture& picture : gPictureList.pictures) {
    if (picture.sourceName.empty()) continue;
    const bool capture = CaptureSlot(picture.sourceName) >= 0;
    if (capture || (mode == 1 && picture.sourceName[0] != '<')) ReloadFromCache(picture);
  }
  // The mask is rebuilt with the pictures that draw through it.
  ReplayMaskOperations();
}

void ReleasePictureFilesNamed(std::string_view name) {
  const std::string search = FileNameKey(name);
  PictureFileCache& cache = gPictureFileCache;
  for (std::size_t i = 0; i < cache.Size();) {
    if (FileNameKey(cache.names[i]) == search) {
      cache.ReleaseEntry(i);
    } else {
      ++i;
    }
  }
  for (Picture& picture : gPictureList.pictures) {
    if (FileNameKey(picture.sourceName) == search) ReloadFromCache(picture);
  }
}
