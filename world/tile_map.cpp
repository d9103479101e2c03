// Drawing the tile layers: the visible window, the three passes and the
// cells of base chips and autotiles.
#include "world/tile_map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "data/data_services.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "world/graphic_element.h"
#include "world/map_state.h"

namespace {

constexpr int kFirstChipEntry = 32;
// Four digits of 0 to 9.
constexpr int kAutotileShapes = 10000;
constexpr int kWindowComputed = 0;
constexpr int kWindowMaxCells = 150;

// Slots in gAppState.lastMapDraw.
enum WindowSlot { kFirstColumn, kLastColumn, kFirstRow, kLastRow, kColumnIndex, kRowIndex };

// Cells of one axis that cover `size` unscaled pixels, with a margin.
int PlainLastCell(int size, int tile) {
  int last = size / tile + 1;
  if (size % tile > 0) ++last;
  if (size - last * tile + 32 >= 1) ++last;
  return last;
}

// Cells this far from the map's origin show nothing of any map a game can
// hold; a zoom centre far off the screen stops there, so the draw list's rows
// above the map and the sums over the cells stay within an int.
constexpr std::int64_t kFarthestWindowCell = 1'000'000;
// A centre in pixels beyond this is as far off as this.
constexpr std::int64_t kFarthestZoomCentre = 1 << 24;

// First and last cell of one axis around the zoom centre, at most 150 cells.
// Worked in 64 bits: the centre is any value an event gives.
void ZoomedAxis(int size, int centre, int zoom, int tile, int* first, int* last) {
  const std::int64_t m = std::min(zoom, 100);
  const std::int64_t c =
      std::clamp<std::int64_t>(centre, -kFarthestZoomCentre, kFarthestZoomCentre);
  std::int64_t from = (zoom - 100) * c / tile / zoom - 100 / m;
  std::int64_t to = (c + (size - c) * 100 / zoom) / tile + 300 / m;
  if (size - std::int64_t{tile} * zoom * to / 100 + 32 >= 1) to += 100 / m + 1;
  if (to - from + 1 >= kWindowMaxCells) {
    const std::int64_t middle = (from + to) / 2;
    from = middle - kWindowMaxCells / 2;
    to = middle + kWindowMaxCells / 2;
  }
  to = std::min(to, from + kWindowMaxCells - 1);
  *first = static_cast<int>(std::clamp(from, -kFarthestWindowCell, kFarthestWindowCell));
  *last = static_cast<int>(std::clamp(to, -kFarthestWindowCell, kFarthestWindowCell));
}

void ComputeWindow() {
  auto& w = gAppState.lastMapDraw;
  const int scale = std::max(gWindowScale, 1);
  const int width = gScreenWidth / scale;
  const int height = gScreenHeight / scale;
  const int tile = std::max(gTileSize, 1);
  if (gGameSystem.MapExtendedView >= 1) {
    const int zoom = std::max(gMapState.zoomPercent, 1);
    ZoomedAxis(width, gMapState.zoomX, zoom, tile, &w[kFirstColumn], &w[kLastColumn]);
    ZoomedAxis(height, gMapState.zoomY, zoom, tile, &w[kFirstRow], &w[kLastRow]);
    w[kColumnIndex] = std::max(1, -w[kFirstColumn]);
    w[kRowIndex] = std::max(2, -w[kFirstRow]);
  } else {
    w[kFirstColumn] = -1;
    w[kLastColumn] = PlainLastCell(width, tile);
    w[kFirstRow] = -1;
    w[kLastRow] = PlainLastCell(height, tile);
    w[kColumnIndex] = 1;
    w[kRowIndex] = 2;
  }
  gAppState.mapViewFirstRow = w[kFirstRow];
  gAppState.tileDrawRowMarker = kWindowComputed;
}

void ReportBadCell(int value, int layer, int mapX, int mapY) {
  ReportError(TranslateTextUtf8(u"【エラー】"),
              TranslateTextUtf8(
                  u"存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで"
                  u"上書きしてください"),
              FormatText(TranslateTextUtf8(u"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"),
                         {value, layer + 1, mapX, mapY}));
  EndProgramForData(1);
}

}  // namespace

