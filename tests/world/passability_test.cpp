#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

class PassabilityTest : public WorldTest {};

struct StepCase {
  std::int32_t attributes;  // of the chip on tile (1, 1)
  int x, y, stepSize, direction;
  bool passes;
  const char* why;
};

TEST_F(PassabilityTest, EdgesAndQuartersRefuseExactlyTheStepsThatCrossThem) {
  const StepCase cases[] = {
      // Right edge closed; feet on row 2 (the tile's upper half) at y = 1.
      {0x04, 2, 1, 1, 6, false, "even x: the right foot crosses the right edge"},
      {0x04, 3, 1, 1, 6, false, "odd x: the left foot crosses the right edge"},
      {0x04, 1, 1, 1, 6, true, "entering from the left never crosses the right edge"},
      {0x04, 4, 1, 1, 4, false, "entering from the right crosses it"},
      {0x04, 2, 1, 1, 4, true, "leaving to the left"},
      {0x04, 0, 1, 2, 6, true, "whole tile: entering from the left"},
      {0x04, 2, 1, 2, 6, false, "whole tile: any closed edge in the step's direction"},
      // Left edge closed.
      {0x02, 1, 1, 1, 6, false, "odd x: the right foot enters through the left edge"},
      {0x02, 2, 1, 1, 4, false, "even x: leaving through the left edge"},
      {0x02, 3, 1, 1, 4, true, "odd x: the left foot stays inside"},
      // Bottom and top edges.
      {0x01, 2, 1, 1, 2, true, "upper half to lower half"},
      {0x01, 2, 2, 1, 2, false, "lower half down through the bottom"},
      {0x08, 2, 0, 1, 2, false, "entering through the top"},
      {0x08, 2, 2, 1, 8, true, "lower half to upper half"},
      {0x08, 2, 1, 1, 8, false, "upper half up through the top"},
      // A wall refuses any entering.
      {0x0F, 0, 1, 1, 6, false, "a wall under the right foot"},
      {0x0F, 2, 3, 1, 8, false, "a wall from below"},
      // Quarters: 0x20 | 0x01 closes the lower-right quarter (cell 3, 3).
      {0x21, 2, 1, 1, 2, false, "feet onto the lower-right quarter"},
      {0x21, 0, 2, 1, 6, true, "the lower-left quarter is open"},
      {0x21, 0, 2, 2, 6, false, "whole tiles: any quarter closes the tile"},
      {0x21, 2, 0, 1, 2, true, "the upper quarters are open"},
      {0x28, 2, 0, 1, 2, false, "0x08 closes the upper-left quarter (cell 2, 2)"},
      {0x22, 1, 2, 1, 6, false, "0x02 closes the lower-left quarter (cell 2, 3)"},
      {0x24, 2, 0, 1, 2, false, "0x04 closes the upper-right quarter (cell 3, 2)"},
  };
  for (const StepCase& c : cases) {
    MakeMap(6, 5);
    SetChip(0, 1, 1, 1, c.attributes);
    const Game_Character ch = At(c.x, c.y, c.stepSize);
    EXPECT_EQ(ch.CanPass(c.x, c.y, c.direction), c.passes)
        << c.why << " attr " << c.attributes << " from (" << c.x << "," << c.y << ") d "
        << c.direction;
  }
}

TEST_F(PassabilityTest, LayersEmptyCellsAndTheTestBelow) {
  MakeMap(6, 5);
  const Game_Character ch = At(0, 1);
  // A wall on layer 0 under an empty upper layer still blocks.
  SetChip(0, 1, 1, 1, 0x0F);
  EXPECT_FALSE(ch.CanPass(0, 1, 6));
  // A plain chip on layer 1 decides alone...
  SetChip(1, 1, 1, 2, 0);
  EXPECT_TRUE(ch.CanPass(0, 1, 6));
  // ...unless it sends the test below as well.
  SetChip(1, 1, 1, 2, 0x200);
  EXPECT_FALSE(ch.CanPass(0, 1, 6));
  // Chip 0 is a chip like any other: it is not an empty cell.
  MakeMap(6, 5);
  SetChip(0, 1, 1, 1, 0x0F);
  SetChip(1, 1, 1, 0, 0);
  EXPECT_TRUE(ch.CanPass(0, 1, 6));
  // All three layers empty: tile id 0's attributes apply.
  MakeMap(6, 5);
  gMapState.mapData.layers[0][1][1] = kEmptyMapCell;
  gMapState.chipAttributes[0] = 0x0F;
  EXPECT_FALSE(ch.CanPass(0, 1, 6));
  gMapState.chipAttributes[0] = 0;
  gMapState.NotePassabilityChanged();
  EXPECT_TRUE(ch.CanPass(0, 1, 6));
}

