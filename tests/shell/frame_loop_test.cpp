// Pacing, frame skipping and the fine wait of the frame loop, against a
// ManualClock: every wait and every draw decision is exact.
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/app_state.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "platform/system/clock.h"
#include "presentation/game_system_state.h"
#include "shell/game_scene.h"
#include "shell/run_control.h"
#include "world/map_state.h"

namespace {

// What one pass of the loop did, seen from its frame step.
struct Pass {
  std::int64_t waitedMicroseconds = 0;  // clock movement since the previous step's work ended
  bool drawn = false;                   // pacing chose to draw this frame
  bool presented = false;               // the previous frame was shown in this pass
  int measuredFps = 0;                  // the rate pacing chose its mode by
};

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatformClock(&clock_);
    ResetFpsCounter();
    gAppState = AppState{};
    gFramePeriod = 1;
    gReplayPlaying = 0;
    gReplayStopRequested = 0;
    gInput = InputState{};
    SetFrameSkipLevel(0);
    // A map stands loaded, so the frame step makes no start transfer (this
    // test has no game files to load one from).
    gMapState = MapState{};
    gMapState.mapId = 0;
  }
  void TearDown() override {
    gMapState = MapState{};
    SetPlatformClock(nullptr);
    ResetFpsCounter();
    SetFrameSkipLevel(0);
    gAppState = AppState{};
    gReplayPlaying = 0;
    gInput = InputState{};
  }

  // Runs `passes` passes; pass i spends work(i) ms in its frame step. `each`
  // may change the game's state inside a step, before the work.
  std::vector<Pass> Run(int passes, const std::function<int(int)>& work,
                        const std::function<void(int)>& each = nullptr) {
    std::vector<Pass> record;
    GameScene scene;
    gSceneNumber = 1;
    std::int64_t lastEnd = clock_.NowMicroseconds();
    bool presented = false;
    FrameLoopCalls calls = DefaultFrameLoopCalls();
    calls.pollInput = [] {};
    calls.present = [&] {
      presented = true;
      return 0;
    };
    calls.handleFunctionKeys = [] { return -1; };
    calls.stepFrame = [&](GameScene& s) {
      const int index = static_cast<int>(record.size());
      record.push_back(Pass{clock_.NowMicroseconds() - lastEnd, s.pacing.drawThisFrame, presented,
                            gMeasuredFps});
      presented = false;
      if (each) each(index);
      StepGameFrame(s);
      clock_.Advance(std::int64_t{work(index)} * 1000);
      lastEnd = clock_.NowMicroseconds();
      if (static_cast<int>(record.size()) == passes && gSceneNumber == 1) gSceneNumber = 0;
    };
    RunGameFrames(scene, calls);
    return record;
  }

  static std::vector<int> WaitsMs(const std::vector<Pass>& passes) {
    std::vector<int> waits;
    for (const Pass& p : passes) waits.push_back(static_cast<int>(p.waitedMicroseconds / 1000));
    return waits;
  }
  static std::vector<bool> Draws(const std::vector<Pass>& passes) {
    std::vector<bool> draws;
    for (const Pass& p : passes) draws.push_back(p.drawn);
    return draws;
  }

  ManualClock clock_{1'000'000};
};

TEST_F(FrameLoopTest, BudgetsFollowTheFramePeriod) {
  const int expected[][3] = {{1, 17, 50}, {2, 33, 100}, {3, 50, 149}, {4, 66, 199}};
  for (const auto& row : expected) {
    EXPECT_EQ(BaseFrameBudget(row[0]), row[1]) << row[0];
    EXPECT_EQ(ThreeFrameBudget(row[0]), row[2]) << row[0];
  }
}

TEST_F(FrameLoopTest, CoarseModeEvensOutThreeFrames) {
  // An instant frame step: the waits fill 50 ms per three frames, first
  // catching up on the first pass, which waits nothing, then in even shares.
  const auto passes = Run(7, [](int) { return 0; });
  EXPECT_EQ(WaitsMs(passes), (std::vector<int>{0, 33, 17, 0, 17, 17, 16}));
  EXPECT_EQ(Draws(passes), std::vector<bool>(7, true));

  // With 10 ms of work per frame the waits shrink by what the work took.
  const auto worked = Run(8, [](int) { return 10; });
  EXPECT_EQ(WaitsMs(worked), (std::vector<int>{0, 23, 7, 0, 7, 7, 6, 7}));
}

