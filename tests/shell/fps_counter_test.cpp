/*
 * Checks the frame-rate counter against a ManualClock. Each test installs the clock and clears the
 * counter and the game-system state, so no test sees another's frames. Calls go through Count, and
 * the measured rate and the play time are then read back from the globals that Count hands to
 * CountFps.
 */
#include "common/fps_counter.h"

#include <gtest/gtest.h>

#include "common/app_state.h"
#include "platform/system/clock.h"
#include "presentation/game_system_state.h"

namespace {

class FpsCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatformClock(&clock_);
    ResetFpsCounter();
    gGameSystem = GameSystemState{};
  }
  void TearDown() override {
    SetPlatformClock(nullptr);
    ResetFpsCounter();
    gGameSystem = GameSystemState{};
  }
  void Count(bool count) {
    // The counter writes its results into these four globals, so the tests read every result from
    // them and never from a return value.
    CountFps(count,
             {gMeasuredFps, gPlaySeconds, gGameSystem.PlayMilliseconds, gAppState.secondStart});
  }
  // The clock starts at 1,000,000 µs, which is 1000 ms. That is why secondStart below is expected
  // at 1000 + 2000.
  ManualClock clock_{1'000'000};
};

TEST_F(FpsCounterTest, CountsFramesOverTheLatestTwoHalfSeconds) {
  // 0 until the first half second has passed.
  for (int i = 0; i < 30; ++i) {
    Count(true);
    EXPECT_EQ(gMeasuredFps, 0);
    clock_.Advance(16'000);
  }
  Count(true);  // 480 ms: still the first slot
  EXPECT_EQ(gMeasuredFps, 0);
  clock_.Advance(20'000);
  Count(true);  // 500 ms: 32 frames close the first slot
  EXPECT_EQ(gMeasuredFps, 32);
  for (int i = 0; i < 10; ++i) {
    clock_.Advance(50'000);
    Count(true);
  }
  EXPECT_EQ(gMeasuredFps, 32 + 10);
  // A call that does not count refreshes the seconds only.
  clock_.Advance(600'000);
  Count(false);
  EXPECT_EQ(gMeasuredFps, 42);
}

TEST_F(FpsCounterTest, WholeSecondsAdvanceWithoutLosingTheFraction) {
  Count(true);
  clock_.Advance(2'500'000);
  Count(true);
  EXPECT_EQ(gPlaySeconds, 2);
  // Only whole seconds move secondStart. The start is 1000 ms; after 2500 ms it moves by 2000 ms
  // to 3000, and the 500 ms left over is kept in PlayMilliseconds.
  EXPECT_EQ(gAppState.secondStart, 1000 + 2000);
  EXPECT_EQ(gGameSystem.PlayMilliseconds, 500);
  clock_.Advance(500'000);
  Count(false);
  // The 500 ms carried over plus 500 ms more completes a third second, even though this call
  // counts no frame.
  EXPECT_EQ(gPlaySeconds, 3);
}

}  // namespace
