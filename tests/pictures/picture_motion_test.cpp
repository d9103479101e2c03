// Moves, corner moves, erases, the delayed-command queue and the list walk.
#include <gtest/gtest.h>

#include "pictures/picture_queries.h"
#include "presentation/font_cache.h"
#include "tests/pictures/picture_fixture.h"

namespace zark::test {
namespace {

void Move(int number, int x, int y, int duration, int delay = 0, int relative = 0,
          int zoomX = kKeep, int zoomY = kKeep, int opacity = kKeep, int angle = kKeep,
          int colour = kKeepColour) {
  MovePictures(number, number, x, y, kKeep, opacity, 15, duration, zoomX, zoomY, angle, colour,
               delay, relative);
}

class PictureMotionTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Image("a.png", 8, 4, 0xFF0000);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdatePictures();
  }
};

TEST_F(PictureMotionTest, AMoveTweensFromTheTargetsOrFromTheRunningTween) {
  Show(1, "a.png", 0, 0);
  Move(1, 100, 50, 10, 0, 0, kKeep, kKeep, 255, 900, 6579300 + 100 * 65536);  // red 200 %
  EXPECT_EQ(ReadPictureState(1, 0), 0);
  Frames(5);
  EXPECT_EQ(ReadPictureState(1, 0), 50);
  EXPECT_EQ(ReadPictureState(1, 6), 450);
  // A new move starts where the picture is now, angle and colour included.
  Move(1, 0, 0, 10, 0, 0, kKeep, kKeep, kKeep, 0, 6579300);
  const Picture& p = *Find(1);
  // The timer ticks once more first: 4 of 10 frames left.
  EXPECT_EQ(p.xFrom, 60.0);
  EXPECT_EQ(p.yFrom, 30.0);
  EXPECT_EQ(p.angleFrom, 540);
  EXPECT_EQ(p.colourRFrom, 255 - 255 * 4 / 10);
  EXPECT_EQ(p.x, 0.0);
  // Relative: the given values add to the from-values.
  Move(1, 5, -2, 0, 0, 1);
  EXPECT_EQ(Find(1)->x, Find(1)->xFrom + 5);
  EXPECT_EQ(Find(1)->y, Find(1)->yFrom - 2);
}

TEST_F(PictureMotionTest, ZoomChangesOnlyWhenBothAreGiven) {
  Show(1, "a.png", 0, 0);
  Move(1, 0, 0, 0, 0, 0, 150, kKeep);
  EXPECT_EQ(Find(1)->zoomX, 100.0);
  EXPECT_EQ(Find(1)->zoomY, 100.0);
  Move(1, 0, 0, 0, 0, 0, 150, 120);
  EXPECT_EQ(Find(1)->zoomX, 150.0);
  EXPECT_EQ(Find(1)->zoomY, 120.0);
  EXPECT_EQ(ReadPictureState(1, 7), 150);
  Move(1, 0, 0, 0, 0, 0, 100, 150);
  EXPECT_EQ(ReadPictureState(1, 7), 150);
}

