#include "shell/common/fps_counter.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

class FpsCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatformClock(&clock_);
    ResetFpsCounter();
  }
  void TearDown() override {
    SetPlatformClock(nullptr);
    ResetFpsCounter();
  }
  ManualClock clock_{1'000'000};
};

TEST_F(FpsCounterTest, CountsFramesOverTheLatestTwoHalfSeconds) {
  // 0 until the first half second has passed.
  for (int i = 0; i < 30; ++i) {
    CountFps(true);
    EXPECT_EQ(gMeasuredFps, 0);
    clock_.Advance(16'000);
  }
  CountFps(true);  // 480 ms: still the first slot
  EXPECT_EQ(gMeasuredFps, 0);
  clock_.Advance(20'000);
  CountFps(true);  // 500 ms: 32 frames close the first slot
  EXPECT_EQ(gMeasuredFps, 32);
  for (int i = 0; i < 10; ++i) {
    clock_.Advance(50'000);
    CountFps(true);
  }
  EXPECT_EQ(gMeasuredFps, 32 + 10);
  // A call that does not count refreshes the seconds only.
  clock_.Advance(600'000);
  CountFps(false);
  EXPECT_EQ(gMeasuredFps, 42);
}

TEST_F(FpsCounterTest, WholeSecondsAdvanceWithoutLosingTheFraction) {
  CountFps(true);
  clock_.Advance(2'500'000);
  CountFps(true);
  EXPECT_EQ(gPlaySeconds, 2);
  EXPECT_EQ(gSecondStart, 1000 + 2000);
  clock_.Advance(500'000);
  CountFps(false);
  EXPECT_EQ(gPlaySeconds, 3);
}

}  // namespace
