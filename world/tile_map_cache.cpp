// Pass 0 of the tile layers kept between frames: its cells are drawn into a
// wrap-around graph, which is drawn wrapped over the screen; a scroll draws
// only the cells it uncovers, and a cell is drawn again when its layers'
// values, its animation step or anything every cell is drawn under changes.
// The distant view beneath is then drawn only where the kept cells let it
// show.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/int_range.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/mask_screen.h"
#include "platform/drawing/wrapped_graph.h"
#include "platform/images/graphs.h"
#include "world/graphic_element.h"
#include "world/map_state.h"
#include "world/tile_map.h"

namespace {

constexpr std::int32_t kNoValue = INT32_MIN;
// Entries of the table of image quarters: the top 12 bits of a hash.
constexpr std::size_t kImageQuarterEntries = 4096;

bool SameValues(const std::array<std::int32_t, 3>& a, const std::array<std::int32_t, 3>& b) {
  // Element by element: the array's own comparison calls memcmp.
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

bool SameCell(const auto& a, const auto& b) {
  return SameValues(a.values, b.values) && a.drawn == b.drawn && a.animation == b.animation;
}

}  // namespace

TileMap::OwnedGraph& TileMap::OwnedGraph::operator=(OwnedGraph&& other) noexcept {
  if (this != &other) {
    Reset(other.handle_);
    other.handle_ = -1;
  }
  return *this;
}

void TileMap::OwnedGraph::Reset(int handle) {
  if (handle_ >= 0 && handle_ != handle) (void)ReleaseLibraryHandle(handle_);
  handle_ = handle;
}

TileMap::LayerCells::LayerCells() {
  const auto& layers = gMapState.mapData.layers;
  for (std::size_t l = 0; l < 3 && l < layers.size(); ++l) {
    const MapLayer& layer = layers[l];
    if (layer.empty()) continue;
    const auto cells = layer.Cells();
    cells_[l] = cells.data();
    widths_[l] = layer.size();
    heights_[l] = cells.size() / layer.size();
  }
}

std::array<std::int32_t, 3> TileMap::LayerCells::At(int mapX, int mapY) const {
  std::array<std::int32_t, 3> values{kNoValue, kNoValue, kNoValue};
  const auto x = static_cast<std::size_t>(mapX), y = static_cast<std::size_t>(mapY);
  for (std::size_t l = 0; l < 3; ++l) {
    if (x < widths_[l] && y < heights_[l]) values[l] = cells_[l][x * heights_[l] + y];
  }
  return values;
}

bool TileMap::KeptPassServes() {
  if (!UseLayerCache || std::max(gWindowScale, 1) != 1 || gMapState.zoomPercent != 100 ||
      gTileSize < 2 || gTileSize % 2 != 0 || GetDrawTarget() != kBackScreen ||
      MaskedDrawingInForce()) {
    return false;
  }
  // While the brightness changes (a tone fading) every cell would be drawn
  // again each frame: the plain pass draws them once.
  int red, green, blue;
  GetDrawBrightnessRgb(&red, &green, &blue);
  const bool steady = red == kept_.lastRed && green == kept_.lastGreen && blue == kept_.lastBlue;
  kept_.lastRed = red;
  kept_.lastGreen = green;
  kept_.lastBlue = blue;
  return steady;
}

void TileMap::NoteKeptSource(int graph, int x, int y, int width, int height) {
  int w = 0, h = 0;
  if (width <= 0 || QueryGraphSize(graph, &w, &h) != 0) {
    unkept_ = true;
    return;
  }
  if (w > width || h > height) keepBroken_ = true;
  const int half = kept_.tile / 2;
  x -= slotX_;
  y -= slotY_;
  for (int q = 0; q < 4; ++q) {
    // The quarter's place in the image drawn.
    const int dx = q % 2 * half - x, dy = q / 2 * half - y;
    if (dx >= w || dy >= h || dx + half <= 0 || dy + half <= 0) continue;
    const std::int64_t key = static_cast<std::int64_t>(graph) << 32 |
                             static_cast<std::int64_t>(dx + 0x8000) << 16 | (dy + 0x8000);
    if (kept_.imageQuarters.empty()) kept_.imageQuarters.resize(kImageQuarterEntries);
    KeptPass::ImageQuarter& entry = kept_.imageQuarters[static_cast<std::size_t>(
        (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15u) >> 52)];
    if (entry.key != key) {
      entry.key = key;
      entry.kind = GraphRectKind(graph, dx, dy, half, half);
    }
    std::uint8_t& kind = quarters_[static_cast<std::size_t>(q)];
    if (entry.kind == kBlockOpaque) {
      kind = kBlockOpaque;
    } else if (entry.kind == kBlockMixed && kind == kBlockClear) {
      kind = kBlockMixed;
    }
  }
}

std::uint8_t TileMap::KeepCell(const WindowColumn& column, int row, int mapY, int slotX,
                               int slotY) {
  slotX_ = slotX;
  slotY_ = slotY;
  quarters_.fill(kBlockClear);
  unkept_ = false;
  std::int32_t drawn = -1;
  // Its pieces are drawn with those of every other cell kept this frame
  // (DrawKeptPass): cells' slots never overlap, and the layers keep their
  // order.
  (void)DrawCell(0, column.c, row, column.mapX, mapY, drawn, slotX, slotY);
  // A quarter under an opaque image comes out as the screen would show it
  // whatever lay beneath; one no image drew into shows what lies beneath.
  // Partly transparent pixels over what lies beneath are drawn straight.
  if (unkept_) return 2;
  for (const std::uint8_t kind : quarters_) {
    if (kind == kBlockMixed) return 2;
  }
  return 1;
}

bool TileMap::DrawKeptPass(const std::vector<WindowColumn>& columns, int firstRow, int lastRow,
                           int rowIndexBase) {
  const int tile = gTileSize;
  const int mapHeight = gMapState.Height();
  const bool loopY = gMapState.loopY != 0;
  // The rows the plain pass visits, those of the map among them.
  int rowFrom = INT_MAX, rowTo = INT_MIN;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int rowIndex = r + rowIndexBase;
    if (rowIndex < 0 || rowIndex >= kCellTableSide) break;
    if (MapCellOfWindow(scrollY, r, mapHeight, loopY) < 0) continue;
    rowFrom = std::min(rowFrom, r);
    rowTo = std::max(rowTo, r);
  }
  if (rowFrom > rowTo) return false;
  const int columnCount = columns.back().c - columns.front().c + 1;
  const int rowCount = rowTo - rowFrom + 1;
  if (columnCount != static_cast<int>(columns.size())) return false;

