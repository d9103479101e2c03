// The map chip, tileset and chip-attribute commands on a small map: fills
// with autotile joins compared cell by cell, the map's edge, base chips
// beside autotiles, tileset changes and attribute restores with their flags.
#include <cstdint>

#include "interpreter/commands/map_chip_rules.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "tests/world/passability_sweep.h"

namespace {

using zark::test::InterpreterTest;
using zark::test::MakeCommand;

// The map is 6 columns by 5 rows; Rows and Expected both lay cells out row by row, so index i is
// column i % kW and row i / kW.
constexpr int kW = 6;
constexpr int kH = 5;
// A cell holds slot * 100000 plus a join shape, as Expected builds it, so kGrass and kWater are
// slots 3 and 5 with shape 0.
constexpr std::int32_t kGrass = 300000;  // slot 3
constexpr std::int32_t kWater = 500000;  // slot 5

class MapChipsTest : public InterpreterTest {
 protected:
  // The header size is set before ResizeMapLayers sizes the layers from it. The loaded attributes
  // start as a copy of the live zeros, so a restore command brings those zeros back.
  void SetUp() override {
    InterpreterTest::SetUp();
    gMapState.mapData.header.width = kW;
    gMapState.mapData.header.height = kH;
    ResizeMapLayers(gMapState.mapData);
    gMapState.chipAttributes.assign(100, 0);
    gMapState.loadedChipAttributes = gMapState.chipAttributes;
    gBasicInfo.utf8 = 1;
  }
  // Appends a command of code -1 after the list, starts the fixture's interpreter on that owned
  // list with the step count reset to 0, and runs one frame; the checks after Run read what that
  // frame left.
  void Run(std::vector<EventCommand> commands) {
    commands.push_back(MakeCommand(-1));
    interpreter_.ownCommands = std::move(commands);
    StartInterpreter(interpreter_, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(interpreter_);
  }
  // Command layer 1 is index 0 here: every Chip command with layer 1 is read back through Layer(0)
  // or Rows.
  static MapLayer& Layer(int i) { return gMapState.mapData.layers[static_cast<std::size_t>(i)]; }
  static void Fill(std::int32_t value) {
    for (std::int32_t& cell : Layer(0).Cells()) cell = value;
  }
  EventInterpreter interpreter_;
};

// The shape of every cell of `slot` in `rows` (row by row, '#' the slot,
// '.' something else) as the join rule gives it.
std::vector<std::int32_t> Expected(const std::vector<std::string>& rows, std::int32_t slot,
                                   std::int32_t other) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  std::vector<std::int32_t> cells;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (rows[y][x] != '#') {
        cells.push_back(other);
        continue;
      }
      std::array<bool, 9> flags{};
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          // A neighbour off the map counts as joined: in an all-'#' grid even the corner (0, 0)
          // has nine true flags and gets shape 4444.
          flags[(dy + 1) * 3 + dx + 1] =
              nx < 0 || ny < 0 || nx >= w || ny >= h || rows[ny][nx] == '#';
        }
      }
      // For example slot 5 fully surrounded gives 5 * 100000 + 4444, the kWater + 4444 the first
      // fill test expects at (2, 2).
      cells.push_back(slot * 100000 + AutotileShapeFromNeighbours(flags));
    }
  }
  return cells;
}

std::vector<std::int32_t> Rows() {
  std::vector<std::int32_t> cells;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) cells.push_back(gMapState.mapData.layers[0][x][y]);
  }
  return cells;
}

EventCommand Chip(int layer, int x, int y, int w, int h, int chip) {
  return MakeCommand(242, {layer, x, y, w, h, chip});
}

