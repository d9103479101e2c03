// The frame loop's own cost per frame with an empty game: pacing, the
// window-message checks, the frame count, input and the least frame step.
// A ManualClock moves by one whole frame budget in each step, so pacing
// never sleeps and only the loop's work is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/app_state.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/window/present.h"
#include "presentation/game_system_state.h"
#include "shell/frame_loop.h"
#include "shell/game_scene.h"

namespace {

constexpr int kFramesPerRun = 1000;
// One frame's work at 60 frames per second: never late, never waiting.
constexpr std::int64_t kFrameMicroseconds = 17'000;

void RunFrames(benchmark::State& state, bool present) {
  ManualClock clock;
  SetPlatformClock(&clock);
  ResetFpsCounter();
  gFramePeriod = 1;
  SetFrameSkipLevel(0);
  GameScene scene;
  FrameLoopCalls calls = DefaultFrameLoopCalls();
  if (!present) calls.present = [] { return 0; };
  int frames = 0;
  calls.stepFrame = [&](GameScene& s) {
    StepGameFrame(s);
    clock.Advance(kFrameMicroseconds);
    if (++frames == kFramesPerRun) gSceneNumber = 0;
  };
  for (auto _ : state) {
    frames = 0;
    gSceneNumber = 1;
    RunGameFrames(scene, calls);
  }
  state.counters["frame"] = benchmark::Counter(
      kFramesPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["fine_mode_fps"] = gMeasuredFps;
  SetPlatformClock(nullptr);
}

// The loop alone: no platform, nothing presented.
void BM_FrameLoopWithoutPlatform(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameLoopWithoutPlatform)->Unit(benchmark::kMillisecond);

// Headless over SDL's dummy drivers, each drawn frame presented to the
// 640 × 480 window.
void BM_FrameLoopHeadless(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SetScreenModeSize(640, 480, 32, 60) != 0 || InitializePlatform() != 0) {
    state.SkipWithError("the platform did not start");
    return;
  }
  RunFrames(state, true);
  ShutDownPlatform();
}
BENCHMARK(BM_FrameLoopHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
