// The tile drawer's images and tables: loading the tileset, the draw pass of
// every chip, and the tile queries of the set-variable command.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "platform/images/graphs.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "world/graphic_element.h"
#include "world/map_state.h"
#include "world/tile_map.h"

namespace {

// Loads the tile drawer's images and derives its tables. In image-chip mode it loads each chip
// image with its frame handles and packed size; otherwise it loads the base tileset and every
// autotile slot with its frame count. ReloadTileset runs that load and then turns each chip
// attribute into a draw pass, after the base load may have lengthened the attribute list. The
// constructors size both cell tables to kCellTableSide squared, filled with -1, and Afresh reuses
// an old map's tables after resetting only their touched boxes. TileCellValue and QueryTileValue
// read map cells at wrapped coordinates for the tile queries.
constexpr int kChipsPerRow = 8;
constexpr int kFirstChipEntry = 32;

// Reports the given first line followed by two fixed lines shared by both size warnings.
void ReportSizeTail(std::string first) {
  ReportError(std::move(first), TranslateTextUtf8(u"このままでは強制終了の可能性があります。"),
              TranslateTextUtf8(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

// Zeroes both outputs first, so a failed query leaves 0 × 0, then asks for the size of element 0
// of the graphic entry.
int ImageSize(int entry, int* width, int* height) {
  *width = 0;
  *height = 0;
  return QueryGraphSize(GraphicElement(entry, 0), width, height);
}

void LoadBaseImage(TileMap& map) {
  map.BaseImage = -1;
  const std::string& name = map.TilesetImageName;
  if (name.empty() || gTileSize <= 0) return;
  if (!LoadGraphic(gTileSize, gTileSize, kSizeModeCellPixels, name)) return;
  map.BaseImage = GraphicEntry(name);
  int width = 0;
  int height = 0;
  (void)ImageSize(map.BaseImage, &width, &height);
  // The base sheet must be exactly 8 chips wide, 256 pixels for 32-pixel tiles; a mismatch is only
  // reported and loading goes on.
  if (width != kChipsPerRow * gTileSize) {
    ReportSizeTail(FormatText(TranslateTextUtf8(u"基本タイルセットの横サイズが%dピクセルになって"
                                                u"いません！ => 横%dピクセル"),
                              {kChipsPerRow * gTileSize, width}));
  }
  // The last chip's entry is number rows × 8 + 31, so the table holds one
  // more than that; saves keep the list with its count.
  const std::size_t needed =
      static_cast<std::size_t>(height / gTileSize * kChipsPerRow + kFirstChipEntry);
  // The list only grows: with 32-pixel tiles a 512-pixel-high sheet has 16 rows and needs 160
  // entries, and a longer list is kept.
  if (gMapState.chipAttributes.size() < needed) gMapState.chipAttributes.resize(needed, 0);
}

void LoadAutotileImages(TileMap& map) {
  const int half = gTileSize / 2;
  for (std::size_t i = 0; i < kTileAutotileCount; ++i) {
    const std::string& name = map.AutotileImageNames[i];
    map.AutotileImages[i] = -1;
    map.AutotileFrames[i] = 0;
    // Presence follows the name alone, so a named slot whose image fails to load still counts as
    // present, with 0 frames.
    map.AutotilePresent[i] = name.empty() ? 0 : 1;
    map.AutotileOnGrid[i] = 0;
    if (name.empty() || half <= 0) continue;
    if (!LoadGraphic(half, half, kSizeModeCellPixels, name)) continue;
    map.AutotileImages[i] = GraphicEntry(name);
    int width = 0;
    int height = 0;
    (void)ImageSize(map.AutotileImages[i], &width, &height);
    // One frame per tile-width column: a 96-pixel-wide image with 32-pixel tiles has 3 frames.
    map.AutotileFrames[i] = width / gTileSize;
    const auto entry = static_cast<std::size_t>(map.AutotileImages[i]);
    // Set only for an even tile size whose graphic records exactly twice as many columns as the
    // slot has frames.
    map.AutotileOnGrid[i] = gTileSize % 2 == 0 && entry < gGraphicColumns.size() &&
                                    gGraphicColumns[entry] == 2 * map.AutotileFrames[i]
                                ? 1
                                : 0;
    // An autotile must be at least one tile wide and five tiles high; a smaller one is reported
    // but kept.
    if (width < gTileSize || height < 5 * gTileSize) {
      ReportSizeTail(
          FormatText(TranslateTextUtf8(u"オートタイル「%s」が既定値より小さいサイズです！ "
                                       u"=> 横%d x 縦%dピクセル(既定 %d x %d)"),
                     {name, width, height, gTileSize, 5 * gTileSize}));
    }
  }
}

void LoadImageChips(TileMap& map) {
  const GameSystemState& s = gGameSystem;
  // Both tables are rebuilt with one slot per chip file; files that are unnamed or fail to load
  // keep -1 and an empty frame list.
  map.ImageChipGraphs.assign(s.ChipImageFiles.size(), -1);
  map.ImageChipCells.assign(s.ChipImageFiles.size(), {});
  for (std::size_t i = 0; i < s.ChipImageFiles.size(); ++i) {
    const std::string& name = s.ChipImageFiles[i];
    if (name.empty()) continue;
    const int frames = i < s.ChipImageFrames.size() ? std::max(s.ChipImageFrames[i], 1) : 1;
    if (!LoadGraphic(1, frames, 0, name)) continue;
    const int entry = GraphicEntry(name);
    map.ImageChipGraphs[i] = GraphicElement(entry, 0);
    const auto& list = gGraphicHandles[static_cast<std::size_t>(entry)];
    // The frame handles are every handle of the entry after the first, one for each cell of the 1
    // × frames load.
    map.ImageChipCells[i].assign(list.begin() + 1, list.end());
    int width = 0;
    int height = 0;
    (void)QueryGraphSize(map.ImageChipGraphs[i], &width, &height);
    auto& sizes = gGameSystem.ChipImageSizes;
    if (sizes.size() <= i) sizes.resize(i + 1, 0);
    // Packed as width × 10000 + height and split back by the drawer with / 10000 and % 10000.
    sizes[i] = width * 10000 + height;
  }
}

}  // namespace

// Wraps both coordinates into the map, so with width 20 cx −1 becomes 19. Returns false, leaving
// *value untouched, for an empty map, a layer out of range or a short column.
bool TileCellValue(int layer, int cx, int cy, int* value) {
  const MapState& map = gMapState;
  const int width = map.Width();
  const int height = map.Height();
  if (width <= 0 || height <= 0 || layer < 0 ||
      static_cast<std::size_t>(layer) >= map.mapData.layers.size()) {
    return false;
  }
  const MapLayer& cells = map.mapData.layers[static_cast<std::size_t>(layer)];
  cx = ((cx % width) + width) % width;
  cy = ((cy % height) + height) % height;
  if (static_cast<std::size_t>(cx) >= cells.size()) return false;
  const auto column = cells[static_cast<std::size_t>(cx)];
  if (static_cast<std::size_t>(cy) >= column.size()) return false;
  *value = column[static_cast<std::size_t>(cy)];
  return true;
}

// Bit 0x10 takes precedence over 0x100, so 0x110 gives pass 2; with neither bit set the pass is 0.
int ChipPassOf(std::int32_t attributes) {
  if ((attributes & 0x10) != 0) return 2;
  if ((attributes & 0x100) != 0) return 1;
  return 0;
}

TileMap::TileMap() : TileMap({}, {}, ClearTables{}) {}

// Clearing before the move keeps the vectors' storage but makes their size differ from a full
// table, so the tag constructor refills them with -1.
TileMap::TileMap(std::vector<std::int32_t> cellStorage, std::vector<std::int32_t> imageCellStorage)
    : TileMap((cellStorage.clear(), std::move(cellStorage)),
              (imageCellStorage.clear(), std::move(imageCellStorage)), ClearTables{}) {}

TileMap::TileMap(std::vector<std::int32_t> cellTable, std::vector<std::int32_t> imageCellTable,
                 ClearTables)
    : CellLayer(std::move(cellTable)), ImageCellLayer(std::move(imageCellTable)) {
  constexpr std::size_t kCells = std::size_t{kCellTableSide} * kCellTableSide;
  // Tables that are already full size are kept as they are, which Afresh relies on.
  if (CellLayer.size() != kCells) CellLayer.assign(kCells, -1);
  if (ImageCellLayer.size() != kCells) ImageCellLayer.assign(kCells, -1);
  AutotileImages.fill(-1);
  ChipPass.assign(gMapState.chipAttributes.size(), 0);
  ReloadTileset();
}

// Resets only the touched boxes of both old tables and then hands their storage to a new map,
// which skips the full refill because the sizes already match.
TileMap TileMap::Afresh(TileMap&& old) {
  old.ClearTouched(0);
  old.ClearTouched(1);
  return TileMap(std::move(old.CellLayer), std::move(old.ImageCellLayer), ClearTables{});
}

// Tables are row-major with kCellTableSide cells per row; the half-open box is filled with -1 and
// then reset to an empty CellBox.
void TileMap::ClearTouched(int table) {
  std::vector<std::int32_t>& cells = table == 0 ? CellLayer : ImageCellLayer;
  CellBox& touched = touched_[static_cast<std::size_t>(table)];
  for (int r = touched.rowFrom; r < touched.rowTo; ++r) {
    const auto row = cells.begin() + static_cast<std::ptrdiff_t>(r) * kCellTableSide;
    std::fill(row + touched.columnFrom, row + touched.columnTo, -1);
  }
  touched = CellBox{};
}

void LoadTilesetImages(TileMap& map) {
  // The kept pass 0 was drawn from the images this replaces.
  ++map.tilesetLoads_;
  // In image-chip mode only the chip images load, and the tileset and autotile names and images
  // keep their earlier values.
  if (gGameSystem.ImageChipMode == 1) {
    LoadImageChips(map);
    return;
  }
  map.TilesetImageName = gMapState.tilesetImage;
  for (std::size_t i = 0; i < kTileAutotileCount; ++i) {
    map.AutotileImageNames[i] = gMapState.autotileImages[i];
  }
  LoadBaseImage(map);
  LoadAutotileImages(map);
}

void TileMap::ReloadTileset() {
  LoadTilesetImages(*this);
  const auto& attributes = gMapState.chipAttributes;
  // ChipPass only grows, so entries past the attribute list keep their old passes.
  if (ChipPass.size() < attributes.size()) ChipPass.resize(attributes.size(), 0);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    ChipPass[i] = static_cast<std::uint8_t>(ChipPassOf(attributes[i]));
  }
}

int TileMap::QueryTileValue(int kind, int value, int hx, int hy, int layer, int flag) const {
  int v = 0;
  // hx and hy count half tiles, and these divisions round toward minus infinity: −1 and −2 map to
  // tile −1, and −3 maps to −2.
  if (!TileCellValue(layer, hx >= 0 ? hx / 2 : -((1 - hx) / 2), hy >= 0 ? hy / 2 : -((1 - hy) / 2),
                     &v)) {
    v = 0;
  }
  // Autotile kinds 2 through kTileAutotileCount + 1 map to slots 0 onwards.
  const int k = v / kAutotileValueBase;
  // Cells without an autotile image read no frames.
  int n = 0;
  const bool hasImage = k >= 2 && k <= kTileAutotileCount + 1 &&
                        AutotilePresent[static_cast<std::size_t>(k - 2)] != 0;
  if (hasImage) n = AutotileFrames[static_cast<std::size_t>(k - 2)];
  // 0 for even hx and hy, 1 for odd hx, 2 for odd hy, and 3 when both are odd.
  const int quarter = (hx & 1) + 2 * (hy & 1);
  const int shape = v < 0 ? 0 : v % 10000;
  int digit = shape;
  // Quarter 0 reads the thousands digit of shape and quarter 3 the units digit, so shape 1234 at
  // quarter 1 gives 2.
  for (int i = quarter; i < 3; ++i) digit /= 10;
  digit %= 10;
  switch (kind) {
    case 0:
      return flag == 0 ? shape + 1111 : digit + 1;
    case 1:
      return AnimationCounter % std::max(n, 1) + 1;
    case 2:
      return n;
    case 3: {
      // With n 3, counter 4, digit 2 and quarter 3: f is 1, rowStep is (2 × 2 + 1) × 3 = 15, and
      // the result is (1 + 15) × 2 + 2 = 34.
      if (flag == 0 || !hasImage) return -1;
      const int f = AnimationCounter % std::max(n, 1);
      const int frames = std::max(n, 1);
      const int rowStep = quarter < 2 ? 2 * digit * frames : (2 * digit + 1) * frames;
      return (f + rowStep) * 2 + (quarter % 2 == 0 ? 1 : 2);
    }
    case 4:
      return n * 20;
    case 5:
      return value;
    // Kind 5 and any unknown kind return value unchanged.
    default:
      return value;
  }
}
