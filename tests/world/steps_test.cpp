/*
 * Drives character movement on a fresh 12 by 12 tile map and checks position, facing and slide
 * values after each call. Positions are half tiles, so At(8, 8, 2) stands on tile (4, 4) taking
 * whole-tile steps, and Wall closes all four edges of one tile on layer 0. The tests cover
 * orthogonal and diagonal steps with their fallback along walls, the player's step record, jumps,
 * turning and facing, steps toward or away from the player and other targets, and random steps.
 * Several tests change gBasicInfo options or seed GameRandom before the call they check.
 */
#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

class StepsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeMap(12, 12);
  }
  // A wall on tile (tx, ty).
  static void Wall(int tx, int ty) { SetChip(0, tx, ty, 1, 0x0F); }
};

TEST_F(StepsTest, OrthogonalStepsMoveTurnAndClearSlides) {
  Game_Character c = At(8, 8);
  c.direction = 8;
  // A half-tile step from x 8 to 9 faces right, records axis 6 and leaves moveCounter at 0.
  c.StepRight(false);
  EXPECT_EQ(c.x, 9);
  EXPECT_EQ(c.direction, 6);
  EXPECT_EQ(c.lastStepAxis, 6);
  EXPECT_EQ(c.moveCounter, 0);
  EXPECT_TRUE(c.UpdateMovingFlag());

  // A blocked step turns only with turnFirst; left and up drop their slide.
  Wall(4, 3);
  // Tile (3, 3) in whole-tile steps: the wall on (4, 3) lies to its right, the later ones on (2,
  // 3) and (3, 2) to its left and above.
  c = At(6, 6, 2);
  c.slideX = 5;
  c.slideY = 5;
  c.direction = 2;
  c.StepRight(false);
  EXPECT_EQ(c.x, 6);
  EXPECT_EQ(c.direction, 2);
  EXPECT_EQ(c.slideX, 5) << "a blocked right step keeps the slide";
  c.StepRight(true);
  EXPECT_EQ(c.direction, 6);
  Wall(2, 3);
  // Blocked by the wall on (2, 3), the left step still sets slideX to 0.
  c.StepLeft(false);
  EXPECT_EQ(c.slideX, 0);
  Wall(3, 2);
  c.StepUp(false);
  EXPECT_EQ(c.slideY, 0);
}

struct DiagonalCase {
  int direction;
  int wallX, wallY;  // a wall tile, or -1
  int slideX, slideY;
  int x, y;  // after the step
  int expectSlideX, expectSlideY;
  const char* outcome;
};

TEST_F(StepsTest, DiagonalStepsFallBackAndCleanTheSlides) {
  // From tile (4, 4) in whole-tile steps, sliding along walls.
  const DiagonalCase cases[] = {
      {7, 4, 3, 3, 5, 6, 8, 3, 0, "up-left: v blocked, falls back to h: slideY = 0"},
      {7, 3, 4, 3, 5, 8, 6, 0, 5, "up-left: h blocked, falls back to v: slideX = 0"},
      {7, -1, -1, 3, 5, 6, 6, 3, 5, "up-left taken: nothing"},
      {9, 4, 3, 3, 5, 10, 8, 3, 0, "up-right: fell back to h: slideY = 0"},
      {9, 5, 4, 3, 5, 8, 6, 0, 5, "up-right: fell back to v: slideX = 0"},
      {1, 4, 5, 3, 5, 6, 8, 3, 0, "down-left: fell back to h: slideY = 0"},
      {1, 3, 4, 3, 5, 8, 10, 0, 5, "down-left: fell back to v: slideX = 0, slideY checked"},
      {3, 4, 5, 3, 5, 10, 8, 3, 5, "down-right: fell back to h, slideX checked and kept"},
      {3, 6, 5, 3, 5, 10, 10, 0, 5, "down-right taken: a wall right of the target clears slideX"},
      {3, 6, 6, 3, 5, 10, 10, 3, 5, "down-right taken: nothing to the right"},
      {1, 3, 6, 3, 5, 6, 10, 3, 0, "down-left taken: a wall below the target clears slideY"},
  };
  for (const DiagonalCase& k : cases) {
    // Traced: direction 7 with a wall on (4, 3) closes the tile above, so the step falls back to
    // horizontal, ends on (6, 8) and clears slideY.
    MakeMap(12, 12);
    if (k.wallX >= 0) Wall(k.wallX, k.wallY);
    Game_Character c = At(8, 8, 2);
    c.slideAlongWalls = 1;
    c.slideX = k.slideX;
    c.slideY = k.slideY;
    c.StepInDirection(k.direction, false);
    EXPECT_EQ(c.x, k.x) << k.outcome;
    EXPECT_EQ(c.y, k.y) << k.outcome;
    EXPECT_EQ(c.slideX, k.expectSlideX) << k.outcome;
    EXPECT_EQ(c.slideY, k.expectSlideY) << k.outcome;
  }
}