TEST_F(PassabilityTest, TileIdsOutsideTheTableBlock) {
  for (const std::int32_t cell : {5000, -40, 7000000}) {
    MakeMap(6, 5);
    gMapState.mapData.layers[0][1][1] = cell;
    EXPECT_FALSE(At(0, 1).CanPass(0, 1, 6)) << cell;
    EXPECT_FALSE(gMapState.IsCellPassable(2, 2)) << cell;
    EXPECT_EQ(gMapState.TagAt(2, 1), 0) << cell;
  }
  // Autotile slot 1 (cells 100000 to 199999) is tile id 0, the empty cell;
  // slot 2 is tile id 1.
  MakeMap(6, 5);
  gMapState.mapData.layers[0][1][1] = 200123;
  EXPECT_EQ(gMapState.TileIdAt(2, 2, 0), 1);
  EXPECT_EQ(gMapState.TileIdAt(2 - 12, 2 + 10, 0), 1) << "both coordinates wrap";
}

TEST_F(PassabilityTest, MapEdgeThroughAndTallCollision) {
  MakeMap(6, 5);
  SetChip(0, 1, 1, 1, 0x0F);
  Game_Character ch = At(0, 1);
  ch.through = 1;
  EXPECT_TRUE(ch.CanPass(0, 1, 6)) << "through passes walls";
  EXPECT_FALSE(ch.CanPass(0, 1, 4)) << "but not the map edge";
  EXPECT_FALSE(ch.CanPass(10, 1, 6)) << "x = 2 x width - 1 is off the map";
  EXPECT_TRUE(ch.CanPass(9, 1, 6));

  Game_Character tall = At(0, 1, 2);
  tall.tallCollision = 1;
  EXPECT_TRUE(tall.CanPass(0, 1, 8)) << "a tall figure may stand at y = -1";
  Game_Character low = At(0, 1, 2);
  EXPECT_FALSE(low.CanPass(0, 1, 8));
  // Half-tile steps test the upper row as feet too.
  MakeMap(6, 5);
  SetChip(0, 1, 0, 1, 0x0F);
  tall = At(0, 1);
  tall.tallCollision = 1;
  low = At(0, 1);
  EXPECT_FALSE(tall.CanPass(0, 1, 6));
  EXPECT_TRUE(low.CanPass(0, 1, 6));
}

TEST_F(PassabilityTest, EventsAndThePlayerBlockByTheirGraphics) {
  MakeMap(10, 6);
  AddEvent(1, 5, 2, true);
  AddEvent(2, 6, 6, false);
  PlacePlayer(3, 2);
  // The player is blocked one half tile beside an event with a graphic...
  EXPECT_FALSE(gPlayer.CanPass(3, 2, 6));
  EXPECT_TRUE(gPlayer.CanPass(2, 2, 6)) << "two half tiles away";
  // ...but walks over a graphic-less one.
  PlacePlayer(6, 5);
  EXPECT_TRUE(gPlayer.CanPass(6, 5, 2));
  // A graphic-less event is never blocked by the player; one with a graphic is.
  PlacePlayer(4, 4);
  Game_Event& bare = gMapState.events[1];
  bare.x = 4;
  bare.y = 3;
  gMapState.RebuildEventRows();
  EXPECT_TRUE(bare.CanPass(4, 3, 2));
  bare.SetGraphic("Characters/Someone.png");
  EXPECT_FALSE(bare.CanPass(4, 3, 2));
  gPlayer.through = 1;
  EXPECT_TRUE(bare.CanPass(4, 3, 2)) << "a player passing through blocks nobody";
  // A tall event also blocks the row above its own.
  Game_Character walker = At(0, 0);
  gMapState.events[0].tallCollision = 1;
  gMapState.RebuildEventRows();
  EXPECT_FALSE(walker.CanPass(5, 0, 2)) << "target y 1 is the tall event's upper row";
  EXPECT_TRUE(walker.CanPass(8, 0, 2));
  // An event passing through blocks nobody; nor does the character itself.
  gMapState.events[0].through = 1;
  EXPECT_TRUE(walker.CanPass(5, 0, 2));
  gMapState.events[0].through = 0;
  EXPECT_TRUE(gMapState.events[0].CanPass(5, 2, 0));
}

TEST_F(PassabilityTest, LoopingAxesWrapTheTarget) {
  MakeMap(6, 5);
  SetChip(0, 0, 1, 1, 0x0F);
  const Game_Character ch = At(10, 1);
  EXPECT_FALSE(ch.CanPass(10, 1, 6)) << "the edge of a map that does not loop";
  gMapState.loopX = 1;
  EXPECT_TRUE(ch.CanPass(9, 1, 6)) << "tile 5 is open";
  EXPECT_FALSE(ch.CanPass(10, 1, 6)) << "wraps onto the wall on tile 0";
  SetChip(0, 0, 1, 0, 0);
  EXPECT_TRUE(ch.CanPass(10, 1, 6));
  // An event on the far side counts at its wrapped place.
  gMapState.loopY = 1;
  const Game_Character walker = At(2, 1);
  EXPECT_TRUE(walker.CanPass(2, 1, 6));
  AddEvent(1, 3, 1 + 10, true);
  EXPECT_FALSE(walker.CanPass(2, 1, 6));
  EXPECT_FALSE(walker.IsPositionFreeOfEvents(3, 1));
}

