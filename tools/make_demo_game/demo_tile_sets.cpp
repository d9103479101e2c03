// "TileSetData.dat" of the demo game: one tileset over the drawn tile image
// and the sea's autotile.
#include <cstddef>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

// Attribute bits: a low nibble of 15 blocks every side of the tile; 0x10
// draws the tile above the characters.
constexpr std::int32_t kBlocked = 0x0F;
constexpr std::int32_t kAbove = 0x10;
// The decide key reaches across such a chip to whoever stands behind it.
constexpr std::int32_t kCounter = 0x80;
// The sea's autotile is slot 2, the first autotile image; its attribute
// entry is the slot less one.
constexpr std::size_t kSeaAutotileEntry = 1;
// Tile ids: the autotile entries come first, then one per chip.
constexpr std::size_t kFirstChipId = 32;

}  // namespace

test::TileSetFileContents DemoTileSets() {
  TileSet harbour;
  harbour.name = "Harbour";
  harbour.imageFiles[0] = std::string(kTileImage);
  harbour.imageFiles[1] = std::string(kSeaAutotile);
  harbour.tags.resize(kFirstChipId + kChipCount, 0);
  harbour.attributes.resize(kFirstChipId + kChipCount, 0);
  for (const DemoChip chip : {kChipWater, kChipWall, kChipRoof, kChipTree, kChipRock, kChipLamp,
                              kChipBarrel, kChipRail, kChipAwning, kChipColdLamp, kChipBoard}) {
    harbour.attributes[kFirstChipId + static_cast<std::size_t>(chip)] = kBlocked;
  }
  // The stall's awning is its counter: the seller behind it can be spoken to.
  harbour.attributes[kFirstChipId + kChipAwning] |= kCounter;
  // The festival's lanterns hang over the heads of those who walk below.
  harbour.attributes[kFirstChipId + kChipLantern] = kAbove;
  harbour.attributes[kSeaAutotileEntry] = kBlocked;
  harbour.tags[kSeaAutotileEntry] = 1;
  // Tag 1 marks the tiles the player can stand in front of to fish.
  harbour.tags[kFirstChipId + kChipWater] = 1;

  test::TileSetFileContents contents;
  contents.tileSets.push_back({harbour});
  return contents;
}

}  // namespace zark::demo
