// The compositor against memcpy of the same bytes, in one run: full-screen
// opaque copies and alpha blits, a tile layer, turned bilinear sprites (and
// pixman's bilinear OVER of the same sprites, the yardstick) and zoomed
// pictures.
// Run on one core: taskset -c 2 ./bench_platform --benchmark_filter=Draw
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/mask_screen.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/mask_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

void SetUpScreen(int width, int height) {
  BackScreen().Resize(width, height);
  SetDrawTarget(kBackScreen);
  SetBlendModeForDrawing(0, 255);
  SetDrawBrightnessRgb(255, 255, 255);
  SetTextureSampling(0);
}

// A graph whose pixels come from `pixel(x, y)`.
template <typename F>
int MakeGraph(int width, int height, F pixel) {
  const int graph = CreateDrawableGraph(width, height, 1);
  PixelSpan span;
  if (!GetGraphPixels(graph, &span)) std::abort();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) span.Row(y)[x] = pixel(x, y);
  }
  return graph;
}

std::uint32_t Colour(int x, int y) {
  return static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
         static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
         static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

void BM_DrawMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Clearing the back screen, as every frame begins.
void BM_DrawEraseScreen(benchmark::State& state) {
  SetUpScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    EraseDrawTarget();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          state.range(1) * 4);
}