// Three frames that fill their budget unevenly (a slow frame, then two
// quick ones) must not set the rhythm for good: at 30 frames a second that
// showed three frames at once every 100 ms. The frames come back to even
// lengths, still 100 ms per three.
TEST_F(FrameLoopTest, CoarseModeComesBackToEvenFramesAfterASlowOne) {
  gFramePeriod = 2;
  const auto passes = Run(30, [](int i) { return i == 10 ? 105 : 5; });
  for (std::size_t i = 20; i < passes.size(); ++i) {
    const std::int64_t length = passes[i].waitedMicroseconds / 1000 + 5;
    EXPECT_GE(length, 32) << i;
    EXPECT_LE(length, 34) << i;
    EXPECT_TRUE(passes[i].drawn) << i;
  }
  std::int64_t lastThree = 0;
  for (std::size_t i = passes.size() - 3; i < passes.size(); ++i) {
    lastThree += passes[i].waitedMicroseconds / 1000 + 5;
  }
  EXPECT_EQ(lastThree, 100);
}

TEST_F(FrameLoopTest, DrawnFrameIsPresentedInTheNextPassAfterItsWait) {
  SetFrameSkipLevel(1);
  const auto passes = Run(6, [](int) { return 10; });
  // Level 1 draws every second pass; each drawn frame shows one pass later.
  EXPECT_EQ(Draws(passes), (std::vector<bool>{false, true, false, true, false, true}));
  for (std::size_t i = 0; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i].presented, i > 0 && passes[i - 1].drawn) << i;
  }
  // After a skipped frame the pass waits nothing; after a drawn one it paces.
  EXPECT_EQ(WaitsMs(passes), (std::vector<int>{0, 0, 30, 0, 0, 0}));
}

TEST_F(FrameLoopTest, FrameSkipLevelsDrawEveryFirstSecondOrFourthFrame) {
  struct Case {
    int level;
    std::vector<bool> draws;
  };
  const Case cases[] = {
      {0, {true, true, true, true, true, true, true, true}},
      {1, {false, true, false, true, false, true, false, true}},
      {2, {false, false, false, true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SetFrameSkipLevel(c.level);
    int steps = 0;
    const auto passes = Run(
        8, [](int) { return 10; }, [&](int) { ++steps; });
    EXPECT_EQ(Draws(passes), c.draws) << "level " << c.level;
    // The logic runs every pass, drawn or not.
    EXPECT_EQ(steps, 8) << "level " << c.level;
  }
}

TEST_F(FrameLoopTest, SetFrameSkipLevelLimitsTheLevel) {
  const struct {
    int asked, level;
    float rate;
  } cases[] = {{-1, 0, 1.0f}, {0, 0, 1.0f}, {1, 1, 0.5f}, {2, 2, 0.25f}, {5, 2, 0.25f}};
  for (const auto& c : cases) {
    SetFrameSkipLevel(c.asked);
    EXPECT_EQ(gFrameSkip, c.level);
    EXPECT_EQ(gFrameSkipSetting, c.level);
    EXPECT_EQ(gGameSystem.GetDrawRate(), c.rate);
  }
}

TEST_F(FrameLoopTest, LateFrameSkipsItsDrawingButTheNextIsDrawn) {
  // Pass 2's step takes 60 ms: pass 3 is late and skips its drawing; pass 4
  // then waits nothing for pacing and draws.
  const auto passes = Run(5, [](int i) { return i == 2 ? 60 : 10; });
  EXPECT_EQ(Draws(passes), (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(WaitsMs(passes), (std::vector<int>{0, 23, 7, 0, 0}));
}

TEST_F(FrameLoopTest, SecondLateFrameInARowIsDrawn) {
  // Every step takes 40 ms: every frame is late, yet never two in a row go
  // undrawn, and a late loop never waits.
  const auto passes = Run(9, [](int) { return 40; });
  EXPECT_EQ(Draws(passes),
            (std::vector<bool>{true, false, true, false, true, false, true, false, true}));
  EXPECT_EQ(WaitsMs(passes), std::vector<int>(9, 0));
  for (std::size_t i = 1; i < passes.size(); ++i) {
    EXPECT_TRUE(passes[i].drawn || passes[i - 1].drawn) << i;
  }
}

TEST_F(FrameLoopTest, ExtraWaitCountsThePacingWaitAgainstIt) {
  // An event asks for 100 ms in pass 1's step. Pass 2 is on time: its
  // pacing wait (7 ms) and the rest (93 ms) add up to the 100 ms.
  const auto passes = Run(
      3, [](int) { return 10; },
      [](int i) {
        if (i == 1) gExtraFrameWait = 100;
      });
  EXPECT_EQ(WaitsMs(passes), (std::vector<int>{0, 23, 100}));
  EXPECT_EQ(gExtraFrameWait, 0);
}

// An extra wait asked for in every frame (a slow-motion effect) slows the
// game at every frame rate: the even shares of coarse pacing do not use it up.
TEST_F(FrameLoopTest, AnExtraWaitAskedForEveryFrameSlowsTheGame) {
  for (const int period : {1, 2, 4}) {
    gFramePeriod = period;
    const auto passes = Run(
        150, [](int) { return 1; }, [](int) { gExtraFrameWait += 20; });
    std::int64_t total = 0;
    for (std::size_t i = 30; i < passes.size(); ++i) total += passes[i].waitedMicroseconds + 1000;
    const double perFrame = static_cast<double>(total) / 1000.0 / 120.0;
    EXPECT_GT(perFrame, ThreeFrameBudget(period) / 3.0 + 3.0) << period;
    gExtraFrameWait = 0;
  }
}

TEST_F(FrameLoopTest, ExtraWaitPaysOffALateFrame) {
  // Pass 2's step takes 60 ms (43 ms late, 26 ms beyond the slack of the
  // start), and asks for 100 ms more: 26 ms are paid off, 74 ms waited.
  const auto passes = Run(
      4, [](int i) { return i == 2 ? 60 : 10; },
      [](int i) {
        if (i == 2) gExtraFrameWait = 100;
      });
  EXPECT_EQ(WaitsMs(passes)[3], 74);
  EXPECT_FALSE(passes[3].drawn);
  EXPECT_EQ(gExtraFrameWait, 0);
}

TEST_F(FrameLoopTest, SwitchesToTheFineWaitAtFiftyFourMeasuredFrames) {
  const auto passes = Run(120, [](int) { return 5; });
  std::size_t firstFine = 0;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    if (passes[i].measuredFps >= kFineWaitFps) {
      firstFine = i;
      break;
    }
  }
  ASSERT_GT(firstFine, 0u) << "the measured rate never reached 54";
  // The rate counts whole half-second slots, so the switch comes after
  // about a second of coarse pacing (50 ms per three frames).
  EXPECT_NEAR(passes[firstFine - 1].measuredFps, 30, 1);
  EXPECT_NEAR(passes[firstFine].measuredFps, 60, 1);
  // Fine mode: 16.65 ms and a bit from frame start to frame start (the
  // clock's yield is 100 µs), every frame drawn.
  for (std::size_t i = firstFine + 1; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i].waitedMicroseconds + 5000, 16'700) << i;
    EXPECT_TRUE(passes[i].drawn) << i;
  }
}

TEST_F(FrameLoopTest, FineModeNeverSkipsALateFrame) {
  const auto passes = Run(100, [](int i) { return i == 90 ? 40 : 5; });
  ASSERT_GE(passes[91].measuredFps, kFineWaitFps);
  EXPECT_TRUE(passes[91].drawn);
  EXPECT_EQ(passes[91].waitedMicroseconds, 0);
}

TEST_F(FrameLoopTest, WithoutPacingNoFrameWaitsAndTheDrawingRateStillHolds) {
  setenv("ZARK_NO_PACING", "1", 1);
  InstallRunControl();
  ASSERT_TRUE(PacingOff());
  SetFrameSkipLevel(1);
  // Past the measured rate of the fine wait, and an event's extra wait.
  const auto passes = Run(
      250, [](int) { return 5; },
      [](int i) {
        if (i == 2) gExtraFrameWait = 100;
      });
  unsetenv("ZARK_NO_PACING");
  InstallRunControl();
  EXPECT_FALSE(PacingOff());
  // The run control's stop signals belong to the player, not to the tests.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  EXPECT_GE(passes.back().measuredFps, kFineWaitFps);
  for (std::size_t i = 1; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i].waitedMicroseconds, 0) << i;
    EXPECT_EQ(passes[i].drawn, i % 2 == 1) << i;
  }
  EXPECT_EQ(gExtraFrameWait, 0);
}

