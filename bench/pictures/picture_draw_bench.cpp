// Pictures drawn into a 1280 x 720 back screen against a memcpy of that
// screen in the same run: 200 pictures of 256 x 256, each turned, zoomed to
// 25..50 % and drawn at opacity 128 with smooth sampling.
// Run on one core: taskset -c 2 ./bench_pictures
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "common/game_setup.h"
#include "pictures/picture_list.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_ScreenMemcpy(benchmark::State& state) {
  // The size of a 1280 x 720 screen at four bytes a pixel, 3,686,400 bytes, so the copy is the
  // yardstick for one full-screen pass over the picture layer's target.
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    // Without the clobber the copy into `to` is never read and could be dropped, leaving nothing
    // timed.
    benchmark::ClobberMemory();
  }
}

int MakeImage() {
  const int graph = CreateDrawableGraph(256, 256, 1);
  PixelSpan span;
  // Without pixel access there is no image to draw, so the run stops instead of timing an empty
  // picture.
  if (!GetGraphPixels(graph, &span)) std::abort();
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Pixels farther than 128 from the centre (127.5, 127.5) get alpha 0, so the picture is an
      // opaque disc with clear corners; corner (0, 0) lies about 180.3 away and is clear.
      const double d = std::hypot(x - 127.5, y - 127.5);
      const std::uint32_t alpha = d > 128 ? 0 : 255;
      // Alpha sits in the top byte, then x, then y, and x ^ y in the low byte; each coordinate is
      // at most 255, so none spills into the next byte.
      span.Row(y)[x] = alpha << 24 | static_cast<std::uint32_t>(x) << 16 |
                       static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x ^ y);
    }
  }
  return graph;
}

void BM_DrawTurnedPictures(benchmark::State& state) {
  BackScreen().Resize(kWidth, kHeight);
  (void)SetDrawTarget(kBackScreen);
  (void)SetTextureSampling(1);
  gScreenWidth = kWidth;
  gScreenHeight = kHeight;
  gWindowScale = 1;
  gSmoothDrawing = 1;
  const int image = MakeImage();
  // A fixed seed gives every run the same positions, zooms and angles.
  std::mt19937 random(3);
  gPictureList.Reset(false);
  for (int i = 0; i < 200; ++i) {
    Picture p;
    p.number = i;
    p.hidden = 0;
    p.image = image;
    p.cells = {image};
    p.cellWidth = p.cellWidthFrom = p.imageWidth = 256;
    p.cellHeight = p.cellHeightFrom = p.imageHeight = 256;
    p.x = p.xFrom = static_cast<double>(random() % kWidth);
    p.y = p.yFrom = static_cast<double>(random() % kHeight);
    // random() % 26 gives 0..25, so zoom runs from 25 to 50 per cent, the same on both axes.
    p.zoomX = p.zoomXFrom = p.zoomY = p.zoomYFrom = 25.0 + static_cast<double>(random() % 26);
    // Angles run from 1 to 3599, never 0, so every picture is drawn turned.
    p.angle = p.angleFrom = 1 + static_cast<int>(random() % 3599);
    p.anchor = p.anchorFrom = 1;
    p.opacity = p.opacityFrom = 128;
    gPictureList.pictures.push_back(p);
  }
  gPictureList.RebuildKeys();
  for (auto _ : state) {
    DrawPictureLayer(0);
    benchmark::ClobberMemory();
  }
  // The list and graphs are cleared so later benchmarks start without them.
  gPictureList.Reset(false);
  (void)DeleteAllGraphs(0);
}

}  // namespace

BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTurnedPictures)->Unit(benchmark::kMicrosecond);