int MapCellOfWindow(int scroll, int cell, int size, bool loop) {
  const int tile = std::max(gTileSize, 1);
  if (size <= 0) return -1;
  if (loop) {
    const long long value = static_cast<long long>(scroll / tile) + cell;
    return static_cast<int>(((value % size) + size) % size);
  }
  const int value = scroll / tile + cell;
  return value >= 0 && value < size ? value : -1;
}

void TileMap::Draw(int pass, int row) {
  SetMaskUse(gGameSystem.MapMaskUse);
  if (gGameSystem.ImageChipMode == 1) {
    PrepareDraw(pass, row);
    return;
  }
  if (TilesetImageName != gMapState.tilesetImage) ReloadTileset();
  if (gMapState.zoomPercent <= 0) return;
  DrawCells(pass, row, false);
}

void TileMap::PrepareDraw(int pass, int row) {
  if (gMapState.zoomPercent <= 0) return;
  DrawCells(pass, row, true);
}

void TileMap::DrawCells(int pass, int row, bool imageChips) {
  const int tile = std::max(gTileSize, 1);
  const int mapWidth = gMapState.Width();
  const int mapHeight = gMapState.Height();
  if (mapWidth <= 0 || mapHeight <= 0) return;
  const int range = mapHeight * tile;
  CellBox& touched = touched_[imageChips ? 1 : 0];
  if (pass == 0) {
    scrollY %= range;
    if (scrollY < 0) scrollY += range;
    scrollX -= gMapState.swayOffsetX;
    scrollY -= gMapState.swayOffsetY;
    // Every cell back to -1: outside the box they are already.
    ClearTouched(imageChips ? 1 : 0);
  } else {
    scrollY %= range;
  }
  AnimationCounter = gMapState.frameCounter / 20;
  (void)SetBlendModeForDrawing(0, 255);
  if (pass == 0 || gAppState.tileDrawRowMarker != kWindowComputed) ComputeWindow();
  const auto& w = gAppState.lastMapDraw;

  int firstRow = w[kFirstRow];
  int lastRow = w[kLastRow];
  if (pass == 1) {
    int r = row - scrollY / tile;
    // A wrapped row number of a looping map is brought back into the window.
    if (gMapState.loopY) {
      while (r < firstRow) r += mapHeight;
      while (r > lastRow && r - mapHeight >= firstRow) r -= mapHeight;
    }
    if (r < firstRow || r > lastRow) return;
    firstRow = lastRow = r;
  }
  // The window's columns, the same for every row: worked out once.
  using Column = WindowColumn;
  static std::vector<Column> columns;
  columns.clear();
  for (int c = w[kFirstColumn]; c <= w[kLastColumn]; ++c) {
    const int columnIndex = c + w[kColumnIndex];
    if (columnIndex < 0 || columnIndex >= kCellTableSide) break;
    const int mapX = MapCellOfWindow(scrollX, c, mapWidth, gMapState.loopX != 0);
    if (mapX >= 0) columns.push_back(Column{c, columnIndex, mapX, c * tile - scrollX % tile});
  }
  if (columns.empty()) return;
  boundsWidth_ = gScreenWidth;
  boundsHeight_ = gScreenHeight;
  if (pass == 0 && !imageChips && KeptPassServes() &&
      DrawKeptPass(columns, firstRow, lastRow, w[kRowIndex])) {
    return;
  }
  const int columnFrom = columns.front().columnIndex, columnTo = columns.back().columnIndex + 1;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int rowIndex = r + w[kRowIndex];
    if (rowIndex < 0 || rowIndex >= kCellTableSide) return;
    const int mapY = MapCellOfWindow(scrollY, r, mapHeight, gMapState.loopY != 0);
    if (mapY < 0) continue;
    touched.Include(rowIndex, columnFrom, columnTo);
    const int y = r * tile - scrollY % tile;
    for (const Column& column : columns) {
      const int tableIndex = rowIndex * kCellTableSide + column.columnIndex;
      // A cell whose last layer is drawn has nothing left for a later pass.
      if (!imageChips && CellLayer[static_cast<std::size_t>(tableIndex)] >= 2) continue;
      if (imageChips) {
        DrawImageChipCell(pass, column.mapX, mapY, tableIndex, column.x, y);
      } else if (!DrawCell(pass, column.c, r, column.mapX, mapY,
                           CellLayer[static_cast<std::size_t>(tableIndex)], column.x, y)) {
        return;
      }
    }
    DrawRowPieces();
  }
}