TEST_F(StepsTest, BlockedDiagonalWithoutSlidingStaysPut) {
  Wall(5, 5);
  Game_Character c = At(8, 8, 2);
  c.StepDownRight(true);
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 8);
  EXPECT_EQ(c.direction, 3) << "turnFirst faces the diagonal";
  // With diagonalFallbackOnce set, the same blocked diagonal takes its vertical part to y 10.
  c.diagonalFallbackOnce = 1;
  c.StepDownRight(false);
  EXPECT_EQ(c.y, 10) << "the chase's one-off fallback slides";
}

TEST_F(StepsTest, CornerFallbackAlternatesAxes) {
  Wall(5, 5);  // only the diagonal target is closed
  Game_Character c = At(8, 8, 2);
  c.slideAlongWalls = 1;
  // Only the diagonal target is closed, so both fallbacks are open and alternate, vertical first;
  // the position is reset but the character kept.
  const int expected[][2] = {{8, 10}, {10, 8}, {8, 10}, {10, 8}};
  for (const auto& e : expected) {
    c.x = c.y = 8;
    c.StepDownRight(false);
    EXPECT_EQ(c.x, e[0]);
    EXPECT_EQ(c.y, e[1]);
  }
}

TEST_F(StepsTest, PlayerStepsAreRecorded) {
  PlacePlayer(8, 8);
  gPlayer.StepUpRight(false);
  gPlayer.StepLeft(false);
  // Newest first: the up-right step (9) came before the left one (4).
  EXPECT_EQ(gPlayer.stepHistory, (std::vector<std::int32_t>{4, 9}));
  EXPECT_EQ(gPlayer.stepped, 1);
  gPlayer.followersInStep = 1;
  // With followersInStep set the step goes to stepThisFrame as 2 and stepHistory does not grow.
  gPlayer.StepDown(false);
  EXPECT_EQ(gPlayer.stepThisFrame, 2);
  EXPECT_EQ(gPlayer.stepHistory.size(), 2u);
}

