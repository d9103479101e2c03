// Turned, smooth-sampled sprites (the pictures' usual draw): the fused
// sample-and-blend rows against the plain per-pixel path. Sprites with a
// solid middle, a soft rim and clear corners exercise every kind of run.
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/draw_graph.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

using TurnedSprites = DrawTest;

// Builds a square sprite of random colours. Alpha is 0 beyond the radius, ramps as (radius - d) *
// 42 over the last six pixels inside it, and is 255 further in; for side 64 the centre is 31.5 and
// the corners are clear.
Pixels RoundSprite(int side, std::mt19937& random) {
  Pixels p(static_cast<std::size_t>(side) * side);
  const double centre = (side - 1) / 2.0, radius = side / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x - centre, y - centre);
      const std::uint32_t alpha = d > radius         ? 0
                                  : d > radius - 6.0 ? static_cast<std::uint32_t>((radius - d) * 42)
                                                     : 255;
      p[static_cast<std::size_t>(y) * side + x] = alpha << 24 | (random() & 0x00FFFFFFu);
    }
  }
  return p;
}

// The largest difference of one channel between two screens.
int LargestDifference(const Pixels& a, const Pixels& b) {
  // Compares all four channels, alpha included; b must be at least as long as a.
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16, 24}) {
      const int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                             static_cast<int>((b[i] >> shift) & 0xFF));
      largest = std::max(largest, d);
    }
  }
  return largest;
}

TEST_F(TurnedSprites, FusedRowsMatchThePlainPath) {
  std::mt19937 random(99);
  SetUpBackScreen(160, 120);
  Pixels background(160 * 120);
  for (std::uint32_t& v : background) v = 0xFF000000u | (random() & 0x00FFFFFFu);
  const int sprite = MakeGraph(64, 64, RoundSprite(64, random));
  // The cell is drawn as well as the whole sprite, so sampling also runs on a graph taken from
  // part of another.
  const int cell = CreateSubGraph(3, 5, 50, 40, sprite);
  struct Case {
    int mode, param;
    bool tinted;
  };
  const Case cases[] = {{0, 255, false}, {0, 255, true},  {1, 255, false},
                        {1, 100, false}, {1, 100, true},  {2, 255, false},
                        {2, 60, true},   {3, 200, false}, {10, 255, false}};
  for (const Case& c : cases) {
    for (int trans : {1, 0}) {
      for (const double scale : {0.45, 0.8, 1.3, 1.6}) {
        for (const double angle : {0.0, 0.5, 1.5708, 2.4, -0.9}) {
          for (int g : {sprite, cell}) {
            Pixels results[2];
            // Pass 0 takes the fused rows and pass 1 the plain path. Each pass starts from the
            // same background, so any difference comes from the path.
            for (int plain : {0, 1}) {
              PixelSpan screen;
              ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
              std::copy(background.begin(), background.end(), screen.pixels);
              SetPlainDrawPathsForTesting(plain == 1);
              SetBlendModeForDrawing(c.mode, c.param);
              // Tinting lowers green and blue, so the brightness step is compared on both paths
              // too.
              SetDrawBrightnessRgb(255, c.tinted ? 120 : 255, c.tinted ? 210 : 255);
              SetTextureSampling(1);
              DrawGraphRotatedF(81.3, 58.6, scale, angle, g, trans);
              DrawGraphRotatedF(-5.5, 110.2, scale, angle, g, trans);  // cut by the edges
              results[plain] = ReadPixels(kBackScreen);
            }
            // Puts the fused path back so later draws are not left on the plain one.
            SetPlainDrawPathsForTesting(false);
            // One step in a channel is allowed for rounding between the two paths.
            EXPECT_LE(LargestDifference(results[0], results[1]), 1)
                << "mode " << c.mode << " param " << c.param << " tinted " << c.tinted << " trans "
                << trans << " scale " << scale << " angle " << angle;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zark::test
