// Decoding and converting a 1280 x 720, 30 fps clip made at start (H.264
// where the encoder exists, else MPEG-4) with one decoder thread, against
// real time: at most 30 % of it, 10 ms a frame.
// Run on one core: taskset -c 2 ./bench_platform --benchmark_filter=Movie
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/images/graphs.h"
#include "platform/movies/movies.h"
#include "platform/system/clock.h"
#include "tests/platform/movie_writer.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_MovieDecode720p(benchmark::State& state) {
  zark::test::TempDir dir;
  zark::test::TestMovie clip{1280, 720, 30, {}};
  for (int i = 0; i < 60; ++i) {
    clip.colours.push_back(static_cast<std::uint32_t>(i * 0x040810) & 0xFFFFFF);
  }
  const auto path = dir.Path() / "clip.mp4";
  if (!zark::test::WriteTestMovie(path, clip)) {
    state.SkipWithError("no encoder");
    return;
  }
  ManualClock clock;
  SetPlatformClock(&clock);
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int movie = LoadGraphFromFile(path.string());
    (void)StartMovie(movie);
    state.ResumeTiming();
    for (int i = 0; i < 60; ++i) {
      clock.Advance(33334);
      UpdateMovies();
    }
    frames += 60;
    state.PauseTiming();
    (void)ReleaseLibraryHandle(movie);
    state.ResumeTiming();
  }
  SetPlatformClock(nullptr);
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MovieDecode720p)->Unit(benchmark::kMillisecond);