  // The graph, made again for a larger window or another tile size.
  int width = 0, height = 0;
  if (QueryGraphSize(kept_.graph.Get(), &width, &height) != 0 || kept_.tile != tile ||
      kept_.columns < columnCount || kept_.rows < rowCount || width != kept_.columns * kept_.tile ||
      height != kept_.rows * kept_.tile) {
    kept_.graph.Reset(-1);
    kept_.columns = std::max(kept_.tile == tile ? kept_.columns : 0, columnCount);
    kept_.rows = std::max(kept_.tile == tile ? kept_.rows : 0, rowCount);
    kept_.tile = tile;
    // Without an alpha channel: cells are drawn into it as into the screen.
    kept_.graph.Reset(CreateDrawableGraph(kept_.columns * tile, kept_.rows * tile, 0));
    if (kept_.graph.Get() < 0) return false;
    const auto slots = static_cast<std::size_t>(kept_.columns) * kept_.rows;
    kept_.cells.assign(slots, KeptCell{});
    kept_.kinds.assign(slots * 4, kBlockClear);
  }
  // What every cell is drawn under.
  static KeptPass::DrawnUnder under;
  GetDrawBrightnessRgb(&under.red, &under.green, &under.blue);
  under.reloads = gGraphicReloads;
  under.tileset = tilesetLoads_;
  under.joined = JoinAutotileQuarters;
  under.prepared = UsePreparedBlocks;
  under.images.assign(1, GraphPixelsVersion(GraphicElement(BaseImage, 0)));
  for (const int image : AutotileImages) {
    under.images.push_back(image >= 0 ? GraphPixelsVersion(GraphicElement(image, 0)) : 0);
  }
  if (under != kept_.under) {
    kept_.under = under;
    std::fill(kept_.cells.begin(), kept_.cells.end(), KeptCell{});
    std::fill(kept_.imageQuarters.begin(), kept_.imageQuarters.end(), KeptPass::ImageQuarter{});
  }

