// Every fast path against the plain per-pixel path, pixel for pixel: the same
// draw is made twice over the same background, once each way.
#include <functional>
#include <numbers>
#include <random>

#include "platform/compositor_vector.h"
#include "platform/draw_coverage.h"
#include "platform/draw_graph.h"
#include "platform/shapes.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

constexpr int kSize = 32;

Pixels RandomPixels(std::mt19937& random, int count, int alphaKind) {
  Pixels p(count);
  for (std::uint32_t& v : p) {
    v = random() & 0x00FFFFFFu;
    std::uint32_t a = 255;
    if (alphaKind == 1) a = (random() % 3 == 0) ? 0 : 255;  // cut-out sprites
    if (alphaKind == 2) a = random() & 0xFF;
    v |= a << 24;
  }
  return p;
}

struct NamedDraw {
  const char* name;
  std::function<void(int graph)> draw;
};

using FastPaths = DrawTest;

TEST_F(FastPaths, ImageDrawsMatchThePlainPath) {
  std::mt19937 random(12345);
  SetUpBackScreen(kSize, kSize);
  const Pixels background = RandomPixels(random, kSize * kSize, 0);
  const NamedDraw draws[] = {
      {"at", [](int g) { DrawGraphAt(3, -2, g, 1); }},
      {"at opaque", [](int g) { DrawGraphAt(5, 4, g, 0); }},
      {"part", [](int g) { DrawGraphPart(-3, 7, 2, 1, 9, 6, g, 1); }},
      {"stretched", [](int g) { DrawGraphStretched(1, 2, 30, 27, g, 1); }},
      {"mirrored", [](int g) { DrawGraphStretched(30, 27, 1, 2, g, 1); }},
      {"stretched real", [](int g) { DrawGraphStretchedF(0.3, 1.7, 22.9, 31.1, g, 1); }},
      {"turned", [](int g) { DrawGraphRotatedF(16, 15, 1.7, 0.6, g, 1); }},
      {"scaled turn", [](int g) { DrawGraphRotatedScaledXYF(9, 20, 3, 4, 2.5, -1.5, 2.0, g, 1); }},
      {"quad", [](int g) { DrawGraphOnQuad(2, 3, 29, 1, 25, 30, 4, 22, g, 1); }},
      {"tiled", [](int g) { DrawGraphTiled(1, 1, 31, 29, 3, -2, g, 0.0, 1); }},
      {"tiled turned", [](int g) { DrawGraphTiled(1, 1, 31, 29, 0, 0, g, 0.3, 0); }},
  };
  for (int alphaKind : {0, 1, 2}) {
    const int graph = MakeGraph(12, 10, RandomPixels(random, 120, alphaKind));
    const int cell = CreateSubGraph(2, 3, 7, 6, graph);
    for (const NamedDraw& d : draws) {
      for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
        for (int param : {255, 128, 0}) {
          for (bool tinted : {false, true}) {
            for (int sampling : {0, 1}) {
              for (int g : {graph, cell}) {
                // Wide vectors, narrow vectors, plain.
                Pixels results[3];
                for (int way : {0, 1, 2}) {
                  PixelSpan screen;
                  ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
                  std::copy(background.begin(), background.end(), screen.pixels);
                  SetWideVectorsForTesting(way == 0);
                  SetPlainDrawPathsForTesting(way == 2);
                  SetBlendModeForDrawing(mode, param);
                  SetDrawBrightnessRgb(255, tinted ? 90 : 255, tinted ? 200 : 255);
                  SetTextureSampling(sampling);
                  d.draw(g);
                  results[way] = ReadPixels(kBackScreen);
                }
                ASSERT_EQ(results[1], results[2])
                    << d.name << " narrow, alpha kind " << alphaKind << " mode " << mode
                    << " param " << param << " tinted " << tinted << " sampling " << sampling;
                ASSERT_EQ(results[0], results[2])
                    << d.name << " alpha kind " << alphaKind << " mode " << mode << " param "
                    << param << " tinted " << tinted << " sampling " << sampling;
              }
            }
          }
        }
      }
    }
  }
}

TEST_F(FastPaths, ShapeAndTextRowsMatchThePlainPath) {
  std::mt19937 random(777);
  SetUpBackScreen(kSize, kSize);
  const Pixels background = RandomPixels(random, kSize * kSize, 0);
  std::vector<std::uint8_t> coverage(10 * 7);
  for (std::uint8_t& c : coverage) c = static_cast<std::uint8_t>(random());
  const std::function<void()> draws[] = {
      [] { DrawRectangleShape(2, 3, 29, 30, 0x00C08040u, 1); },
      [] { DrawRectangleShape(2, 3, 29, 30, 0x00C08040u, 0); },
      [] { DrawLineSegment(0, 31, 31, 2, 0x0010F0A0u, 4); },
      [] { DrawEllipse(15, 16, 11, 7, 0x00FFFFFFu, 1); },
      [] { DrawTriangleShape(1, 1, 30, 9, 12, 28, 0x00804020u, 1); },
      [&] { BlendCoverageIntoDrawTarget(5, 9, coverage.data(), 10, 7, 10, 0x00E0D0C0u); },
  };
  for (std::size_t i = 0; i < std::size(draws); ++i) {
    for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
      for (int param : {255, 128, 0}) {
        for (bool tinted : {false, true}) {
          Pixels results[3];
          for (int way : {0, 1, 2}) {
            PixelSpan screen;
            ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
            std::copy(background.begin(), background.end(), screen.pixels);
            SetWideVectorsForTesting(way == 0);
            SetPlainDrawPathsForTesting(way == 2);
            SetBlendModeForDrawing(mode, param);
            SetDrawBrightnessRgb(tinted ? 30 : 255, 255, tinted ? 140 : 255);
            draws[i]();
            results[way] = ReadPixels(kBackScreen);
          }
          ASSERT_EQ(results[1], results[2]) << "narrow, draw " << i << " mode " << mode;
          ASSERT_EQ(results[0], results[2])
              << "draw " << i << " mode " << mode << " param " << param << " tinted " << tinted;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zark::test
