// The characters sorted into screen rows, in three bands, with the markers
// at which the upper tile rows are drawn between them.
#include <algorithm>
#include <cstddef>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "presentation/game_system_state.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace {

enum Band { kLowerBand, kMiddleBand, kUpperBand };

int ScreenHeight() { return gScreenHeight / std::max(gWindowScale, 1); }
int Slices(const CharacterDrawList& list) { return std::max(list.rowSlicesPerTile, 1); }
int RowUnit(const CharacterDrawList& list) { return std::max(gTileSize / Slices(list), 1); }
int Zoom() { return std::max(gMapState.zoomPercent, 1); }

int FloorDiv(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// The rows the walk visits: the screen's rows and a margin, more when the
// zoomed view shows more of the map. Rows past them are never drawn.
int WalkedRows(const CharacterDrawList& list) {
  const int height = ScreenHeight();
  const int tile = std::max(gTileSize, 1);
  const int u = RowUnit(list);
  int limit = (height / tile + 30) * tile / u;
  if (gGameSystem.MapExtendedView == 1) {
    const int zoom = Zoom();
    limit = std::max(limit, (height * 100 / zoom / tile + 3000 / zoom) * tile / u);
  }
  return limit;
}

struct Placing {
  CharacterDrawList& list;
  int visibleRows;
};

void Enter(const Placing& p, int band, int item, const Game_Character& c, bool always) {
  CharacterDrawList& list = p.list;
  const int u = RowUnit(list);
  const int n = std::max(list.rowCount, 1);
  const int base = c.ScreenBaseY();
  const int row = (base < 0 ? 0 : base / u) % n;
  if (!always) {
    const int reach = Slices(list) * (c.cellHeight / std::max(gTileSize, 1) + p.visibleRows);
    if (reach < row) return;
  }
  const int at = row + list.firstRowOffset;
  if (at < 0) return;
  auto& rows = list.bands[static_cast<std::size_t>(band)];
  if (static_cast<std::size_t>(at) >= rows.size()) return;
  rows[static_cast<std::size_t>(at)].push_back(item);
}

int PlayerBand() {
  if (gPlayer.aboveAll) return kUpperBand;
  return gPlayer.through ? kLowerBand : kMiddleBand;
}

}  // namespace

void BeginCharacterDrawList(CharacterDrawList& list) {
  const int height = ScreenHeight();
  const int tile = std::max(gTileSize, 1);
  const int slices = Slices(list);
  const int zoom = Zoom();
  int visibleRows = height / tile + 2;
  int rowCount = (std::max(gMapState.Height(), 0) + 1) * slices;
  if (gMapState.Height() * tile <= height) rowCount += 2 * slices;
  int offset = 0;
  const int zoomedRows = height * 100 / zoom / tile + 200 / zoom;
  if (gGameSystem.MapExtendedView == 1) {
    gAppState.mapViewFirstRow = std::min(gAppState.mapViewFirstRow, -1);
    offset = std::max(0, -(gAppState.mapViewFirstRow * slices));
    visibleRows = std::max(visibleRows, zoomedRows);
  }
  if (gGameSystem.ImageChipMode == 1) {
    offset = std::max(0, -(gAppState.mapViewFirstRow * slices));
    visibleRows = zoomedRows;
  }
  list.firstRowOffset = offset;
  list.rowCount = rowCount;
  // A view far above the map gives a large offset: only the walked rows are
  // kept, which is all that is ever drawn.
  const int kept = std::min(offset + rowCount + 1, std::max(WalkedRows(list), 0));
  for (auto& rows : list.bands) {
    rows.resize(static_cast<std::size_t>(kept));
    for (auto& row : rows) row.clear();
  }
  list.cursor = 0;
  list.cursorRow = 0;
  list.cursorEntry = 0;
  list.markedRow = -1;

  const Placing p{list, visibleRows};
  for (std::size_t i = 0; i < gMapEvents.size(); ++i) {
    const Game_Event& e = gMapEvents[i];
    if (e.through && !e.aboveAll) Enter(p, kLowerBand, static_cast<int>(i), e, false);
  }
  for (std::size_t i = 0; i < gMapEvents.size(); ++i) {
    const Game_Event& e = gMapEvents[i];
    if (!e.through && !e.aboveAll) Enter(p, kMiddleBand, static_cast<int>(i), e, false);
  }
  const int band = PlayerBand();
  for (int i = static_cast<int>(gPlayer.followers.size()) - 1; i >= 0; --i) {
    Enter(p, band, kDrawItemFirstFollower - i, gPlayer.followers[static_cast<std::size_t>(i)],
          false);
  }
  Enter(p, band, kDrawItemPlayer, gPlayer, true);
  for (std::size_t i = 0; i < gMapEvents.size(); ++i) {
    const Game_Event& e = gMapEvents[i];
    if (e.aboveAll) Enter(p, kUpperBand, static_cast<int>(i), e, false);
  }
}

int NextCharacterDrawItem(CharacterDrawList& list, int scrollPixelY) {
  const int tile = std::max(gTileSize, 1);
  const int u = RowUnit(list);
  const int limit = WalkedRows(list);
  while (list.cursor < static_cast<int>(list.bands.size())) {
    const auto& rows = list.bands[static_cast<std::size_t>(list.cursor)];
    const int rowEnd = std::min(limit, static_cast<int>(rows.size()));
    if (list.cursorRow >= rowEnd) {
      ++list.cursor;
      list.cursorRow = 0;
      list.cursorEntry = 0;
      continue;
    }
    const auto& row = rows[static_cast<std::size_t>(list.cursorRow)];
    if (static_cast<std::size_t>(list.cursorEntry) < row.size()) {
      return row[static_cast<std::size_t>(list.cursorEntry++)];
    }
    const int finished = list.cursorRow;
    ++list.cursorRow;
    list.cursorEntry = 0;
    // The row just finished, in map pixels: whether a tile's edge lies in it.
    const int top = (finished - list.firstRowOffset) * u + scrollPixelY;
    const int below = FloorDiv(top + u - 1, tile);
    if (list.cursor == kMiddleBand && below != FloorDiv(top - 1, tile)) {
      // The map row whose characters stand on that edge: its upper tiles go
      // over them and under the rows below.
      int k = below - 1;
      const int mapHeight = gMapState.Height();
      if (gMapState.loopY && mapHeight > 0) k = ((k % mapHeight) + mapHeight) % mapHeight;
      return kDrawItemTileRowBase - k;
    }
  }
  return kDrawItemEnd;
}