TEST_F(PictureMotionTest, ACornerMoveEntersCornerModeFromEachAnchor) {
  struct Case {
    int anchor;
    double left;
    double top;
  };
  // An 8 x 4 picture at (40, 20), zoom 100: its rectangle by the anchor.
  const Case cases[] = {{0, 40, 20}, {1, 36, 18}, {2, 40, 16}, {3, 32, 20},
                        {4, 32, 16}, {5, 36, 20}, {6, 36, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    gPictureList.Reset(true);
    Show(1, "a.png", 40, 20, 1, 1, c.anchor);
    MovePicturesPattern(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, kKeep, kKeep, 15, 10, kKeep, kKeep, kKeep,
                        kKeepColour, 0, 1);
    const Picture& p = *Find(1);
    EXPECT_EQ(p.cornerMode, 1);
    EXPECT_EQ(p.cornerXFrom[0], c.left);
    EXPECT_EQ(p.cornerYFrom[0], c.top);
    EXPECT_EQ(p.cornerXFrom[3], c.left + 8);  // window scale 1 rounds by half a pixel
    EXPECT_EQ(p.cornerYFrom[3], c.top + 4);
    EXPECT_EQ(ReadPictureState(1, 19), c.left + 8);
  }
}

TEST_F(PictureMotionTest, ACornerMoveOnAStringMovesItsAnchorToTheFirstPoint) {
  ShowTextPictures(2, 2, "ab", 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, kKeepColour, 0, 0);
  MovePicturesPattern(2, 2, 30, 40, 90, 40, 30, 90, 90, 90, kKeep, kKeep, 15, 0, kKeep, kKeep,
                      kKeep, kKeepColour, 0, 0);
  EXPECT_EQ(Find(2)->cornerMode, 0);
  EXPECT_EQ(Find(2)->x, 30.0);
  EXPECT_EQ(Find(2)->y, 40.0);
}

TEST_F(PictureMotionTest, ErasesFadeOutOrActAtOnceAndASecondEraseIsIgnored) {
  Show(1, "a.png", 0, 0);
  Show(2, "a.png", 0, 0);
  ErasePictures(1, 1, 30, 0, kKeepColour);
  EXPECT_EQ(Find(1)->erasing, 1);
  Frames(10);
  ErasePictures(1, 1, 5, 0, kKeepColour);  // ignored while fading
  EXPECT_EQ(Find(1)->tweenLength, 30);
  EXPECT_EQ(Find(1)->tweenLeft, 20);
  Frames(19);
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(ReadPictureState(1, 9), 1);
  Frames(1);
  EXPECT_EQ(Find(1), nullptr);
  ErasePictures(2, 2, 0, 0, kKeepColour);
  EXPECT_EQ(Find(2)->erased, 1);
  EXPECT_EQ(ReadPictureState(2, 9), 0);
  Frames(1);
  EXPECT_EQ(Find(2), nullptr);
  EXPECT_EQ(ReadPictureState(2, 9), 0);
  EXPECT_EQ(ReadPictureState(2, 4), -1);
}

// While a picture is erased, the queries read it as it is drawn: where it
// stands, fading from its whole opacity (a move before it no longer counts).
TEST_F(PictureMotionTest, AnErasedPictureIsQueriedAsItIsDrawn) {
  Show(1, "a.png", 0, 0);
  Move(1, 100, 50, 10, 0, 0, 200, 200, 255);
  Frames(10);
  ErasePictures(1, 1, 20, 0, kKeepColour);
  EXPECT_EQ(ReadPictureState(1, 0), 100);
  EXPECT_EQ(ReadPictureState(1, 1), 50);
  EXPECT_EQ(ReadPictureState(1, 7), 200);
  EXPECT_EQ(ReadPictureState(1, 5), 255);
  Frames(5);
  EXPECT_EQ(ReadPictureState(1, 5), 255 * 15 / 20);
  EXPECT_EQ(ReadPictureState(1, 0), 100);
  Frames(10);
  EXPECT_EQ(ReadPictureState(1, 5), 255 * 5 / 20);
}

TEST_F(PictureMotionTest, DelayedCommandsRunWhenTheirCountHasRunOut) {
  Show(1, "a.png", 0, 0);
  Move(1, 10, 0, 0, 1);
  Frames(1);
  EXPECT_EQ(Find(1)->x, 0.0);
  Frames(1);
  EXPECT_EQ(Find(1)->x, 10.0);
  // Two of equal delay run in queue order in one update.
  Move(1, 20, 0, 0, 2);
  Move(1, 30, 0, 0, 2);
  Frames(2);
  EXPECT_EQ(Find(1)->x, 10.0);
  Frames(1);
  EXPECT_EQ(Find(1)->x, 30.0);
  EXPECT_TRUE(Find(1)->delayedCommands.empty());
  // Frame period 2: delay 4 counts 4, 2, 0 and runs in the third update.
  gFramePeriod = 2;
  Move(1, 40, 0, 0, 4);
  Frames(2);
  EXPECT_EQ(Find(1)->x, 30.0);
  Frames(1);
  EXPECT_EQ(Find(1)->x, 40.0);
}

TEST_F(PictureMotionTest, ClearingDelaysKeepsAPictureWhoseEraseWasQueued) {
  Show(1, "a.png", 0, 0);
  ErasePictures(1, 1, 0, 3, kKeepColour);
  ClearPictureDelays(1, 1);
  Frames(10);
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(ReadPictureState(1, 9), 1);
}

TEST_F(PictureMotionTest, AnErasedPictureWithAQueuedShowStaysAndShowsAgain) {
  Show(1, "a.png", 0, 0);
  ShowShapePictures(1, 1, "a.png", 1, 1, 7, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 2, 0, 0);
  ErasePictures(1, 1, 0, 0, kKeepColour);
  Frames(2);
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->erased, 1);
  Frames(1);
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->erased, 0);
  EXPECT_EQ(Find(1)->x, 7.0);
  EXPECT_EQ(ReadPictureState(1, 9), 1);
}

TEST_F(PictureMotionTest, TheListWalkRemovesErasedRunsAndUpdatesEveryRecordOnce) {
  for (int n = 1; n <= 12; ++n) Show(n, "a.png", 0, 0);
  for (int n : {1, 2, 5, 6, 7, 11, 12}) ErasePictures(n, n, 0, 0, kKeepColour);
  // Every record that stays has a move of 100 frames running: after one
  // walk its tween must have run down by exactly 1.
  for (int n : {3, 4, 8, 9, 10}) Move(n, 100, 0, 100);
  Frames(1);
  std::vector<int> left;
  for (const Picture& p : gPictureList.pictures) {
    left.push_back(p.number);
    EXPECT_EQ(p.tweenLeft, 99) << p.number;
  }
  EXPECT_EQ(left, (std::vector<int>{3, 4, 8, 9, 10}));
  EXPECT_EQ(gPictureList.count, 5);
  for (int n : {3, 4, 8, 9, 10, 11}) EXPECT_EQ(FindPictureIndex(n), n <= 4 ? n - 3 : (n - 6));
}

TEST_F(PictureMotionTest, ARangeOfBillionsCostsOnlyTheRecordsInIt) {
  Show(5, "a.png", 0, 0);
  MovePictures(-2000000000, 2000000000, 9, 0, kKeep, kKeep, 15, 0, kKeep, kKeep, kKeep, kKeepColour,
               0, 0);
  ErasePictures(-2000000000, 2000000000, 0, 0, kKeepColour);
  ClearPictureDelays(-2000000000, 2000000000);
  EXPECT_EQ(Find(5)->x, 9.0);
  EXPECT_EQ(Find(5)->erased, 1);
}

}  // namespace
}  // namespace zark::test
