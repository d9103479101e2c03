/*
 * Checks how one UpdateCharacter frame moves a character's drawn position, steps its walk pattern,
 * counts its route wait and shapes its jump arc. The map is 12 by 12 and cells sit 64 pixel units
 * apart, so cell 4 starts at 4 * 64. Each test makes a character with At, sets fields and globals
 * such as gFramePeriod, gBasicInfo and gGameSystem directly, then compares values frame by frame.
 * PixelXByFrame and PatternChanges record those per-frame values.
 */
#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

class MotionTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeMap(12, 12);
  }

  // The pixel x after each frame until the character stands still.
  static std::vector<int> PixelXByFrame(Game_Character& c) {
    std::vector<int> xs;
    // The empty check makes at least one frame run, even when UpdateMovingFlag reports no motion
    // before the first update. The loop stops on the frame the character stands still, so the last
    // entry is where it arrived. The 200-frame cap ends the loop for a character that never
    // arrives.
    for (int frame = 0; frame < 200 && (c.UpdateMovingFlag() || xs.empty()); ++frame) {
      c.UpdateCharacter();
      xs.push_back(c.pixelX);
    }
    return xs;
  }
};

TEST_F(MotionTest, WalkAdvancesBySpeedTimesFramePeriod) {
  struct Case {
    int speed, period, frames, firstX;
  };
  // A half-tile step on 32-pixel tiles is 64 quarter pixels.
  const Case cases[] = {{3, 1, 8, 8}, {3, 2, 4, 16}, {6, 1, 1, 64}, {0, 1, 64, 1}, {5, 3, 1, 64}};
  // The first-frame advance is the speed's per-frame amount times the frame period, cut to the
  // distance left. Speed 3 moves 8 per frame, so 8 frames; at period 2 it moves 16, so 4 frames.
  // Speed 0 moves 1 per frame and takes 64 frames. Speed 5 at period 3 arrives in a single frame.
  for (const Case& k : cases) {
    gFramePeriod = k.period;
    Game_Character c = At(4, 4);
    c.moveSpeed = static_cast<std::int16_t>(k.speed);
    c.StepRight(false);
    const std::vector<int> xs = PixelXByFrame(c);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 4 * 64 + k.firstX) << k.speed << "/" << k.period;
    EXPECT_EQ(static_cast<int>(xs.size()), k.frames) << k.speed << "/" << k.period;
    // Every case ends exactly on cell 5, with no overshoot.
    EXPECT_EQ(xs.back(), 5 * 64);
  }
}

TEST_F(MotionTest, PlayerAndEventsUseTheirOwnSpeedTables) {
  gBasicInfo.values[7] = 16;  // the player's speed 3
  gBasicInfo.values[8] = 4;   // the events' speed 3
  // Both characters have speed 3, yet the player advances 16 and the event 4 on the first frame,
  // so each reads the entry set for it above.
  PlacePlayer(4, 4);
  gPlayer.StepRight(false);
  gPlayer.UpdateCharacter();
  EXPECT_EQ(gPlayer.pixelX, 4 * 64 + 16);
  Game_Character e = At(4, 4);
  e.StepRight(false);
  e.UpdateCharacter();
  EXPECT_EQ(e.pixelX, 4 * 64 + 4);
}

TEST_F(MotionTest, SpeedOutsideTheTableUsesItsLastEntry) {
  Game_Character c = At(4, 4);
  c.moveSpeed = 200;
  // The animation speed is out of range as well; the step still completes.
  c.animationSpeed = 255;
  c.StepRight(false);
  c.UpdateCharacter();
  // The last table entry covers the whole 64 in one frame.
  EXPECT_EQ(c.pixelX, 5 * 64);
  EXPECT_EQ(c.moveSpeed, 200) << "the stored value stays for saves";
}

