// The image-chip mode of the tile drawer: every chip drawn from an image of
// its own, registered by the system command.
#include <algorithm>
#include <cstddef>

#include "common/game_setup.h"
#include "platform/drawing/draw_graph.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"
#include "world/tile_map.h"

namespace {

// Draws one screen cell in image-chip mode, starting above the highest map layer already drawn
// there and going no higher than layer 2. That progress is kept in the cell's ImageCellLayer
// entry, so each pass resumes where an earlier pass stopped. Each chip number selects its frame
// list, frame length, frame count, offset and packed size from parallel tables filled when the
// chip images load.
constexpr int kEmptyAutotile = 100000;
constexpr int kBlankAutotile = 104444;

// Gives list[index], or fallback when the list is too short, so short per-chip tables read as
// defaults.
int EntryOr(const std::vector<int>& list, std::size_t index, int fallback) {
  return index < list.size() ? list[index] : fallback;
}

}  // namespace

void TileMap::DrawImageChipCell(int pass, int mapX, int mapY, int tableIndex, int x, int y) {
  std::int32_t& drawn = ImageCellLayer[static_cast<std::size_t>(tableIndex)];
  const auto& layers = gMapState.mapData.layers;
  const GameSystemState& s = gGameSystem;
  for (int l = drawn + 1; l <= 2 && static_cast<std::size_t>(l) < layers.size(); ++l) {
    const MapLayer& cells = layers[static_cast<std::size_t>(l)];
    if (static_cast<std::size_t>(mapX) >= cells.size()) continue;
    const auto column = cells[static_cast<std::size_t>(mapX)];
    if (static_cast<std::size_t>(mapY) >= column.size()) continue;
    const int v = column[static_cast<std::size_t>(mapY)];
    // Negative values and the two constants above mean no chip is drawn from that layer.
    if (v < 0 || v == kEmptyAutotile || v == kBlankAutotile) continue;
    // Values below kAutotileValueBase are plain chips shifted by 33, so value 5 reads chip 38;
    // larger values use their quotient by kAutotileValueBase.
    const int number = v < kAutotileValueBase ? v + 33 : v / kAutotileValueBase;
    const std::size_t index = static_cast<std::size_t>(number);
    if (index >= ImageChipCells.size() || ImageChipCells[index].empty()) continue;
    // The chip's own attribute entry; outside the table it is drawn in pass 0.
    const std::size_t passEntry = static_cast<std::size_t>(number - 1);
    const int chipPass = passEntry < ChipPass.size() ? ChipPass[passEntry] : 0;
    // Returning leaves drawn unchanged, so a later pass resumes at this layer rather than drawing
    // upper layers before it.
    if (chipPass > pass) return;
    // The layer counts as drawn from here on, even when its frame turns out to be missing below.
    drawn = l;
    const int length = std::max(EntryOr(s.ChipImageFrameLength, index, 1), 1);
    const int count = std::max(EntryOr(s.ChipImageFrames, index, 1), 1);
    // Frame lengths count map frames, as the autotiles' animation does.
    const std::size_t frame = static_cast<std::size_t>(gMapState.frameCounter / length % count);
    if (frame >= ImageChipCells[index].size()) continue;
    const int graph = ImageChipCells[index][frame];
    const int offsetX = EntryOr(s.ChipImageOffsetX, index, 0);
    const int offsetY = EntryOr(s.ChipImageOffsetY, index, 0);
    const int scale = std::max(gWindowScale, 1);
    const int zoom = gMapState.zoomPercent;
    if (scale == 1 && zoom == 100) {
      (void)DrawGraphAt(x + offsetX, y + offsetY, graph, 1);
      continue;
    }
    // Packed by the loader as width × 10000 + height, so a 48 × 64 image reads 480064.
    const int size = EntryOr(s.ChipImageSizes, index, 0);
    // Scales a coordinate by the window scale, then pushes it away from the zoom centre by the
    // zoom's excess over 100: p 100, scale 2, centre 50 and zoom 150 give 200 + (200 − 100) × 0.5
    // = 250.
    const auto place = [&](int p, int centre) {
      const double scaled = static_cast<double>(p) * scale;
      return scaled + (scaled - static_cast<double>(centre) * scale) * (zoom - 100) / 100.0;
    };
    const int left = x + offsetX;
    const int top = y + offsetY;
    (void)DrawGraphStretchedF(place(left, gMapState.zoomX), place(top, gMapState.zoomY),
                              place(left + size / 10000, gMapState.zoomX),
                              place(top + size % 10000, gMapState.zoomY), graph, 1);
  }
}