void TileMap::DrawRowPieces() {
  for (std::vector<GraphPlace>& pieces : rowPieces_) {
    if (pieces.empty()) continue;
    // Top halves of quarter cells first: runs on the same rows are drawn as one.
    const auto higher = [](const GraphPlace& a, const GraphPlace& b) { return a.y < b.y; };
    if (!std::is_sorted(pieces.begin(), pieces.end(), higher)) {
      std::stable_sort(pieces.begin(), pieces.end(), higher);
    }
    (void)DrawGraphsAt(pieces.data(), static_cast<int>(pieces.size()), 1);
    pieces.clear();
  }
}

bool TileMap::DrawCell(int pass, int column, int row, int mapX, int mapY, std::int32_t& drawn,
                       int x, int y) {
  const int tile = gTileSize;
  const int half = tile / 2;
  const auto& layers = gMapState.mapData.layers;
  // A layer that holds nothing to draw counts as drawn: no later pass of the
  // frame would draw anything of it either, so none looks at it again.
  for (int l = drawn + 1; l <= 2 && static_cast<std::size_t>(l) < layers.size(); ++l) {
    const MapLayer& cells = layers[static_cast<std::size_t>(l)];
    if (static_cast<std::size_t>(mapX) >= cells.size()) {
      drawn = l;
      continue;
    }
    const auto cellColumn = cells[static_cast<std::size_t>(mapX)];
    if (static_cast<std::size_t>(mapY) >= cellColumn.size()) {
      drawn = l;
      continue;
    }
    const int v = cellColumn[static_cast<std::size_t>(mapY)];
    pieceLayer_ = l;
    if (v < 0) {
      if (dryRun_) return false;
      DrawRowPieces();
      ReportBadCell(v, l, scrollX / std::max(tile, 1) + column, scrollY / std::max(tile, 1) + row);
      return false;
    }
    if (v >= kAutotileValueBase) {
      const int k = v / kAutotileValueBase;
      const std::size_t entry = static_cast<std::size_t>(k - 1);
      const int chipPass = entry < ChipPass.size() ? ChipPass[entry] : 0;
      if (chipPass > pass) return true;
      drawn = l;
      // Slot 1 and slots past the 31 images hold nothing to draw.
      if (k < 2 || k > kTileAutotileCount + 1 || v > kLargestDrawnValue) continue;
      const std::size_t slot = static_cast<std::size_t>(k - 2);
      if (AutotilePresent[slot] == 0 || AutotileImages[slot] < 0) continue;
      const int n = std::max(AutotileFrames[slot], 1);
      const int f = AnimationCounter % n;
      cellAnimated_ = cellAnimated_ || n > 1;
      if (dryRun_) continue;
      const int shape = v % 10000;
      const int d1 = shape / 1000;
      const int d2 = shape / 100 % 10;
      const int d3 = shape / 10 % 10;
      const int d4 = shape % 10;
      const int image = AutotileImages[slot];
      const int q1 = GraphicElement(image, (f + 2 * d1 * n) * 2 + 1);
      const int q2 = GraphicElement(image, (f + 2 * d2 * n) * 2 + 2);
      const int q3 = GraphicElement(image, (f + (2 * d3 + 1) * n) * 2 + 1);
      const int q4 = GraphicElement(image, (f + (2 * d4 + 1) * n) * 2 + 2);
      if (JoinAutotileQuarters && AutotileOnGrid[slot] != 0 && q1 >= 0 && q2 >= 0 && q3 >= 0 &&
          q4 >= 0 && gWindowScale <= 1 && gMapState.zoomPercent == 100) {
        const int whole = GraphicElement(image, 0);
        if (!UsePreparedBlocks ||
            !DrawPreparedBlock(slot, whole, n, f, shape, std::array{q1, q2, q3, q4}, x, y)) {
          DrawRowPieces();
          if (keeping_) NoteKeptSource(whole, x, y, 0, 0);
          DrawJoinedQuarters(whole, f, std::array{d1, d2, d3, d4}, x, y);
        }
        continue;
      }
      DrawPiece(q1, x, y, half, half);
      DrawPiece(q2, x + half, y, half, half);
      DrawPiece(q3, x, y + half, half, half);
      DrawPiece(q4, x + half, y + half, half, half);
      continue;
    }
    if (v >= GraphicElementCount(BaseImage) - 1) {
      drawn = l;
      continue;
    }
    const std::size_t entry = static_cast<std::size_t>(v) + kFirstChipEntry;
    const int chipPass = entry < ChipPass.size() ? ChipPass[entry] : 0;
    if (chipPass > pass) return true;
    drawn = l;
    if (!dryRun_) DrawPiece(GraphicElement(BaseImage, v + 1), x, y, tile, tile);
  }
  return true;
}