  // The plan: each cell's slot, its layers' values and what pass 0 draws of
  // them. A kept cell of the same values (drawn under the same tileset) has
  // worked that out already and, at the same animation step, stays as it is;
  // only the others are planned in full, and drawn into their slots once
  // every cell is known to be good.
  struct Planned {
    KeptCell cell;
    std::size_t slot;
    int row, mapY;
    std::size_t column;
  };
  static std::vector<Planned> changed;
  changed.clear();
  const int firstCellX = scrollX / tile;
  const int firstCellY = scrollY / tile;
  // The slot column of each window column, the same in every row.
  static std::vector<std::size_t> slotColumns;
  slotColumns.clear();
  for (const WindowColumn& column : columns) {
    slotColumns.push_back(
        static_cast<std::size_t>(WrapIntoSize(firstCellX + column.c, kept_.columns)));
  }
  const auto slotRowOf = [&](int r) {
    return static_cast<std::size_t>(WrapIntoSize(firstCellY + r, kept_.rows)) *
           static_cast<std::size_t>(kept_.columns);
  };
  const LayerCells layerCells;
  bool anyStraight = false;
  for (int r = rowFrom; r <= rowTo; ++r) {
    const int mapY = MapCellOfWindow(scrollY, r, mapHeight, loopY);
    if (mapY < 0) return false;
    const std::size_t slotRow = slotRowOf(r);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const WindowColumn& column = columns[c];
      const std::size_t slot = slotRow + slotColumns[c];
      const std::array<std::int32_t, 3> values = layerCells.At(column.mapX, mapY);
      const KeptCell& kept = kept_.cells[slot];
      if (kept.state != 0 && SameValues(kept.values, values)) {
        const std::int32_t animation = kept.animation >= 0 ? AnimationCounter : -1;
        if (animation == kept.animation) {
          anyStraight = anyStraight || kept.state == 2;
          continue;
        }
        changed.push_back(Planned{kept, slot, r, mapY, c});
        changed.back().cell.animation = animation;
        continue;
      }
      std::int32_t drawn = -1;
      cellAnimated_ = false;
      dryRun_ = true;
      const bool good = DrawCell(0, column.c, r, column.mapX, mapY, drawn, 0, 0);
      dryRun_ = false;
      // A bad cell: the plain pass reports it where it stops.
      if (!good) return false;
      Planned& planned = changed.emplace_back();
      planned.cell.values = values;
      planned.cell.drawn = static_cast<std::int8_t>(drawn);
      planned.cell.animation = cellAnimated_ ? AnimationCounter : -1;
      planned.slot = slot;
      planned.row = r;
      planned.mapY = mapY;
      planned.column = c;
    }
  }

  // Cells that scrolled in or changed, drawn into their slots.
  const int graph = kept_.graph.Get();
  for (const Planned& planned : changed) {
    if (!keeping_) {
      (void)SetDrawTarget(graph);
      boundsWidth_ = kept_.columns * tile;
      boundsHeight_ = kept_.rows * tile;
      keeping_ = true;
      keepBroken_ = false;
    }
    KeptCell& cell = kept_.cells[planned.slot];
    cell = planned.cell;
    const int slotColumn = static_cast<int>(planned.slot % kept_.columns);
    const int slotRow = static_cast<int>(planned.slot / kept_.columns);
    cell.state = KeepCell(columns[planned.column], planned.row, planned.mapY, slotColumn * tile,
                          slotRow * tile);
    const auto first = static_cast<std::size_t>(2 * slotRow) * (2 * kept_.columns) +
                       static_cast<std::size_t>(2 * slotColumn);
    for (std::size_t q = 0; q < 4; ++q) {
      kept_.kinds[first + q / 2 * (2 * kept_.columns) + q % 2] =
          cell.state == 1 ? quarters_[q] : kBlockClear;
    }
    anyStraight = anyStraight || cell.state == 2;
  }
  if (keeping_) {
    DrawRowPieces();
    keeping_ = false;
    (void)SetDrawTarget(kBackScreen);
    boundsWidth_ = gScreenWidth;
    boundsHeight_ = gScreenHeight;
    if (keepBroken_) {
      // An image larger than its cell reaches into its neighbours, as only
      // the plain pass draws it.
      std::fill(kept_.cells.begin(), kept_.cells.end(), KeptCell{});
      return false;
    }
  }

  // The window's cells as the plain pass leaves them for passes 1 and 2.
  CellBox& touched = touched_[0];
  const int columnFrom = columns.front().columnIndex, columnTo = columns.back().columnIndex + 1;
  for (int r = rowFrom; r <= rowTo; ++r) {
    const int rowIndex = r + rowIndexBase;
    touched.Include(rowIndex, columnFrom, columnTo);
    std::int32_t* cells = &CellLayer[static_cast<std::size_t>(rowIndex) * kCellTableSide];
    const KeptCell* kept = &kept_.cells[slotRowOf(r)];
    for (std::size_t c = 0; c < columns.size(); ++c) {
      cells[columns[c].columnIndex] = kept[slotColumns[c]].drawn;
    }
  }

  const int top = rowFrom * tile - scrollY % tile;
  (void)DrawGraphWrapped(columns.front().x, top, columns.back().x + tile, top + rowCount * tile,
                         scrollX, scrollY, graph, kept_.kinds, tile / 2);
  if (!anyStraight) return true;
  // Cells that could not be kept, drawn as the plain pass draws them.
  for (int r = rowFrom; r <= rowTo; ++r) {
    const int mapY = MapCellOfWindow(scrollY, r, mapHeight, loopY);
    const KeptCell* kept = &kept_.cells[slotRowOf(r)];
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const WindowColumn& column = columns[c];
      if (kept[slotColumns[c]].state != 2) continue;
      std::int32_t drawn = -1;
      (void)DrawCell(0, column.c, r, column.mapX, mapY, drawn, column.x, r * tile - scrollY % tile);
    }
    DrawRowPieces();
  }
  return true;
}
