// Typing: units per character, waits, stops, closing and speed limits. The
// pen after a drawing pass tells how much of the text was drawn.
#include <gtest/gtest.h>

#include "tests/presentation/text_drawer_test_support.h"

namespace zark::test {
namespace {

using TextTypingTest = TextDrawerTest;

// Advances one frame and draws; the pen x after the pass.
int Frame(TextDrawer& drawer) {
  drawer.AdvanceTyping();
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
  return drawer.penX;
}

TEST_F(TextTypingTest, LongCharactersTakeTwoUnits) {
  TextDrawer drawer = Drawer("aあb");
  drawer.typingSpeed = 30;  // one unit per frame
  Measure(drawer);          // the owner measures first; that pass starts the typing
  std::vector<int> pens;
  for (int i = 0; i < 5; ++i) pens.push_back(Frame(drawer));
  EXPECT_EQ(pens, (std::vector<int>{12, 12, 36, 48, 48}));
  EXPECT_TRUE(drawer.IsAllShown());
}

TEST_F(TextTypingTest, AWaitHoldsSixteenFramesOnce) {
  TextDrawer drawer = Drawer("a\\.b");
  drawer.typingSpeed = 30;
  Measure(drawer);
  int heldFrames = 0;
  int frames = 0;
  while (Frame(drawer) != 24 && frames < 100) {
    if (drawer.penX == 12 && drawer.waitTimer >= 1) ++heldFrames;
    ++frames;
  }
  EXPECT_EQ(heldFrames, 16);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Frame(drawer), 24);
  EXPECT_EQ(drawer.waitTimer, 0);
  // A measuring pass waits for nothing.
  TextDrawer measured = Drawer("a\\.b\\!c");
  Measure(measured);
  EXPECT_EQ(measured.waitTimer, 0);
  EXPECT_EQ(measured.stopped, 0);
  EXPECT_EQ(measured.lineWidths[0], 36);
}

TEST_F(TextTypingTest, AStopHaltsUntilTheOwnerClearsIt) {
  TextDrawer drawer = Drawer("a\\!b\\^");
  drawer.typingSpeed = 300;
  Measure(drawer);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(drawer), 12);
  EXPECT_EQ(drawer.stopped, 1);
  EXPECT_EQ(drawer.autoClose, 0);
  drawer.stopped = 0;
  EXPECT_EQ(Frame(drawer), 24);
  EXPECT_EQ(Frame(drawer), 24);
  EXPECT_EQ(drawer.stopped, 0);
  EXPECT_EQ(drawer.autoClose, 1);
  EXPECT_TRUE(drawer.IsAllShown());
}

TEST_F(TextTypingTest, SpeedCodesAndTheirLimits) {
  gGameSystem.DefaultTypingSpeed = 90;
  TextDrawer zero = Drawer("\\sp[0]abc");
  zero.instantAtReset = 1;
  DrawMessageText(zero, 1.0, 1.0, 1, 0.0);
  EXPECT_EQ(zero.typingSpeed, 90.0);
  TextDrawer set = Drawer("ab\\sp[45]c");
  set.instantAtReset = 1;
  DrawMessageText(set, 1.0, 1.0, 1, 0.0);
  EXPECT_EQ(set.typingSpeed, 45.0);
  // A speed code at byte 30 of a fresh text caps the starting speed at
  // 31 × 30 / frame period.
  gFramePeriod = 6;
  TextDrawer capped = Drawer(std::string(30, 'a') + "\\sp[500]");
  DrawMessageText(capped, 1.0, 1.0, 0, 0.0);
  EXPECT_EQ(capped.typingSpeed, 155.0);
  capped.AdvanceTyping();
  EXPECT_EQ(capped.shownCount, 6 * 155.0 / 30);
  EXPECT_FALSE(capped.IsTypingDone());
}

TEST_F(TextTypingTest, ChangingTheSourceRestartsTyping) {
  TextDrawer drawer = Drawer("abc");
  drawer.typingSpeed = 30;
  Frame(drawer);
  Frame(drawer);
  drawer.sourceText = Compile("xyz");
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
  EXPECT_EQ(drawer.shownCount, 0.0);
  EXPECT_EQ(drawer.penX, 0);
  drawer.instantAtReset = 1;
  drawer.sourceText = Compile("pq");
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
  EXPECT_EQ(drawer.penX, 24);
}

TEST_F(TextTypingTest, ACopyMidTypingGoesOnIdentically) {
  TextDrawer drawer = Drawer("ab\\.c\\sp[20]dあい\\!う\nえ\\^");
  drawer.typingSpeed = 45;
  Measure(drawer);
  for (int i = 0; i < 4; ++i) Frame(drawer);
  TextDrawer copy = drawer;
  for (int i = 0; i < 60; ++i) {
    if (i == 40) drawer.stopped = copy.stopped = 0;
    ASSERT_EQ(Frame(drawer), Frame(copy)) << i;
    ASSERT_EQ(drawer.penY, copy.penY);
    ASSERT_EQ(drawer.shownCount, copy.shownCount);
    ASSERT_EQ(drawer.waitTimer, copy.waitTimer);
    ASSERT_EQ(drawer.stopped, copy.stopped);
  }
  EXPECT_EQ(drawer.autoClose, 1);
}

}  // namespace
}  // namespace zark::test