TEST(MapChipRulesTest, QuarterShapesAndNumbers) {
  EXPECT_EQ(AutotileQuarterShape(false, false, true), 0);
  EXPECT_EQ(AutotileQuarterShape(true, false, true), 1);
  EXPECT_EQ(AutotileQuarterShape(false, true, false), 2);
  EXPECT_EQ(AutotileQuarterShape(true, true, false), 3);
  EXPECT_EQ(AutotileQuarterShape(true, true, true), 4);
  std::array<bool, 9> all{};
  all.fill(true);
  EXPECT_EQ(AutotileShapeFromNeighbours(all), 4444);
  std::array<bool, 9> alone{};
  alone[4] = true;
  EXPECT_EQ(AutotileShapeFromNeighbours(alone), 0);
  // With utf8 0 the conversion maps 20 and 36 into each other and gives -1 for 20 in the backward
  // direction; utf8 1 with data version 230 keeps 20 as it is.
  gBasicInfo.utf8 = 0;
  EXPECT_EQ(ConvertChipNumberForCommand(20, 1), 36);
  EXPECT_EQ(ConvertChipNumberForCommand(36, -1), 20);
  EXPECT_EQ(ConvertChipNumberForCommand(20, -1), -1);
  EXPECT_EQ(ConvertChipNumberForCommand(5, 1), 5);
  gBasicInfo.utf8 = 1;
  gBasicInfo.values[kValueDataVersion] = 230;
  EXPECT_EQ(ConvertChipNumberForCommand(20, 1), 20);
}

TEST_F(MapChipsTest, AnAutotileFillJoinsWithinItsOwnKind) {
  Fill(kGrass);
  // Chip 4 is autotile slot 5.
  Run({Chip(1, 1, 1, 3, 3, 4)});
  const std::vector<std::string> water = {"......", ".###..", ".###..", ".###..", "......"};
  const std::vector<std::int32_t> expectedWater = Expected(water, 5, -1);
  const std::vector<std::string> grass = {"######", "#...##", "#...##", "#...##", "######"};
  const std::vector<std::int32_t> expectedGrass = Expected(grass, 3, -1);
  const std::vector<std::int32_t> cells = Rows();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Water cells take their shape from the water pattern; every other cell, marked -1 there,
    // takes the grass pattern's, where the water cells count as unjoined.
    const std::int32_t want = expectedWater[i] != -1 ? expectedWater[i] : expectedGrass[i];
    const int x = static_cast<int>(i) % kW;
    const int y = static_cast<int>(i) / kW;
    // Grass beyond the grown ring keeps its old shape.
    if (x > 4 || y > 4) {
      // Column 5 lies outside the ring one cell around the rectangle (columns 0 to 4), so its
      // grass keeps the 300000 of the fill instead of the 4444 the grass pattern gives it.
      if (want / 100000 == 3 && (x > 4)) continue;
    }
    EXPECT_EQ(cells[i], want) << x << "," << y;
  }
  EXPECT_EQ(Layer(0)[2][2], kWater + 4444);
}

TEST_F(MapChipsTest, TheEdgeCutsTheRectangleAndCountsAsJoined) {
  Fill(0);
  // The 10 by 10 rectangle from (4, 3) is cut to columns 4 and 5, rows 3 and 4; its cells on the
  // map's edge join outward, and the zeros around it stay 0.
  Run({Chip(1, 4, 3, 10, 10, 4)});
  const std::vector<std::string> rows = {"......", "......", "......", "....##", "....##"};
  EXPECT_EQ(Rows(), Expected(rows, 5, 0));
}

TEST_F(MapChipsTest, ABaseChipBesideAutotilesTakesTheirJoins) {
  Fill(kWater + 4444);
  // Chip 8 converts to 32, base chip 0.
  Run({Chip(1, 2, 0, 1, kH, 8)});
  const std::vector<std::string> rows = {"##.###", "##.###", "##.###", "##.###", "##.###"};
  const std::vector<std::int32_t> expected = Expected(rows, 5, 0);
  const std::vector<std::int32_t> cells = Rows();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int x = static_cast<int>(i) % kW;
    if (x == 0 || x == 4 || x == 5) continue;  // outside the ring: untouched
    EXPECT_EQ(cells[i], expected[i]) << i;
  }
}