TEST_F(StepsTest, JumpOfThreeByFourTilesTakesTwentyTwoFrames) {
  Game_Character c = At(2, 2, 2);
  c.moveSpeed = 3;
  // Three tiles right and four down from (2, 2) land on (8, 10); the jump lasts twice jumpHalf
  // frames and faces down since 4 exceeds 3, ending at 64 pixel units per half tile.
  c.Jump(3, 4);
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 10);
  EXPECT_EQ(c.jumpHalf, 11);
  EXPECT_EQ(c.jumpFramesLeft, 22);
  EXPECT_EQ(c.direction, 2) << "the longer axis is down";
  int frames = 0;
  while (c.IsJumping()) {
    c.UpdateCharacter();
    ++frames;
  }
  EXPECT_EQ(frames, 22);
  EXPECT_EQ(c.pixelX, 8 * 64);
  EXPECT_EQ(c.pixelY, 10 * 64);

  // A closed landing cell refuses the jump but the figure still turns.
  Wall(1, 5);
  Game_Character d = At(8, 10, 2);
  // Three tiles left of (8, 10) is (2, 10), inside the wall on tile (1, 5).
  d.Jump(-3, 0);
  EXPECT_EQ(d.x, 8);
  EXPECT_EQ(d.direction, 4);
  EXPECT_FALSE(d.IsJumping());
  // A jump in place jumps.
  d.Jump(0, 0);
  EXPECT_TRUE(d.IsJumping());
  // A distance past any map, on a looping one, is refused.
  gMapState.loopX = 1;
  Game_Character far = At(8, 10, 2);
  far.Jump(2000000000, 0);
  EXPECT_EQ(far.x, 8);
  EXPECT_FALSE(far.IsJumping());
}

TEST_F(StepsTest, TurnTables) {
  Game_Character c = At(0, 0);
  c.eightDirectionSheet = 1;
  c.direction = 2;
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    c.TurnRight();
    seen.push_back(c.direction);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 4, 7, 8, 9, 6, 3, 2}));
  seen.clear();
  for (int i = 0; i < 8; ++i) {
    c.TurnLeft();
    seen.push_back(c.direction);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 8, 7, 4, 1, 2}));

  c.eightDirectionSheet = 0;
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    c.TurnRight();
    seen.push_back(c.direction);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 8, 6, 2}));
  c.direction = 5;
  c.TurnLeft();
  EXPECT_EQ(c.direction, 5) << "a direction outside the cycle is not turned";
  c.direction = 2;
  c.directionFixed = 1;
  c.TurnRight();
  EXPECT_EQ(c.direction, 2);
}

TEST_F(StepsTest, DiagonalFacesOnFourDirectionSheets) {
  struct Case {
    int from, face, expected;
  };
  // On a four-direction sheet a diagonal keeps the axis already faced and takes its part on it:
  // facing 6, face 1 gives 4; facing 2, face 1 gives 2.
  const Case cases[] = {{6, 1, 4}, {2, 1, 2}, {6, 7, 4}, {2, 7, 8},
                        {4, 9, 6}, {2, 9, 8}, {4, 3, 6}, {8, 3, 2}};
  for (const Case& k : cases) {
    Game_Character c = At(0, 0);
    c.eightDirectionSheet = 0;
    c.direction = static_cast<std::int16_t>(k.from);
    c.FaceDirection(k.face);
    EXPECT_EQ(c.direction, k.expected) << k.from << " " << k.face;
    c.eightDirectionSheet = 1;
    c.FaceDirection(k.face);
    EXPECT_EQ(c.direction, k.face);
  }
}

TEST_F(StepsTest, FaceByAngle) {
  // Arguments are dx then dy, with y growing downward: (0, 1) faces 2 and (5, 4) gives the
  // diagonal 3.
  const int cases[][3] = {{1, 0, 6},  {0, 1, 2},  {-1, -1, 7}, {1, -1, 9},
                          {0, -1, 8}, {-1, 1, 1}, {-3, 0, 4},  {5, 4, 3}};
  for (const auto& k : cases) {
    Game_Character c = At(0, 0);
    c.eightDirectionSheet = 1;
    c.FaceByAngle(k[0], k[1]);
    EXPECT_EQ(c.direction, k[2]) << k[0] << "," << k[1];
  }
  Game_Character c = At(0, 0);
  c.eightDirectionSheet = 0;
  c.FaceByAngle(1, 0);
  EXPECT_EQ(c.direction, 2) << "only eight-direction sheets";
}

