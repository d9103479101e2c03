// "TileSetData.dat" of the demo game: one tileset over the drawn tile image.
#include <cstddef>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

// Attribute bits: a low nibble of 15 blocks every side of the tile.
constexpr std::int32_t kBlocked = 0x0F;
// Tile ids: the autotile entries come first, then one per chip.
constexpr std::size_t kFirstChipId = 32;

}  // namespace

test::TileSetFileContents DemoTileSets() {
  TileSet harbour;
  harbour.name = "Harbour";
  harbour.imageFiles[0] = std::string(kTileImage);
  harbour.tags.resize(kFirstChipId + kChipCount, 0);
  harbour.attributes.resize(kFirstChipId + kChipCount, 0);
  for (const DemoChip chip :
       {kChipWater, kChipWall, kChipRoof, kChipTree, kChipRock, kChipLamp, kChipBarrel}) {
    harbour.attributes[kFirstChipId + static_cast<std::size_t>(chip)] = kBlocked;
  }
  // Tag 1 marks the tiles the player can stand in front of to fish.
  harbour.tags[kFirstChipId + kChipWater] = 1;

  test::TileSetFileContents contents;
  contents.tileSets.push_back({harbour});
  return contents;
}

}  // namespace zark::demo