TEST_F(PassabilityTest, AttributeQueries) {
  MakeMap(6, 5);
  SetChip(0, 1, 1, 1, 0x40);
  SetChip(0, 2, 1, 2, 0x40 | 0x80);
  SetChip(0, 3, 1, 3, 0);
  gMapState.chipTags[kFirstChipId + 1] = 4;
  gMapState.chipTags[kFirstChipId + 2] = 9;
  // Bush: both foot cells need it on the same layer.
  EXPECT_TRUE(gMapState.IsBushCell(2, 1));
  EXPECT_TRUE(gMapState.IsBushCell(3, 1));
  EXPECT_FALSE(gMapState.IsBushCell(5, 1));
  // Counter: the six cells around, all inside the map.
  EXPECT_TRUE(gMapState.IsCounterNear(6, 2));
  EXPECT_FALSE(gMapState.IsCounterNear(8, 2));
  EXPECT_FALSE(gMapState.IsCounterNear(0, 2)) << "x - 1 lies outside";
  gBasicInfo.options[kOptionMovementUnit] = 1;
  EXPECT_TRUE(gMapState.IsCounterNear(4, 2));
  EXPECT_FALSE(gMapState.IsCounterNear(6, 2)) << "whole tiles: the cell itself only";
  gBasicInfo.options[kOptionMovementUnit] = 0;
  // Tags: the larger of the two feet on the first tagged layer.
  EXPECT_EQ(gMapState.TagAt(3, 1), 9);
  EXPECT_EQ(gMapState.TagAt(2, 1), 4);
  Game_Character c = At(3, 1);
  EXPECT_EQ(c.TileTag(), 9);
  // One cell: quarters by the cell's own parity.
  SetChip(0, 4, 1, 4, 0x20 | 0x02);
  EXPECT_FALSE(gMapState.IsCellPassable(8, 3));
  EXPECT_TRUE(gMapState.IsCellPassable(9, 3));
  EXPECT_TRUE(gMapState.IsCellPassable(8, 2));
  SetChip(0, 4, 1, 4, 0x0F);
  EXPECT_FALSE(gMapState.IsCellPassable(8, 2));
  EXPECT_FALSE(gMapState.IsCellPassable(12, 2)) << "outside the map";
  // Side bits pass the single cell; 0x10 hands it to the layer below.
  SetChip(0, 4, 1, 4, 0x0F);
  SetChip(1, 4, 1, 5, 0x01);
  EXPECT_TRUE(gMapState.IsCellPassable(8, 2));
  SetChip(1, 4, 1, 5, 0x10 | 0x01);
  EXPECT_FALSE(gMapState.IsCellPassable(8, 2));
  // No map: nothing passes and nothing is tagged.
  gMapState.mapId = -1;
  EXPECT_FALSE(gMapState.IsCellPassable(2, 2));
  EXPECT_EQ(gMapState.TagAt(3, 1), 0);
  EXPECT_FALSE(c.CanPass(3, 1, 0));
}

TEST_F(PassabilityTest, PositionFreeOfEvents) {
  MakeMap(10, 6);
  AddEvent(1, 4, 2, true);
  AddEvent(2, 8, 2, false);
  const Game_Character c = At(0, 0);
  EXPECT_FALSE(c.IsPositionFreeOfEvents(4, 2));
  EXPECT_FALSE(c.IsPositionFreeOfEvents(5, 2));
  EXPECT_TRUE(c.IsPositionFreeOfEvents(3, 2));
  EXPECT_TRUE(c.IsPositionFreeOfEvents(8, 2)) << "no graphic";
  EXPECT_TRUE(c.IsPositionFreeOfEvents(4, 1));
  gMapState.events[0].tallCollision = 1;
  EXPECT_FALSE(c.IsPositionFreeOfEvents(4, 3));
}

TEST_F(PassabilityTest, MapWithoutCellsPassesNothing) {
  MakeMap(0, 5);
  EXPECT_EQ(gMapState.TileIdAt(0, 0, 0), -1);
  Game_Character c = At(0, 0);
  EXPECT_FALSE(c.CanPass(0, 0, 0));
  gMapState.loopX = 1;
  EXPECT_FALSE(c.CanPass(0, 0, 6));
  EXPECT_FALSE(gMapState.IsCellPassable(0, 0));
  EXPECT_FALSE(gMapState.IsBushCell(0, 0));
  EXPECT_EQ(gMapState.TagAt(0, 0), 0);
}

TEST_F(PassabilityTest, TilesetWithoutAttributesHoldsNoBush) {
  MakeMap(6, 5);
  gMapState.chipAttributes.clear();
  EXPECT_FALSE(gMapState.IsBushCell(2, 2));
  EXPECT_FALSE(At(0, 1).CanPass(0, 1, 6));
}

}  // namespace
}  // namespace zark::test
