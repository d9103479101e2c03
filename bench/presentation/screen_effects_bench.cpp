// The screen tone's additive box and a flash over a 1280 x 720 back screen,
// against a memcpy of the same screen in the same run.
// Run on one core: taskset -c 2 ./bench_presentation
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/game_setup.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "presentation/game_system_state.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_ScreenMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ScreenMemcpy);

// One frame's tone passes (darkening, additive box, reset) and a flash;
// argument 0 both, 1 the tone only, 2 the flash only.
void BM_ToneBoxAndFlash(benchmark::State& state) {
  gScreenWidth = kWidth;
  gScreenHeight = kHeight;
  BackScreen().Resize(kWidth, kHeight);
  (void)SetDrawTarget(kBackScreen);
  (void)EraseWholeDrawTarget();
  GameSystemState system;
  system.Tone.Current = {100, -50, 30};
  system.Flash.Colour = {255, 300, 355};
  system.Flash.Remaining = 10;
  system.Flash.Total = 11;
  const int part = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (part != 2) {
      system.ApplyScreenTone(0, 0, nullptr);
      system.ApplyScreenTone(1, 0, nullptr);
      system.ApplyScreenTone(0, 1, nullptr);
    }
    if (part != 1) system.DrawScreenFlash();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight * 4));
  BackScreen().Release();
}
BENCHMARK(BM_ToneBoxAndFlash)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
