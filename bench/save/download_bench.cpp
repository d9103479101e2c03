// A 20 MB download from the local test server while the headless frame loop
// runs at its real pace, against the same loop without a download. Counted:
// frames whose own work (input, frame step with the download poll, present)
// took longer than the 16.6 ms budget, and frames that came later than one
// and a half budgets after the one before.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "common/app_state.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "platform/system/platform.h"
#include "platform/window/present.h"
#include "save/net_download.h"
#include "shell/frame_loop.h"
#include "shell/game_scene.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 240;
constexpr double kBudgetMs = 16.6;

void RunLoop(benchmark::State& state, bool download) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SetScreenModeSize(640, 480, 32, 60) != 0 || InitializePlatform() != 0) {
    state.SkipWithError("the platform did not start");
    return;
  }
  zark::test::TempDir dir;
  zark::test::HttpTestServer server(dir.Text());
  gGameFolder = dir.Text();
  gProxy = "NO";
  gFramePeriod = 1;
  SetFrameSkipLevel(0);
  ResetFpsCounter();
  GameScene scene;
  FrameLoopCalls calls = DefaultFrameLoopCalls();
  const auto step = calls.stepFrame;
  int frames = 0;
  int slowFrames = 0;
  int lateFrames = 0;
  int downloadFrames = 0;
  Clock::time_point previous;
  calls.stepFrame = [&](GameScene& s) {
    const Clock::time_point start = Clock::now();
    if (frames > 0 &&
        std::chrono::duration<double, std::milli>(start - previous).count() > kBudgetMs * 1.5) {
      ++lateFrames;
    }
    previous = start;
    if (download && frames == 10) {
      (void)StartDownload(server.Url("/data/big.bin?size=20000000"), "", false, 0, nullptr, false,
                          "", false);
    }
    if (gNetDownload.Busy != 0) ++downloadFrames;
    step(s);
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() > kBudgetMs) {
      ++slowFrames;
    }
    if (++frames == kFrames) gSceneNumber = 0;
  };
  for (auto _ : state) {
    frames = slowFrames = lateFrames = downloadFrames = 0;
    gSceneNumber = 1;
    RunGameFrames(scene, calls);
  }
  AbortDownload();
  state.counters["slow_frames"] = slowFrames;
  state.counters["late_frames"] = lateFrames;
  state.counters["download_frames"] = downloadFrames;
  ShutDownPlatform();
}

void BM_FrameLoopWithoutDownload(benchmark::State& state) { RunLoop(state, false); }
BENCHMARK(BM_FrameLoopWithoutDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FrameLoopWithDownload(benchmark::State& state) { RunLoop(state, true); }
BENCHMARK(BM_FrameLoopWithDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