TEST_F(MotionTest, DiagonalPercentagesSlowAnAxisWhileTheOtherMoves) {
  gGameSystem.DiagonalSpeedX = 50;
  gGameSystem.DiagonalSpeedY = 25;
  Game_Character c = At(4, 4);
  c.eightDirectionSheet = 1;
  c.StepDownRight(false);
  c.UpdateCharacter();
  // Down first at 25 % of 8, then right at 50 %.
  EXPECT_EQ(c.pixelY, 4 * 64 + 2);
  EXPECT_EQ(c.pixelX, 4 * 64 + 4);
  // After 16 frames in all, x has moved 16 * 4 = 64 and y has moved 16 * 2 = 32.
  for (int i = 0; i < 15; ++i) c.UpdateCharacter();
  EXPECT_EQ(c.pixelX, 5 * 64) << "x arrives after 16 frames";
  EXPECT_EQ(c.pixelY, 4 * 64 + 32);
  c.UpdateCharacter();
  EXPECT_EQ(c.pixelY, 4 * 64 + 40) << "alone on its axis, y takes the whole advance";
  // A percentage that rounds to nothing still moves one quarter pixel.
  gGameSystem.DiagonalSpeedX = 1;
  Game_Character d = At(4, 4);
  d.StepDownRight(false);
  d.UpdateCharacter();
  // 1 % of 8 is 0.08, which would truncate to 0, but the axis still gets 1.
  EXPECT_EQ(d.pixelX, 4 * 64 + 1);
}

TEST_F(MotionTest, MoveCounterAndMovingHistory) {
  Game_Character c = At(4, 4);
  // Speed 6 covers the whole step in one frame.
  c.moveSpeed = 6;
  c.StepRight(false);
  c.UpdateCharacter();
  EXPECT_EQ(c.moveCounter, 1) << "arrived within this frame";
  EXPECT_TRUE(c.IsMoving());
  c.UpdateCharacter();
  EXPECT_TRUE(c.IsMoving()) << "motion in the frame before still counts";
  c.UpdateCharacter();
  EXPECT_FALSE(c.IsMoving());
  // moveCounter went up once on each of the three frames, resting ones included.
  EXPECT_EQ(c.moveCounter, 3);
}

// The patterns shown, one per change, over `frames` frames of stepping in place.
std::vector<int> PatternChanges(Game_Character& c, int frames) {
  std::vector<int> seen;
  int last = c.pattern;
  for (int i = 0; i < frames; ++i) {
    c.UpdateCharacter();
    // A run of equal patterns is recorded once, so an empty result means the pattern never
    // changed.
    if (c.pattern != last) seen.push_back(last = c.pattern);
  }
  return seen;
}

