// The passability cells answer every step test as the layers and chip
// attributes do: over maps of every kind of chip, and after the tiles or
// attributes were replaced by a loaded save.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "save_buffer/save_buffer.h"
#include "tests/support/save_passes.h"
#include "tests/world/passability_sweep.h"
#include "tests/world/world_fixture.h"
#include "world/map_save.h"

namespace zark::test {
namespace {

class PassabilityCellsTest : public WorldTest {};

// Side bits, walls, quarters, the test below, bush and counter bits, and
// their mixes.
constexpr std::int32_t kAttributes[] = {
    0,     0x01,  0x02,  0x04,  0x08,  0x0F,  0x10,  0x21,  0x22,  0x24,  0x28,  0x2F,
    0x20,  0x200, 0x201, 0x206, 0x20F, 0x221, 0x22C, 0x240, 0x280, 0x3F,  0x1F,  0x209,
    0x30A, 0x0E,  0x0B,  0x07,  0x0D,  0x32F, 0x2FF, 0x40,  0x80,  0x210, 0x218, 0x225,
};

// Layer cells: base chips, the empty autotile, other autotiles, ids
// outside the table.
std::int32_t RandomCell(std::mt19937& random, int chips) {
  switch (random() % 8) {
    case 0:
    case 1:
      return kEmptyMapCell + static_cast<std::int32_t>(random() % 10000);
    case 2:
      return static_cast<std::int32_t>(2 + random() % 20) * kEmptyMapCell + 4444;
    case 3:
      return random() % 16 == 0 ? 9000 : static_cast<std::int32_t>(random() % 3) - 40;
    default:
      return static_cast<std::int32_t>(random() % static_cast<unsigned>(chips));
  }
}

void FillRandomly(std::mt19937& random, int width, int height) {
  gMapState.mapData.header.width = width;
  gMapState.mapData.header.height = height;
  ResizeMapLayers(gMapState.mapData);
  for (MapLayer& layer : gMapState.mapData.layers) {
    for (std::int32_t& cell : layer.Cells()) cell = RandomCell(random, 32);
  }
  for (std::int32_t& a : gMapState.chipAttributes) {
    a = kAttributes[random() % std::size(kAttributes)];
  }
  gMapState.NotePassabilityChanged();
}

TEST_F(PassabilityCellsTest, CellsAnswerAsTheLayersOnMapsOfEveryChip) {
  std::mt19937 random(43);
  struct Shape {
    int width, height;
    bool loopX, loopY;
  };
  const Shape shapes[] = {{7, 5, false, false}, {6, 6, true, false},  {5, 7, false, true},
                          {4, 4, true, true},   {1, 1, false, false}, {1, 3, true, true}};
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 3; ++round) {
      MakeMap(shape.width, shape.height);
      gMapState.loopX = shape.loopX ? 1 : 0;
      gMapState.loopY = shape.loopY ? 1 : 0;
      FillRandomly(random, shape.width, shape.height);
      ExpectCellsAnswerAsTheLayers("random map");
    }
  }
  // Tile id 0 for cells empty on all layers, and a table too short for it.
  MakeMap(4, 3);
  for (MapLayer& layer : gMapState.mapData.layers) {
    for (std::int32_t& cell : layer.Cells()) cell = kEmptyMapCell;
  }
  gMapState.chipAttributes[0] = 0x21;
  gMapState.NotePassabilityChanged();
  ExpectCellsAnswerAsTheLayers("every cell empty");
  gMapState.chipAttributes.clear();
  ExpectCellsAnswerAsTheLayers("no attributes");
  // A missing layer and a layer shorter than the map.
  MakeMap(4, 3);
  gMapState.mapData.layers[1] = MapLayer(2, 3, kEmptyMapCell);
  ExpectCellsAnswerAsTheLayers("a short layer");
  gMapState.mapData.layers.pop_back();
  ExpectCellsAnswerAsTheLayers("two layers");
}

TEST_F(PassabilityCellsTest, CellsFollowTheTilesAndAttributesOfALoadedSave) {
  for (const bool withLayers : {true, false}) {
    SCOPED_TRACE(withLayers ? "the save holds layers" : "the save holds no layers");
    std::mt19937 random(7);
    MakeMap(5, 4);
    gMapState.mapId = 3;
    FillRandomly(random, 5, 4);
    // The save holds other attributes of the same size, and other layers.
    SavedMapState saved;
    saved.mapId = 3;
    saved.width = 5;
    saved.height = 4;
    saved.tileNoSave = withLayers ? 0 : 1;
    saved.layers.assign(kMapLayerCount, MapLayer(5, 4, 0));
    for (MapLayer& layer : saved.layers) {
      for (std::int32_t& cell : layer.Cells()) cell = RandomCell(random, 32);
    }
    saved.chipAttributes = gMapState.chipAttributes;
    for (std::int32_t& a : saved.chipAttributes) {
      a = kAttributes[random() % std::size(kAttributes)];
    }
    SaveBuffer out;
    const SavePasses passes = WriteInBothSavePasses(out, [&] { SaveMapState(saved, out); });
    ExpectCellsAnswerAsTheLayers("before the load");

    SaveBuffer in;
    in.BeginRead(std::span<const std::uint8_t>(passes.bytes), true, 140);
    ASSERT_TRUE(LoadLiveMapState(in));
    ASSERT_EQ(gMapState.chipAttributes, saved.chipAttributes);
    ASSERT_EQ(gMapState.mapData.layers == saved.layers, withLayers);
    ExpectCellsAnswerAsTheLayers("after the load");
  }
}

}  // namespace
}  // namespace zark::test