TEST_F(MapChipsTest, OutOfRangeArgumentsChangeNothing) {
  Fill(kGrass);
  const std::vector<std::int32_t> before = Rows();
  const auto reports = Reports([&] {
    // One bad argument per command: layer 0, layer 4, chip -1, chip 500, x -1, x equal to the
    // width, and the lowest int32 layer.
    Run({Chip(0, 0, 0, 2, 2, 4), Chip(4, 0, 0, 2, 2, 4), Chip(1, 0, 0, 2, 2, -1),
         Chip(1, 0, 0, 2, 2, 500), Chip(1, -1, 0, 2, 2, 4), Chip(1, kW, 0, 2, 2, 4),
         Chip(INT32_MIN, 0, 0, 2, 2, 4)});
  });
  EXPECT_EQ(Rows(), before);
  // -1 is no chip number: reported once, and nothing is filled with chip 0.
  EXPECT_EQ(reports.size(), 1U);
}

TEST_F(MapChipsTest, AnEmptyRectangleFillsNothingButJoinsItsRingAgain) {
  struct Case {
    EventCommand command;
    int x0, x1, y0, y1;  // the ring: columns x0..x1, rows y0..y1
  };
  // The ring spans columns x - 1 to x + w and rows y - 1 to y + h, clipped to the map: width 0 at
  // x 2 gives columns 1 to 2, height 0 at y 1 gives rows 0 to 1, width -1 leaves column 1 alone,
  // and width -5 ends before it begins.
  const Case cases[] = {
      {Chip(1, 2, 1, 0, 2, 4), 1, 2, 0, 3},     // width 0: the columns beside it
      {Chip(1, 2, 1, 3, 0, 4), 1, 5, 0, 1},     // height 0: the rows beside it
      {Chip(1, 2, 1, -1, 2, 4), 1, 1, 0, 3},    // width -1: one column is left
      {Chip(1, 2, 1, -5, 2, 4), 0, -1, 0, -1},  // nothing at all
  };
  // A map all of grass joins every cell fully, so each ring cell expects kGrass + 4444 and every
  // cell outside stays the plain kGrass of the fill.
  const std::vector<std::int32_t> joined =
      Expected({"######", "######", "######", "######", "######"}, 3, -1);
  for (const Case& c : cases) {
    Fill(kGrass);
    Run({c.command});
    const std::vector<std::int32_t> cells = Rows();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int x = static_cast<int>(i) % kW;
      const int y = static_cast<int>(i) / kW;
      const bool inRing = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
      EXPECT_EQ(cells[i], inRing ? joined[i] : kGrass)
          << c.command.arguments[4] << " " << x << "," << y;
    }
  }
}

TEST_F(MapChipsTest, ChipNumbersFromVariables) {
  gBasicInfo.utf8 = 0;
  AssignVariable(gVariableStore, 2000001, 20);  // 36 inside: base chip 4
  Run({MakeCommand(242, {1, 0, 0, 1, 1, 2000001})});
  EXPECT_EQ(Layer(0)[0][0], 4);
}

