// The real player, headless, in a copy of the demo game the build writes
// (build the demo-game target first) and in the busy game of busy_game.h:
//
// - frames per second with pacing off (ZARK_NO_PACING=1): two runs of 1 and
//   1 + kMeasuredFrames game frames, the difference timed, so start-up and
//   shutdown fall out and each frame is a whole pass of the frame loop
//   (input, update, draw, presenting);
// - start-up to the first game frame: from starting the process until the
//   state of game frame 1 is written (ZARK_STATE_FRAMES=1, after that
//   frame's update; its draw follows at once), with the loading screen's
//   fade waits (a normal start) and without them (ZARK_NO_PACING=1).
//
// Run on one core: taskset -c 2 ./bench_shell --benchmark_filter=Demo
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shell/busy_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

constexpr int kMeasuredFrames = 1000;

// A copy of the built demo's data; false when the build has not written it.
bool CopyDemo(const TempDir& game) {
  const std::filesystem::path from = std::filesystem::path(ZARK_BINARY_DIR) / "demo-game" / "Data";
  if (!std::filesystem::exists(from)) return false;
  std::filesystem::copy(from, game.Path() / "Data", std::filesystem::copy_options::recursive);
  return true;
}

const TempDir* Demo() {
  static const TempDir game;
  static const bool copied = CopyDemo(game);
  return copied ? &game : nullptr;
}

const TempDir* BusyGame() {
  static const TempDir game;
  static const bool written = (zark::bench::WriteBusyGame(game), true);
  (void)written;
  return &game;
}

// Argument 0: the demo; 1: the busy game.
const TempDir* GameOf(const benchmark::State& state) {
  return state.range(0) == 0 ? Demo() : BusyGame();
}

// false unless the run ended cleanly after all its frames (a game that ends
// by itself earlier would count frames it never made).
bool RunFrames(const TempDir& game, int frames, double& seconds) {
  const TempDir states;
  const std::string last = std::to_string(frames);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + last, "ZARK_STATE_FRAMES=" + last,
       "ZARK_STATE_DIR=" + states.Text()});
  seconds = run.seconds;
  return run.exitCode == 0 && std::filesystem::exists(states.Path() / ("state-" + last + ".json"));
}

void BM_DemoFramesWithoutPacing(benchmark::State& state) {
  const TempDir* game = GameOf(state);
  if (game == nullptr) {
    state.SkipWithError("no demo game: build the demo-game target");
    return;
  }
  double frameSeconds = 0;
  for (auto _ : state) {
    double one = 0;
    double many = 0;
    if (!RunFrames(*game, 1, one) || !RunFrames(*game, 1 + kMeasuredFrames, many)) {
      state.SkipWithError("the player did not run all its frames");
      return;
    }
    state.SetIterationTime(many - one);
    frameSeconds += (many - one) / kMeasuredFrames;
  }
  const double perFrame = frameSeconds / static_cast<double>(state.iterations());
  state.counters["fps"] = 1.0 / perFrame;
  state.counters["frame_ms"] = perFrame * 1000.0;
}
BENCHMARK(BM_DemoFramesWithoutPacing)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Seconds from the start of the process to its state file of frame 1, or -1.
double StartupSeconds(const TempDir& game, bool pacing) {
  const TempDir states;
  std::vector<std::string> env = {"ZARK_EXIT_AFTER_FRAMES=1", "ZARK_STATE_FRAMES=1",
                                  "ZARK_STATE_DIR=" + states.Text()};
  env.emplace_back(pacing ? "ZARK_NO_PACING=0" : "ZARK_NO_PACING=1");
  const auto start = std::filesystem::file_time_type::clock::now();
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(game.Path(), {}, env);
  std::error_code error;
  const auto written = std::filesystem::last_write_time(states.Path() / "state-1.json", error);
  if (run.exitCode != 0 || error) return -1;
  return std::chrono::duration<double>(written - start).count();
}

// Arguments: the game (0 the demo, 1 the busy game), pacing (1 a normal start).
void BM_DemoStartupToFirstFrame(benchmark::State& state) {
  const TempDir* game = GameOf(state);
  if (game == nullptr) {
    state.SkipWithError("no demo game: build the demo-game target");
    return;
  }
  for (auto _ : state) {
    const double seconds = StartupSeconds(*game, state.range(1) == 1);
    if (seconds < 0) {
      state.SkipWithError("the player did not end cleanly");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_DemoStartupToFirstFrame)
    ->ArgNames({"busy", "pacing"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