// kind 0: opaque image, transparency flag 0; 1: opaque image, flag 1 (found
// opaque at load, so copied); 2: every pixel translucent, flag 1; 3: opaque
// image at alpha parameter 128.
void BM_DrawFullScreen(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int kind = static_cast<int>(state.range(2));
  SetUpScreen(w, h);
  const int graph = MakeGraph(w, h, [&](int x, int y) {
    const std::uint32_t alpha = kind == 2 ? 1 + (x + y) % 254 : 255;
    return alpha << 24 | Colour(x, y);
  });
  if (kind == 3) SetBlendModeForDrawing(1, 128);
  for (auto _ : state) {
    DrawGraphAt(0, 0, graph, kind == 0 ? 0 : 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
  DeleteAllGraphs(0);
}

// One layer of tiles over 1280 x 720 from a 256-wide tileset, drawn as a map
// layer draws it: each cell unscaled with the transparency flag, at the
// window's cell positions shifted by the scroll (`scroll` 1 moves the layer
// by 5 pixels, so the edge cells are clipped and one more row and column
// show). Every third tile is a cut-out: transparent pixels with a
// half-transparent seam towards the opaque ones; the rest are opaque.
void BM_DrawTileLayer(benchmark::State& state) {
  const int tile = static_cast<int>(state.range(0));
  const int shift = state.range(1) != 0 ? 5 : 0;
  SetUpScreen(1280, 720);
  const int columns = 256 / tile;
  const int sheet = MakeGraph(256, 256, [&](int x, int y) {
    const int index = (y / tile) * columns + x / tile;
    const int left = tile / 4 - x % tile;       // > 0 inside the cut-out's left band
    const int below = y % tile - 3 * tile / 4;  // > 0 inside its bottom band
    std::uint32_t alpha = 255;
    if (index % 3 == 0)
      alpha = std::max(left, below) > 0 ? 0 : std::max(left, below) == 0 ? 128 : 255;
    return alpha << 24 | Colour(x, y);
  });
  std::vector<int> tiles;
  for (int i = 0; i < columns * columns; ++i) {
    tiles.push_back(CreateSubGraph((i % columns) * tile, (i / columns) * tile, tile, tile, sheet));
  }
  std::vector<std::pair<int, int>> cells;  // every cell position that reaches the screen
  for (int y = -shift; y < 720; y += tile) {
    for (int x = -shift; x < 1280; x += tile) cells.emplace_back(x, y);
  }
  std::mt19937 random(1);
  std::vector<int> layer;
  for (std::size_t i = 0; i < cells.size(); ++i) layer.push_back(tiles[random() % tiles.size()]);
  for (auto _ : state) {
    for (std::size_t i = 0; i < cells.size(); ++i)
      DrawGraphAt(cells[i].first, cells[i].second, layer[i], 1);
    benchmark::ClobberMemory();
  }
  state.counters["draws"] = static_cast<double>(cells.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1280 * 720 * 4);
  DeleteAllGraphs(0);
}

// The turned sprites' pixels: soft-edged discs of 128 x 128.
std::uint32_t SpritePixel(int x, int y) {
  const double d = std::hypot(x - 63.5, y - 63.5);
  const std::uint32_t alpha = d > 64 ? 0 : d > 56 ? static_cast<std::uint32_t>((64 - d) * 31) : 255;
  return alpha << 24 | Colour(x, y);
}

struct Placement {
  double x, y, scale, angle;
};

// 100 places on 1280 x 720, scales 0.8..1.6, any angle.
std::vector<Placement> SpritePlacements() {
  std::mt19937 random(2);
  std::vector<Placement> placements;
  for (int i = 0; i < 100; ++i) {
    placements.push_back({double(random() % 1280), double(random() % 720),
                          0.8 + (random() % 800) / 1000.0, (random() % 6283) / 1000.0});
  }
  return placements;
}

std::int64_t CoveredPixels(const std::vector<Placement>& placements) {
  std::int64_t pixels = 0;
  for (const Placement& p : placements)
    pixels += static_cast<std::int64_t>(128 * 128 * p.scale * p.scale);
  return pixels;
}

// 100 sprites of 128 x 128 with soft edges, turned and scaled by 0.8..1.6,
// bilinear.
void DrawTurnedSprites(benchmark::State& state) {
  SetUpScreen(1280, 720);
  SetTextureSampling(1);
  const int sprite = MakeGraph(128, 128, SpritePixel);
  const std::vector<Placement> placements = SpritePlacements();
  const std::int64_t pixels = CoveredPixels(placements);
  for (auto _ : state) {
    for (const Placement& p : placements) DrawGraphRotatedF(p.x, p.y, p.scale, p.angle, sprite, 1);
    benchmark::ClobberMemory();
  }
  state.counters["dest_pixels"] = static_cast<double>(pixels);
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  DeleteAllGraphs(0);
}

void BM_DrawTurnedSprites(benchmark::State& state) { DrawTurnedSprites(state); }

// The same in AVX2's forms where the machine has AVX-512 too: the kernels of
// machines without it.
void BM_DrawTurnedSpritesInAvx2Forms(benchmark::State& state) {
  SetAvx512VectorsForTesting(false);
  DrawTurnedSprites(state);
  SetAvx512VectorsForTesting(true);
}

// The same sprites through pixman: premultiplied source, bilinear filter,
// OVER onto an opaque 1280 x 720 screen, each over its turned box.
void BM_PixmanTurnedSprites(benchmark::State& state) {
  std::vector<std::uint32_t> screen(1280 * 720, 0xFF204060u);
  std::vector<std::uint32_t> pixels(128 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const std::uint32_t p = SpritePixel(x, y), a = p >> 24;
      const auto channel = [&](int shift) {
        return ((p >> shift & 0xFF) * a + 127) / 255 << shift;
      };
      pixels[static_cast<std::size_t>(y * 128 + x)] =
          a << 24 | channel(16) | channel(8) | channel(0);
    }
  }
  pixman_image_t* target =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, 1280, 720, screen.data(), 1280 * 4);
  pixman_image_t* sprite =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 128, pixels.data(), 128 * 4);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(sprite, PIXMAN_REPEAT_NONE);
  struct Draw {
    pixman_transform_t inverse;
    int x1, y1, x2, y2;
  };
  std::vector<Draw> draws;
  const std::vector<Placement> placements = SpritePlacements();
  for (const Placement& p : placements) {
    // Source to screen: about the sprite's centre, scaled, turned, moved.
    pixman_f_transform forward, inverse;
    pixman_f_transform_init_translate(&forward, -64, -64);
    pixman_f_transform_scale(&forward, nullptr, p.scale, p.scale);
    pixman_f_transform_rotate(&forward, nullptr, std::cos(p.angle), std::sin(p.angle));
    pixman_f_transform_translate(&forward, nullptr, p.x, p.y);
    if (!pixman_f_transform_invert(&inverse, &forward)) std::abort();
    Draw d{};
    pixman_transform_from_pixman_f_transform(&d.inverse, &inverse);
    const double reach = 64 * p.scale * std::sqrt(2.0) + 1;
    d.x1 = std::max(0, static_cast<int>(std::floor(p.x - reach)));
    d.y1 = std::max(0, static_cast<int>(std::floor(p.y - reach)));
    d.x2 = std::min(1280, static_cast<int>(std::ceil(p.x + reach)));
    d.y2 = std::min(720, static_cast<int>(std::ceil(p.y + reach)));
    draws.push_back(d);
  }
  for (auto _ : state) {
    for (const Draw& d : draws) {
      pixman_image_set_transform(sprite, &d.inverse);
      pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, target, d.x1, d.y1, 0, 0, d.x1,
                               d.y1, d.x2 - d.x1, d.y2 - d.y1);
    }
    benchmark::ClobberMemory();
  }
  const std::int64_t covered = CoveredPixels(placements);
  state.counters["dest_pixels"] = static_cast<double>(covered);
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(covered) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pixman_image_unref(sprite);
  pixman_image_unref(target);
}