void TileMap::DrawPiece(int graph, int x, int y, int width, int height) {
  if (graph < 0) return;
  const int scale = std::max(gWindowScale, 1);
  const int zoom = gMapState.zoomPercent;
  if (scale == 1 && zoom == 100) {
    // The window reaches past the screen's edges; what lies wholly outside
    // would draw nothing anyway.
    if (x >= boundsWidth_ || y >= boundsHeight_ || x + width <= 0 || y + height <= 0) return;
    if (keeping_) NoteKeptSource(graph, x, y, width, height);
    rowPieces_[static_cast<std::size_t>(pieceLayer_)].push_back(GraphPlace{x, y, graph});
    return;
  }
  const auto place = [&](int p, int centre) {
    const double scaled = static_cast<double>(p) * scale;
    return scaled + (scaled - static_cast<double>(centre) * scale) * (zoom - 100) / 100.0;
  };
  const double x1 = place(x, gMapState.zoomX);
  const double y1 = place(y, gMapState.zoomY);
  const double x2 = place(x + width, gMapState.zoomX);
  const double y2 = place(y + height, gMapState.zoomY);
  if (gGameSystem.MapSmoothZoom == 1) {
    (void)DrawGraphStretchedF(x1, y1, x2, y2 + scale * zoom / 100.0 * 0.5, graph, 1);
  } else {
    (void)DrawGraphStretched(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                             static_cast<int>(y2), graph, 1);
  }
}