TEST_F(StepsTest, FacingThePlayer) {
  PlacePlayer(10, 10);
  struct Case {
    int x, y, toward, away;
  };
  // The player is on (10, 10): from (4, 4) toward is 3 and away 7, from (4, 9) one row off still
  // 6, and from (10, 2) straight above it is 2.
  const Case cases[] = {{4, 4, 3, 7}, {16, 4, 1, 9}, {4, 16, 9, 1}, {4, 9, 6, 4}, {10, 2, 2, 8}};
  for (const Case& k : cases) {
    Game_Character c = At(k.x, k.y);
    c.eightDirectionSheet = 1;
    c.FaceTowardPlayer();
    EXPECT_EQ(c.direction, k.toward) << k.x << "," << k.y;
    c.FaceAwayFromPlayer();
    EXPECT_EQ(c.direction, k.away) << k.x << "," << k.y;
  }
  // A player slid a quarter tile or more counts a half tile further on.
  gPlayer.slideX = 8;
  // With slideX 8 the player counts at x 11, straight below (11, 2).
  Game_Character c = At(11, 2);
  c.eightDirectionSheet = 1;
  c.FaceTowardPlayer();
  EXPECT_EQ(c.direction, 2);
}

TEST_F(StepsTest, StepsTowardAndAwayFromThePlayer) {
  PlacePlayer(10, 10);
  gBasicInfo.options[kOptionRandomWalkDirections] = 8;
  Game_Character c = At(4, 4);
  // The player lies 6 right and 6 down, so the step is diagonal to (5, 5) and marks
  // diagonalFallbackOnce.
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 5);
  EXPECT_EQ(c.diagonalFallbackOnce, 1);
  c = At(10, 4);
  c.StepTowardPlayer();
  EXPECT_EQ(c.y, 5);
  // The player's slide counts only when the player is named as a target.
  gPlayer.slideX = 8;
  c = At(10, 4);
  c.StepTowardPlayer();
  // StepTowardPlayer ignores the slide, so the step from x 10 does not go right.
  EXPECT_EQ(c.x, 10);
  c = At(10, 4);
  c.StepTowardTarget(true, kPlayerCharacterId, 0);
  EXPECT_EQ(c.x, 11);
  gPlayer.slideX = 0;

  // Away, eight directions: diagonal while neither distance is three times
  // the other, else along the larger one; older data use four directions.
  c = At(6, 8);
  // From (6, 8) the distances 4 and 2 are under three times apart, so it flees up-left to (5, 7);
  // from (2, 9), 8 against 1, only left.
  c.StepAwayFromPlayer();
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 7);
  c = At(2, 9);
  c.StepAwayFromPlayer();
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 9);
  gBasicInfo.values[kValueDataVersion] = 219;
  c = At(6, 9);
  c.StepAwayFromPlayer();
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 9);

  // Four directions: the longer axis; a tie broken by one random bit.
  gBasicInfo.options[kOptionRandomWalkDirections] = 4;
  c = At(4, 8);
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 8);
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    (void)GameRandom(kGameRandomSet, seed);
    const bool bit = (GameRandom(kGameRandomAdvance) & 1) != 0;
    (void)GameRandom(kGameRandomSet, seed);
    c = At(6, 6);
    c.StepTowardPlayer();
    // dx = dy = -4: the bit makes dx -3 (step down first), else dy -3.
    EXPECT_EQ(c.y, bit ? 7 : 6) << seed;
    EXPECT_EQ(c.x, bit ? 6 : 7) << seed;
  }
  // Blocked on the longer axis, it takes the other.
  Wall(3, 4);
  c = At(4, 8);
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 4);
  EXPECT_EQ(c.y, 9);
  // Any other option: no toward step, but the away step still moves.
  gBasicInfo.options[kOptionRandomWalkDirections] = 0;
  c = At(4, 4);
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 4);
  c.StepAwayFromPlayer();
  EXPECT_NE(c.x + c.y, 8);
}

