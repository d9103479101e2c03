/*
 * Turns the names of image codes into drawable graphs and draws and frees them. A plain name goes
 * straight to the graphic cache. A "<CUT/X" name is parsed into a rectangle, and an "<ANIME/X"
 * name into a grid and a frame interval whose current cell comes from the frame counter; each of
 * these yields a sub-graph cut from the cached source and marked owned. DrawTextImage stretches
 * the result or turns it about a pivot, and ReleaseTextImage frees only owned sub-graphs, so each
 * cut or cell load must be paired with a release after drawing.
 */
#include "presentation/text_drawer_images.h"

#include <algorithm>
#include <string_view>

#include "common/graphic_cache.h"
#include "platform/drawing/draw_graph.h"
#include "platform/images/graphs.h"
#include "platform/text/crt_text.h"
#include "presentation/game_system_state.h"
#include "presentation/text_drawer.h"

namespace {

// The whole image of `file` from the graphic cache; -1 when it cannot load.
int CachedGraph(const std::string& file) {
  // LoadGraphic must put the file into the cache before the name can be found in gGraphicIndex.
  // The first handle of that entry is the whole image.
  if (file.empty() || !LoadGraphic(1, 1, 0, file)) return -1;
  const auto found = gGraphicIndex.find(file);
  if (found == gGraphicIndex.end()) return -1;
  const auto index = static_cast<std::size_t>(found->second);
  if (index >= gGraphicHandles.size() || gGraphicHandles[index].empty()) return -1;
  return gGraphicHandles[index][0];
}

// An offset past the end gives 0 rather than calling substr, which throws for a start beyond the
// size. An oversized count is clamped by substr.
int Number(std::string_view text, std::size_t at, std::size_t count) {
  return at <= text.size() ? CrtAtoi(text.substr(at, count)) : 0;
}

TextImage Cut(std::string_view name) {
  // The searches start one past each number's first byte, so a leading '-' belongs to x1 or y1.
  // For "<CUT/X10-50/Y0-20>a.png", dashX=8, markY=11, dashY=14 and close=17, which gives x1=10,
  // x2=50, y1=0, y2=20.
  const std::size_t dashX = name.find('-', 7);
  const std::size_t markY = dashX == std::string_view::npos ? dashX : name.find("/Y", dashX + 1);
  const std::size_t dashY = markY == std::string_view::npos ? markY : name.find('-', markY + 3);
  const std::size_t close = dashY == std::string_view::npos ? dashY : name.find('>', dashY + 1);
  if (close == std::string_view::npos) return {};
  const int x1 = Number(name, 6, dashX - 6);
  const int x2 = Number(name, dashX + 1, markY - dashX - 1);
  const int y1 = Number(name, markY + 2, dashY - markY - 2);
  const int y2 = Number(name, dashY + 1, close - dashY - 1);
  const int source = CachedGraph(std::string(name.substr(close + 1)));
  int width = 0;
  int height = 0;
  if (source < 1 || QueryGraphSize(source, &width, &height) != 0) return {};
  // The rectangle is x2-x1 by y2-y1, cut down to the source's size. Equal or reversed bounds leave
  // a width or height of 0 or less, and nothing is returned.
  width = std::min(width, x2 - x1);
  height = std::min(height, y2 - y1);
  if (width <= 0 || height <= 0) return {};
  TextImage image;
  image.graph = CreateSubGraph(x1, y1, width, height, source);
  if (image.graph < 1) return {};
  // Owned, so ReleaseTextImage frees this sub-graph.
  image.owned = true;
  (void)QueryGraphSize(image.graph, &image.width, &image.height);
  return image;
}

TextImage Animation(std::string_view name) {
  const std::size_t markY = name.find("/Y", 9);
  const std::size_t slash = markY == std::string_view::npos ? markY : name.find('/', markY + 2);
  const std::size_t close = slash == std::string_view::npos ? slash : name.find('>', slash + 1);
  if (close == std::string_view::npos) return {};
  // Each number is read from at most 4 bytes. The max(1, ...) keeps the divisions below from
  // dividing by zero.
  const int columns = std::max(1, Number(name, 8, 4));
  const int rows = std::max(1, Number(name, markY + 2, 4));
  const int interval = std::max(1, Number(name, slash + 1, 4));
  const int source = CachedGraph(std::string(name.substr(close + 1)));
  int width = 0;
  int height = 0;
  if (source < 1 || QueryGraphSize(source, &width, &height) != 0) return {};
  const int cellWidth = std::max(1, width / columns);
  const int cellHeight = std::max(1, height / rows);
  const int across = width / cellWidth;
  const int cells = across * (height / cellHeight);
  if (across < 1 || cells < 1) return {};
  // Example: a 96x64 source, 3 columns, 2 rows and an interval of 10 gives 32x32 cells, across=3
  // and cells=6. At frame 75 the cell is (75/10)%6=1, so it is cut at (32, 0).
  const int cell = (gFrameCounter / interval) % cells;
  TextImage image;
  image.graph = CreateSubGraph((cell % across) * cellWidth, (cell / across) * cellHeight, cellWidth,
                               cellHeight, source);
  if (image.graph < 1) return {};
  image.owned = true;
  image.width = cellWidth;
  image.height = cellHeight;
  return image;
}

}  // namespace

TextImage LoadTextImage(const std::string& name) {
  // 14 bytes is the least length a cut or animation name is parsed at; shorter names load as plain
  // files.
  if (name.size() >= 14 && name.starts_with("<CUT/X")) return Cut(name);
  if (name.size() >= 14 && name.starts_with("<ANIME/X")) return Animation(name);
  TextImage image;
  image.graph = CachedGraph(name);
  if (image.graph < 1 || QueryGraphSize(image.graph, &image.width, &image.height) != 0) return {};
  return image;
}

void DrawTextImage(const TextImage& image, double x1, double y1, double x2, double y2,
                   double pivotX, double pivotY, double angle) {
  if (image.graph < 1 || image.width < 1 || image.height < 1) return;
  if (angle == 0.0) {
    (void)DrawGraphStretchedF(x1, y1, x2, y2, image.graph, 1);
    return;
  }
  // The rectangle's size over the image's size gives the scale. A zero scale would divide by zero
  // in the pivot offsets.
  const double scaleX = (x2 - x1) / image.width;
  const double scaleY = (y2 - y1) / image.height;
  if (scaleX == 0.0 || scaleY == 0.0) return;
  (void)DrawGraphRotatedScaledXYF(pivotX, pivotY, (pivotX - x1) / scaleX, (pivotY - y1) / scaleY,
                                  scaleX, scaleY, angle, image.graph, 1);
}

void ReleaseTextImage(TextImage& image) {
  if (image.owned && image.graph > 0) (void)ReleaseLibraryHandle(image.graph);
  // Resetting to graph -1 makes a second release do nothing.
  image = {};
}