TEST_F(MotionTest, WalkCycles) {
  Game_Character three = At(4, 4);
  three.stepAnimation = 1;
  // With the default three patterns, 8 changes in 120 frames puts a change every 15 frames,
  // cycling through 2, 1, 0, 1.
  EXPECT_EQ(PatternChanges(three, 120), (std::vector<int>{2, 1, 0, 1, 2, 1, 0, 1}));

  // The table is adapted once per run: start a run again.
  ResetAnimationIntervals();
  gBasicInfo.options[kOptionPatterns] = 5;
  Game_Character five = At(4, 4);
  five.stepAnimation = 1;
  EXPECT_EQ(five.restingPattern, 2);
  // With five patterns the resting pattern is 2, and 9 changes in 63 frames puts a change every 7
  // frames.
  EXPECT_EQ(PatternChanges(five, 63), (std::vector<int>{3, 4, 3, 2, 1, 0, 1, 2, 3}));
  EXPECT_EQ(gAnimationIntervals, (std::array<std::int32_t, 7>{0, 3, 5, 8, 12, 40, 63}));
  AdaptAnimationIntervals();
  EXPECT_EQ(gAnimationIntervals[1], 3) << "adapted once per run";

  gBasicInfo.options[kOptionPatterns] = 3;
  gBasicInfo.options[kOptionSimpleCycle] = 1;
  Game_Character simple = At(4, 4);
  simple.stepAnimation = 1;
  // Still the five-pattern run's table: a change every seven frames.
  EXPECT_EQ(PatternChanges(simple, 56), (std::vector<int>{2, 0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(MotionTest, SimpleCycleWithoutAPatternCountCountsThree) {
  gBasicInfo.options[kOptionSimpleCycle] = 1;
  gBasicInfo.options[kOptionPatterns] = 0;
  Game_Character c = At(4, 4);
  c.stepAnimation = 1;
  // A pattern count of 0 behaves like three: 4 changes in 60 frames is one every 15 frames, in the
  // simple 2, 0, 1 order.
  EXPECT_EQ(PatternChanges(c, 60), (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(MotionTest, AtRestThePatternReturnsToRest) {
  Game_Character c = At(4, 4);
  c.pattern = 0;
  c.moveCounter = 50;
  // A moveCounter of 50 with no motion lets the pattern fall back to rest within these 11 frames.
  for (int i = 0; i < 11; ++i) c.UpdateCharacter();
  EXPECT_EQ(c.pattern, c.restingPattern);
  EXPECT_EQ(c.animationStep, 0);
}

TEST_F(MotionTest, JumpArcPeaksSixtyPixelsUp) {
  Game_Character c = At(4, 4);
  const int rest = c.ScreenY(false);
  c.jumpHalf = 10;
  c.jumpFramesLeft = 10;
  // With jumpFramesLeft equal to jumpHalf the jump is at its midpoint, and the figure is drawn 60
  // higher.
  EXPECT_EQ(c.ScreenY(false), rest - 60);
  c.jumpFramesLeft = 20;
  // At 20 frames left, which is twice jumpHalf, the jump has just begun and shows no height.
  EXPECT_EQ(c.ScreenY(false), rest);
  EXPECT_EQ(c.ScreenBaseY(), rest) << "the foot line has no arc";
}

TEST_F(MotionTest, RouteWaitCountsDown) {
  gFramePeriod = 2;
  Game_Character c = At(4, 4);
  c.routeWait = 5;
  c.UpdateCharacter();
  c.UpdateCharacter();
  // Each frame takes the frame period off the wait: 5 - 2 - 2 = 1.
  EXPECT_EQ(c.routeWait, 1);
}

TEST_F(MotionTest, ACharacterAtTheEdgeOfTheIntRangeWalksToItsWrappedPosition) {
  // A loaded save may hold any position; the drawn one wraps to 32 bits.
  struct Case {
    int x, slide, startOffset;
    std::int64_t cellPixel;
  };
  // Case 2: 33,554,431 * 64 = 2,147,483,584, and the slide adds 15 * 4 = 60, giving INT32_MAX - 3.
  // The walk starts 7 short of that. Case 3: -33,554,432 * 64 is exactly INT32_MIN, and the walk
  // starts 5 above it, so it goes left.
  const Case cases[] = {
      {40'000'000, 0, 8, 40'000'000LL * 64 - (1LL << 32)},
      {33'554'431, 15, -7, std::int64_t{INT32_MAX} - 3},
      {-33'554'432, 0, 5, std::int64_t{INT32_MIN}},
  };
  for (const Case& k : cases) {
    Game_Character c = At(4, 4);
    c.x = k.x;
    c.slideX = k.slide;
    c.moveSpeed = 6;
    // The start is set a few units off the cell's pixel, so UpdateMovingFlag reports motion and
    // the walk has a direction to go.
    c.pixelX = static_cast<int>(k.cellPixel + k.startOffset);
    EXPECT_TRUE(c.UpdateMovingFlag()) << k.x;
    const std::vector<int> xs = PixelXByFrame(c);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.back(), k.cellPixel) << k.x;
  }
}

}  // namespace
}  // namespace zark::test