TEST_F(FrameLoopTest, ReturnsAfterAStepThatEndsTheGame) {
  int keyCalls = 0;
  GameScene scene;
  gSceneNumber = 1;
  FrameLoopCalls calls = DefaultFrameLoopCalls();
  calls.pollInput = [] {};
  calls.present = [] { return 0; };
  calls.handleFunctionKeys = [&] {
    ++keyCalls;
    return -1;
  };
  calls.stepFrame = [](GameScene&) { gSceneNumber = -1; };
  RunGameFrames(scene, calls);
  EXPECT_EQ(keyCalls, 0);

  gSceneNumber = 1;
  calls.stepFrame = [](GameScene&) { gSceneNumber = 0; };
  RunGameFrames(scene, calls);
  EXPECT_EQ(keyCalls, 1);
}

TEST_F(FrameLoopTest, CancelDuringAReplayReturnsToTheTitle) {
  gReplayPlaying = 1;
  gInput.liveCancel = 1;
  const auto passes = Run(5, [](int) { return 10; });
  // The first pass requests the stop; the second returns before its step.
  EXPECT_EQ(passes.size(), 1u);
  EXPECT_EQ(gSceneNumber, 0);
  EXPECT_EQ(gReplayPlaying, 0);
  EXPECT_EQ(gReplayStopRequested, 0);
}

}  // namespace