TEST_F(MapChipsTest, AttributesTilesetsAndTheirFlags) {
  // Chip 8 writes attribute index 32 and raises tilesetReload; with ImageChipMode 1, chip 9 lands
  // at index 34. The -1000000 chip restores every attribute from the loaded copy.
  Run({MakeCommand(240, {8, 77})});
  EXPECT_EQ(gMapState.chipAttributes[32], 77);
  EXPECT_EQ(gAppState.tilesetReload, 1);
  gGameSystem.ImageChipMode = 1;
  Run({MakeCommand(240, {9, 55})});
  EXPECT_EQ(gMapState.chipAttributes[34], 55);
  Run({MakeCommand(240, {-1000000, 0})});
  EXPECT_EQ(gMapState.chipAttributes, gMapState.loadedChipAttributes);

  TileSet set;
  set.imageFiles[0] = "base.png";
  set.imageFiles[31] = "auto31.png";
  set.attributes.assign(40, 3);
  set.tags.assign(40, 2);
  // The set goes to index 1, after one default set, so 2 and -1 name no set and leave tilesetImage
  // empty.
  gMapState.tileSetList.sets.resize(1);
  gMapState.tileSetList.sets.push_back(set);
  gAppState.tilesetReload = gAppState.eventGraphicsReload = gAppState.tilesetChanged = 0;
  Run({MakeCommand(241, {2}), MakeCommand(241, {-1})});
  EXPECT_EQ(gMapState.tilesetImage, "");
  // Changing to set 1 also replaces the loaded attributes, so the restore after writing 9 to chip
  // 0 returns set 1's attributes rather than the zeros; image 31 of the set becomes autotile image
  // 30.
  Run({MakeCommand(241, {1}), MakeCommand(240, {0, 9}), MakeCommand(240, {-1000000, 0})});
  EXPECT_EQ(gMapState.tilesetImage, "base.png");
  EXPECT_EQ(gMapState.autotileImages[30], "auto31.png");
  EXPECT_EQ(gMapState.chipTags, set.tags);
  EXPECT_EQ(gMapState.chipAttributes, set.attributes);
  EXPECT_EQ(gAppState.eventGraphicsReload, 1);
  EXPECT_EQ(gAppState.tilesetReload, 1);
  EXPECT_EQ(gAppState.tilesetChanged, 1);
}

TEST_F(MapChipsTest, StepTestsFollowEveryChipCommand) {
  gMapState.mapId = 1;
  // Tile 32 (chip 8) a wall, 33 (chip 9) a closed right edge, 4 (autotile
  // chip 4) a closed lower-right quarter, 2 the grass.
  gMapState.chipAttributes[32] = 0x0F;
  gMapState.chipAttributes[33] = 0x04;
  gMapState.chipAttributes[4] = 0x21;
  gMapState.chipAttributes[2] = 0x208;
  // The loaded copy takes these edits, so the restore step comes back to them rather than to the
  // zeros of SetUp.
  gMapState.loadedChipAttributes = gMapState.chipAttributes;
  TileSet set;
  // Set 1 gives every tile 0x02 and tile 32 0x2A, so after the tileset step the last fill is read
  // with different attributes, and those are what the final check expects.
  set.attributes.assign(100, 0x02);
  set.attributes[32] = 0x2A;
  set.tags.assign(100, 0);
  gMapState.tileSetList.sets.resize(1);
  gMapState.tileSetList.sets.push_back(set);
  Fill(kGrass);
  zark::test::ExpectCellsAnswerAsTheLayers("grass");
  struct Step {
    EventCommand command;
    const char* what;
  };
  const Step steps[] = {
      {Chip(1, 1, 1, 3, 2, 8), "a wall filled in"},
      {Chip(2, 2, 0, 2, 5, 4), "quarters on the middle layer"},
      {Chip(3, 0, 3, 6, 1, 9), "edges on the top layer"},
      {MakeCommand(240, {9, 0x206}), "an edge chip that tests below"},
      {MakeCommand(240, {8, 0}), "the wall opened"},
      {MakeCommand(240, {4, 0x10}), "the quarters opened"},
      {MakeCommand(240, {-1000000, 0}), "the attributes restored"},
      {MakeCommand(241, {1}), "another tileset"},
      {Chip(1, 0, 0, 2, 2, 8), "a fill read in the other tileset"},
  };
  for (const Step& step : steps) {
    Run({step.command});
    zark::test::ExpectCellsAnswerAsTheLayers(step.what);
  }
  EXPECT_EQ(gMapState.chipAttributes, set.attributes);
}

}  // namespace