// Zoomed pictures (nearest samples) blended onto a 1280 x 64 screen, the
// size of one band of held draws, so the rows stay in the cache and the
// blend's own work is measured. `opacity` 200: a panel with cut-out corners
// at the alpha parameter 200; 255: a spark with a soft edge at full opacity.
// Zoom in percent.
void BM_DrawZoomedPictures(benchmark::State& state) {
  const int opacity = static_cast<int>(state.range(0));
  const int zoom = static_cast<int>(state.range(1));
  SetUpScreen(1280, 64);
  const bool panel = opacity != 255;
  const int graph =
      panel ? MakeGraph(160, 96,
                        [](int x, int y) {
                          const bool corner = x % 32 < 6 && y % 32 < 6;
                          return corner ? 0u : 0xFF000000u | Colour(x, y);
                        })
            : MakeGraph(48, 48, [](int x, int y) {
                const int d = (x - 24) * (x - 24) + (y - 24) * (y - 24);
                if (d > 24 * 24) return 0u;
                return static_cast<std::uint32_t>(255 - d * 255 / (24 * 24)) << 24 | Colour(x, y);
              });
  const int width = (panel ? 160 : 48) * zoom / 100, height = (panel ? 96 : 48) * zoom / 100;
  SetBlendModeForDrawing(1, opacity);
  std::int64_t pixels = 0;
  std::vector<int> lefts;
  for (int x = 3; x + width <= 1280; x += width + 1) {
    lefts.push_back(x);
    pixels += static_cast<std::int64_t>(width) * std::min(height, 64);
  }
  for (auto _ : state) {
    for (const int x : lefts) DrawGraphStretched(x, 0, x + width, height, graph, 1);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  DeleteAllGraphs(0);
}

}  // namespace

// A full-screen curtain picture (see-through dark, zoomed from a small
// image) drawn through the mask with a soft-edged hole round the middle, as
// a spotlight is; beside it the same draw unmasked.
void BM_DrawMaskedCurtain(benchmark::State& state) {
  const bool masked = state.range(0) != 0;
  SetUpScreen(1280, 720);
  const int curtain = MakeGraph(160, 90, [](int, int) { return 0xDC06081Cu; });
  SetMaskScreenSize(1280, 720);
  if (SetUpMaskScreen() != 0) std::abort();
  // White blocks: the hole, its edge fading out to the open curtain.
  const zark::test::TempDir folder;
  const auto file = folder.Path() / "spot.png";
  if (!zark::test::WritePng(file, 256, 256, [](int x, int y) {
        const int d = (x - 128) * (x - 128) + (y - 128) * (y - 128);
        const int v = d < 100 * 100 ? 255 : (d < 128 * 128 ? 255 - (d - 10000) * 255 / 6384 : 0);
        return static_cast<std::uint32_t>(v) * 0x010101u;
      })) {
    std::abort();
  }
  const int spot = LoadMaskFromFile(file.string());
  if (DrawMaskToMaskScreen(512, 232, spot, 0) != 0) std::abort();
  EnableMaskScreen(masked ? 1 : 0);
  SetBlendModeForDrawing(1, 255);
  for (auto _ : state) {
    DrawGraphStretched(0, 0, 1280, 720, curtain, 1);
    benchmark::ClobberMemory();
  }
  EnableMaskScreen(0);
  ReleaseMaskScreen();
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}

BENCHMARK(BM_DrawMemcpy)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawEraseScreen)->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFullScreen)
    ->ArgNames({"w", "h", "kind"})
    ->ArgsProduct({{640}, {480}, {0, 1, 2, 3}})
    ->ArgsProduct({{1280}, {720}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTileLayer)
    ->ArgNames({"tile", "scroll"})
    ->ArgsProduct({{16, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTurnedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTurnedSpritesInAvx2Forms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanTurnedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMaskedCurtain)->ArgName("masked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawZoomedPictures)
    ->ArgNames({"opacity", "zoom"})
    ->ArgsProduct({{200, 255}, {75, 125}})
    ->Unit(benchmark::kMicrosecond);
