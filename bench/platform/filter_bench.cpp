// The screen filters over a 1280 x 720 frame as games draw it: a map of
// tiles, characters and a picture, so colours repeat as on a real screen
// (argument 0); and over a frame of noise, nearly every pixel its own colour
// (argument 1). The colour filter runs once per drawn frame while it is held.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/images/graph_filters.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// 32 x 32 tiles of a few shaded colours, with a smooth gradient band (a
// picture or a sky) across the middle.
std::vector<std::uint32_t> GameFrame(bool noise) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  if (noise) {
    std::uint32_t seed = 1;
    for (std::uint32_t& pixel : pixels) {
      seed = seed * 1664525u + 1013904223u;
      pixel = 0xFF000000u | seed >> 8;
    }
    return pixels;
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t colour = 0;
      if (y >= 300 && y < 420) {
        colour = static_cast<std::uint32_t>((x * 255 / kWidth) << 16 | ((y - 300) * 2) << 8 | 128);
      } else {
        const int tile = (x / 32 * 7 + y / 32 * 3) % 6;
        const int shade = (x * 13 + y * 7) % 24;
        colour = static_cast<std::uint32_t>((40 * tile + shade) << 16 | (150 - shade) << 8 |
                                            (60 + 20 * tile));
      }
      pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xFF000000u | colour;
    }
  }
  return pixels;
}

void BM_ColourFilterFrame(benchmark::State& state) {
  const std::vector<std::uint32_t> frame = GameFrame(state.range(0) != 0);
  std::vector<std::uint32_t> pixels = frame;
  const PixelSpan span{pixels.data(), kWidth, kHeight, kWidth};
  for (auto _ : state) {
    state.PauseTiming();
    pixels = frame;
    state.ResumeTiming();
    benchmark::DoNotOptimize(AdjustHueSaturationBrightness(span, 0, 35, -60, 0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ColourFilterFrame)->ArgName("noise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