TEST_F(StepsTest, TargetsTheShortWayRoundALoopingMap) {
  gMapState.loopX = 1;
  gBasicInfo.options[kOptionRandomWalkDirections] = 8;
  // Twelve tiles loop as 24 half tiles: from 1, the player at 22 is 21 right or 3 left, so the
  // step goes left to 0.
  PlacePlayer(22, 4);
  Game_Character c = At(1, 4);
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 0) << "24 half tiles round: 22 lies 3 to the left";
  // A figure far past the map's end still takes the short way.
  c = At(22 + 45, 4);
  // Half tile 67 lies 45 past the player; one more loop puts the player at 70, 3 to the right, so
  // it steps to 68.
  c.StepTowardPlayer();
  EXPECT_EQ(c.x, 22 + 46) << "45 half tiles on a loop of 24 is 3 to the left of the player";
  c = At(1, 4);
  c.StepTowardTarget(false, 11, 2);
  EXPECT_EQ(c.x, 0);
  c = At(1, 4);
  c.StepTowardTarget(true, kPlayerCharacterId, 0);
  EXPECT_EQ(c.x, 0);
  c = At(1, 4);
  c.StepTowardTarget(true, -1, 0);
  EXPECT_EQ(c.x, 1) << "id -1 does nothing";
}

TEST_F(StepsTest, TowardTargetCharacters) {
  gBasicInfo.options[kOptionRandomWalkDirections] = 8;
  // Id 7 names the event added at (10, 4), straight to the right of (4, 4).
  gMapState.mapData.events.resize(1);
  gMapState.mapData.events[0].id = 7;
  AddEvent(7, 10, 4, false);
  Game_Character c = At(4, 4);
  c.StepTowardTarget(true, 7, 0);
  EXPECT_EQ(c.x, 5);
  gPlayer.followers[2].x = 4;
  gPlayer.followers[2].y = 10;
  c = At(4, 4);
  // The test expects id kFirstFollowerCharacterId - 2 to reach followers[2], placed straight
  // below.
  c.StepTowardTarget(true, kFirstFollowerCharacterId - 2, 0);
  EXPECT_EQ(c.y, 5);
  c = At(4, 4);
  c.StepTowardTarget(true, 99, 0);
  EXPECT_EQ(c.x, 4) << "an id no event has";
}

TEST_F(StepsTest, RandomStepsFollowTheGenerator) {
  // Draws 0 to 3 map to the straight directions and 4 to 7 to the diagonals, in this order.
  const int byDraw8[] = {2, 4, 6, 8, 1, 3, 7, 9};
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    (void)GameRandom(kGameRandomSet, seed);
    const int draw = static_cast<int>(GameRandom(kGameRandomAdvance) & 7);
    (void)GameRandom(kGameRandomSet, seed);
    Game_Character c = At(8, 8);
    c.eightDirectionSheet = 1;
    c.StepRandom();
    Game_Character expected = At(8, 8);
    expected.eightDirectionSheet = 1;
    expected.StepInDirection(byDraw8[draw], false);
    EXPECT_EQ(c.x, expected.x) << seed;
    EXPECT_EQ(c.y, expected.y) << seed;
  }
  // With five directions allowed StepRandom leaves the figure in place.
  gBasicInfo.options[kOptionRandomWalkDirections] = 5;
  Game_Character c = At(8, 8);
  c.StepRandom();
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 8);
}

TEST_F(StepsTest, ForwardAndBackward) {
  Game_Character c = At(8, 8);
  c.eightDirectionSheet = 1;
  c.direction = 9;
  // Forward along 9 from (8, 8) is one half tile right and up; backward returns along it without
  // turning and leaves directionFixed at 0.
  c.StepForward();
  EXPECT_EQ(c.x, 9);
  EXPECT_EQ(c.y, 7);
  c.StepBackward();
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 8);
  EXPECT_EQ(c.direction, 9) << "backward keeps the facing";
  EXPECT_EQ(c.directionFixed, 0);
}

}  // namespace
}  // namespace zark::test