void TileMap::DrawJoinedQuarters(int whole, int frame, const std::array<int, 4>& digits, int x,
                                 int y) const {
  // Quarter k of digit d is the half-tile cell at column 2 * frame + k % 2,
  // row 2 * d + k / 2 of the image; quarters side by side in the cell that
  // lie side by side in the image are one copy.
  const int half = gTileSize / 2;
  const int left = 2 * frame * half;
  const auto part = [&](int k, int columns, int rows) {
    if (x + k % 2 * half >= boundsWidth_ || y + k / 2 * half >= boundsHeight_ ||
        x + (k % 2 + columns) * half <= 0 || y + (k / 2 + rows) * half <= 0) {
      return;
    }
    (void)DrawGraphPart(x + k % 2 * half, y + k / 2 * half, left + k % 2 * half,
                        (2 * digits[static_cast<std::size_t>(k)] + k / 2) * half, columns * half,
                        rows * half, whole, 1);
  };
  const bool top = digits[0] == digits[1], bottom = digits[2] == digits[3];
  if (top && bottom && digits[0] == digits[2]) {
    part(0, 2, 2);
    return;
  }
  if (top || bottom) {
    if (top) {
      part(0, 2, 1);
    } else {
      part(0, 1, 1);
      part(1, 1, 1);
    }
    if (bottom) {
      part(2, 2, 1);
    } else {
      part(2, 1, 1);
      part(3, 1, 1);
    }
    return;
  }
  // Neither row pairs up: the columns may.
  for (int k = 0; k < 2; ++k) {
    if (digits[static_cast<std::size_t>(k)] == digits[static_cast<std::size_t>(k + 2)]) {
      part(k, 1, 2);
    } else {
      part(k, 1, 1);
      part(k + 2, 1, 1);
    }
  }
}

TileMap::PreparedBlocks& TileMap::PreparedBlocks::operator=(PreparedBlocks&& other) noexcept {
  if (this != &other) {
    Release();
    whole_ = other.whole_;
    frames_ = other.frames_;
    reloads_ = other.reloads_;
    graphs_ = std::move(other.graphs_);
    other.graphs_.clear();
  }
  return *this;
}

int& TileMap::PreparedBlocks::Block(int whole, int frames, int shape, int frame) {
  if (whole != whole_ || frames != frames_ || reloads_ != gGraphicReloads || graphs_.empty()) {
    Release();
    whole_ = whole;
    frames_ = frames;
    reloads_ = gGraphicReloads;
    graphs_.assign(static_cast<std::size_t>(kAutotileShapes) * static_cast<std::size_t>(frames),
                   -1);
  }
  return graphs_[static_cast<std::size_t>(shape) * static_cast<std::size_t>(frames) +
                 static_cast<std::size_t>(frame)];
}

void TileMap::PreparedBlocks::Release() {
  for (int graph : graphs_) {
    if (graph >= 0) (void)ReleaseLibraryHandle(graph);
  }
  graphs_.clear();
}

bool TileMap::DrawPreparedBlock(std::size_t slot, int whole, int frames, int frame, int shape,
                                const std::array<int, 4>& quarters, int x, int y) {
  const int tile = gTileSize;
  const int half = tile / 2;
  if (x >= boundsWidth_ || y >= boundsHeight_ || x + tile <= 0 || y + tile <= 0) return true;
  int& block = blocks_[slot].Block(whole, frames, shape, frame);
  // A handle released with every graph is made again, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (block < 0) {
      // The quarters over transparent black, under plain drawing: each pixel
      // is the quarter's own (alpha 0 ones become 0, which draws nothing
      // either way), so the block draws what the four quarters draw.
      block = CreateDrawableGraph(tile, tile, 1);
      if (block < 0) return false;
      int red, green, blue;
      GetDrawBrightnessRgb(&red, &green, &blue);
      const int target = GetDrawTarget();
      (void)SetDrawTarget(block);
      (void)SetDrawBrightnessRgb(255, 255, 255);
      for (int k = 0; k < 4; ++k) {
        (void)DrawGraphAt(k % 2 * half, k / 2 * half, quarters[static_cast<std::size_t>(k)], 1);
      }
      (void)SetDrawTarget(target);
      (void)SetDrawBrightnessRgb(red, green, blue);
    }
    int width = 0, height = 0;
    if (QueryGraphSize(block, &width, &height) == 0 && width > 0 && height > 0) {
      if (keeping_) NoteKeptSource(block, x, y, tile, tile);
      rowPieces_[static_cast<std::size_t>(pieceLayer_)].push_back(GraphPlace{x, y, block});
      return true;
    }
    block = -1;
  }
  return false;
}
