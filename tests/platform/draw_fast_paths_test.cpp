// Every fast path against the plain per-pixel path, pixel for pixel: the same
// draw is made twice over the same background, once each way.
#include <array>
#include <functional>
#include <numbers>
#include <random>

#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/draw_coverage.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/shapes.h"
#include "platform/images/mask_images.h"
#include "tests/platform/draw_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test {
namespace {

constexpr int kSize = 32;

Pixels RandomPixels(std::mt19937& random, int count, int alphaKind) {
  Pixels p(count);
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::uint32_t& v = p[i];
    v = random() & 0x00FFFFFFu;
    std::uint32_t a = 255;
    if (alphaKind == 1) a = (random() % 3 == 0) ? 0 : 255;  // cut-out sprites
    if (alphaKind == 2) a = random() & 0xFF;
    // Runs of wholly clear and wholly solid pixels, as sprites and tiles
    // have: whole vectors of either kind.
    if (alphaKind == 3) a = (i / 16) % 3 == 0 ? 0 : 255;
    v |= a << 24;
  }
  return p;
}

struct NamedDraw {
  const char* name;
  std::function<void(int graph)> draw;
};

using FastPaths = DrawTest;

// The back screen after `draw` over `background`, made four ways: wide
// vectors, narrow vectors, the plain path, and wide vectors in AVX2's forms
// alone (the same as the first where the machine has no AVX-512).
std::array<Pixels, 4> DrawEveryWay(const Pixels& background, const std::function<void()>& draw) {
  std::array<Pixels, 4> results;
  for (int way : {0, 1, 2, 3}) {
    PixelSpan screen;
    if (!GetGraphPixels(kBackScreen, &screen)) {
      ADD_FAILURE() << "no back screen";
      return results;
    }
    std::copy(background.begin(), background.end(), screen.pixels);
    SetWideVectorsForTesting(way == 0 || way == 3);
    SetAvx512VectorsForTesting(way != 3);
    SetPlainDrawPathsForTesting(way == 2);
    draw();
    results[way] = ReadPixels(kBackScreen);
  }
  SetAvx512VectorsForTesting(true);
  return results;
}

// Whether every fast way of DrawEveryWay left the plain path's pixels; a
// failure names the first way that did not and its first differing pixel.
::testing::AssertionResult EveryWayMatchesThePlainPath(const std::array<Pixels, 4>& results) {
  const char* const ways[] = {"wide vectors", "narrow vectors", "", "wide vectors in AVX2's forms"};
  const Pixels& plain = results[2];
  for (int way : {0, 1, 3}) {
    const Pixels& fast = results[static_cast<std::size_t>(way)];
    if (fast == plain) continue;
    std::size_t at = 0;
    while (at < fast.size() && at < plain.size() && fast[at] == plain[at]) ++at;
    return ::testing::AssertionFailure()
           << ways[way] << " differ from the plain path at pixel " << at;
  }
  return ::testing::AssertionSuccess();
}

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
  for (int alphaKind : {0, 1, 2, 3}) {
    const int graph = MakeGraph(12, 10, RandomPixels(random, 120, alphaKind));
    const int cell = CreateSubGraph(2, 3, 7, 6, graph);
    for (const NamedDraw& d : draws) {
      for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
        for (int param : {255, 128, 0}) {
          for (bool tinted : {false, true}) {
            for (int sampling : {0, 1}) {
              for (int g : {graph, cell}) {
                const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
                  SetBlendModeForDrawing(mode, param);
                  SetDrawBrightnessRgb(255, tinted ? 90 : 255, tinted ? 200 : 255);
                  SetTextureSampling(sampling);
                  d.draw(g);
                });
                ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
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

// Drawing through a mask of long open and shut runs with soft edges between
// (the runs take the unmasked paths or are passed over) ends as the plain
// path, which blends every pixel with its coverage.
TEST_F(FastPaths, MaskedDrawsMatchThePlainPath) {
  std::mt19937 random(777);
  SetUpBackScreen(kSize, kSize);
  const Pixels background = RandomPixels(random, kSize * kSize, 0);
  // Rows alternate: open, a shut band, soft edges, random values.
  TempDir dir;
  const auto file = dir.Path() / "mask.png";
  ASSERT_TRUE(WritePng(file, kSize, kSize, [&random](int x, int y) {
    std::uint32_t v = 0;
    if (y % 4 == 1) v = x >= 9 && x < 21 ? 255 : 0;
    if (y % 4 == 2) v = x < 10 ? 0 : (x < 14 ? 60 * (x - 9) : 255);
    if (y % 4 == 3) v = random() % 4 == 0 ? random() & 0xFF : (random() % 2) * 255;
    return v * 0x010101u;
  }));
  const int mask = LoadMaskFromFile(file.string());
  ASSERT_NE(mask, -1);
  ASSERT_EQ(SetUpMaskScreenSized(kSize, kSize), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(0, 0, mask, 0), 0);
  EnableMaskScreen(1);
  const NamedDraw draws[] = {
      {"at", [](int g) { DrawGraphAt(-3, 1, g, 1); }},
      {"stretched", [](int g) { DrawGraphStretched(1, 2, 31, 30, g, 1); }},
      {"turned", [](int g) { DrawGraphRotatedF(16, 15, 2.5, 0.6, g, 1); }},
  };
  for (int alphaKind : {0, 2}) {
    const int graph = MakeGraph(36, 10, RandomPixels(random, 360, alphaKind));
    for (const NamedDraw& d : draws) {
      for (int mode : {0, 1, 2, 4}) {
        for (int sampling : {0, 1}) {
          const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
            SetBlendModeForDrawing(mode, 200);
            SetTextureSampling(sampling);
            d.draw(graph);
          });
          ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
              << d.name << " alpha kind " << alphaKind << " mode " << mode << " sampling "
              << sampling;
          // The mask did its work: the shut band of row 1 kept the background.
          EXPECT_EQ(results[2][kSize + 12], background[kSize + 12]) << d.name;
        }
      }
    }
  }
  EnableMaskScreen(0);
  ReleaseMaskScreen();
  DeleteAllMasks();
}

// A constant opacity over opaque pixels blends whole bytes at once: every
// source byte over every destination byte, at every opacity, plain and
// tinted, gives the plain path's pixels.
TEST_F(FastPaths, ConstantOpacityMatchesThePlainPathForEveryByteAndOpacity) {
  // Source bytes along a row, destination bytes down a column, each channel
  // a third of them: every pair of the two in some channel.
  constexpr int kWidth = 256, kHeight = 86;
  SetUpBackScreen(kWidth, kHeight);
  Pixels background(kWidth * kHeight), image(kWidth * kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      background[y * kWidth + x] = kBlack | y << 16 | (y + 85) << 8 | (y + 170);
      image[y * kWidth + x] = kBlack | x * 0x010101u;
    }
  }
  const int graph = MakeGraph(kWidth, kHeight, image);
  for (int param = 0; param < 256; ++param) {
    for (bool tinted : {false, true}) {
      if (tinted && param % 17 != 3) continue;
      const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
        SetBlendModeForDrawing(1, param);
        SetDrawBrightnessRgb(tinted ? 200 : 255, 255, tinted ? 31 : 255);
        DrawGraphAt(0, 0, graph, 1);
      });
      ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
          << "opacity " << param << " tinted " << tinted;
    }
  }
}

// Rows whose every tap lies inside a large image take the gathered sampler;
// shrunk, enlarged and turned every way, a cell included, they match the
// plain path exactly.
TEST_F(FastPaths, TurnedDrawsOfLargeImagesMatchThePlainPath) {
  std::mt19937 random(777);
  SetUpBackScreen(96, 96);
  const Pixels background = RandomPixels(random, 96 * 96, 0);
  const int graph = MakeGraph(80, 70, RandomPixels(random, 80 * 70, 1));
  const int cell = CreateSubGraph(5, 7, 60, 50, graph);
  for (const double scale : {0.37, 0.8, 1.0, 1.6}) {
    for (const double angle : {0.0, 0.3, 1.9, 3.1416, -2.2}) {
      for (int g : {graph, cell}) {
        const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
          SetBlendModeForDrawing(1, 128);
          SetTextureSampling(1);
          DrawGraphRotatedF(48.3, 47.6, scale, angle, g, 1);
        });
        ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
            << "scale " << scale << " angle " << angle;
      }
    }
  }
}

// A source whose rows lie 2^15 pixels apart (the widest a graph may be): a
// tap's offset takes a 32-bit multiply, not the pair of 16-bit ones shorter
// rows take. A cell of it and the whole image shrunk to the screen, turned,
// the taps inside and clamped.
TEST_F(FastPaths, TurnedDrawsOfVeryWideImagesMatchThePlainPath) {
  std::mt19937 random(4321);
  SetUpBackScreen(96, 64);
  const Pixels background = RandomPixels(random, 96 * 64, 0);
  constexpr int kWide = 32768;
  const int graph = MakeGraph(kWide, 40, RandomPixels(random, kWide * 40, 2));
  const int cell = CreateSubGraph(kWide - 80, 1, 70, 38, graph);
  ASSERT_GE(cell, 0);
  struct Turn {
    int graph;
    double scale, angle;
  };
  const Turn turns[] = {
      {cell, 1.0, 0.3}, {cell, 1.4, -2.0}, {graph, 0.0027, 0.1}, {graph, 0.0025, 3.0}};
  for (const Turn& t : turns) {
    for (int transparent : {1, 0}) {
      const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
        SetBlendModeForDrawing(1, 255);
        SetTextureSampling(1);
        DrawGraphRotatedF(48.3, 31.6, t.scale, t.angle, t.graph, transparent);
      });
      ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
          << (t.graph == graph ? "whole" : "cell") << " scale " << t.scale << " angle " << t.angle
          << " transparency flag " << transparent;
    }
  }
}

// Bilinear rows blended as they are sampled, the taps clamped within the
// vectors: sources down to one pixel wide or high, shrunk so far that
// neighbouring samples lie pages apart, enlarged, turned every way, clipped
// at each edge of the screen, under every blend kind the kernels take and
// one they do not, every alpha kind, tinted or not.
TEST_F(FastPaths, TurnedBilinearRowsMatchThePlainPath) {
  std::mt19937 random(8642);
  SetUpBackScreen(72, 64);
  const Pixels background = RandomPixels(random, 72 * 64, 0);
  struct Source {
    int width, height;
  };
  const Source sources[] = {{1, 1}, {1, 40}, {40, 1}, {2, 2}, {3, 50}, {57, 46}};
  struct Turn {
    double x, y, scale, angle;
  };
  const Turn turns[] = {{36, 32, 1.0, 0.0},     {36.3, 31.6, 0.8, 0.3}, {35.5, 32.5, 1.6, 1.9},
                        {36, 32, 0.37, 3.1416}, {3, 32, 1.3, -2.2},     {69, 32, 1.1, 0.9},
                        {36, 2, 1.2, 1.2},      {36, 62, 0.9, -0.7},    {36, 32, 0.004, 0.5},
                        {36, 32, 23.0, 0.05},   {-20, -15, 2.0, 0.8},   {36, 32, 1.0, 1.5708}};
  struct Blend {
    int mode, param;
    bool tinted;
  };
  const Blend blends[] = {{0, 255, false}, {0, 255, true},  {1, 255, false},
                          {1, 128, true},  {2, 200, false}, {3, 90, true}};
  for (int alphaKind : {0, 1, 2, 3}) {
    for (const Source& source : sources) {
      const int graph = MakeGraph(source.width, source.height,
                                  RandomPixels(random, source.width * source.height, alphaKind));
      for (const Turn& t : turns) {
        for (const Blend& b : blends) {
          const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
            SetBlendModeForDrawing(b.mode, b.param);
            SetDrawBrightnessRgb(255, b.tinted ? 90 : 255, b.tinted ? 200 : 255);
            SetTextureSampling(1);
            DrawGraphRotatedF(t.x, t.y, t.scale, t.angle, graph, 1);
          });
          ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
              << source.width << " x " << source.height << " at " << t.x << ", " << t.y << " scale "
              << t.scale << " angle " << t.angle << " alpha kind " << alphaKind << " mode "
              << b.mode << " param " << b.param << " tinted " << b.tinted;
        }
      }
    }
  }
}

// Long turned rows: the middle of each row, whose taps all lie inside the
// source, is sampled without clamps, the ends with them. Its start and end
// fall at every offset within a vector step as the angle, zoom and position
// change; a cell (rows a stride apart wider than the cell) too; the
// transparency flag on and off, under every blend the kernels take.
TEST_F(FastPaths, InnerSpansOfTurnedBilinearRowsMatchThePlainPath) {
  std::mt19937 random(97531);
  SetUpBackScreen(160, 120);
  const Pixels background = RandomPixels(random, 160 * 120, 0);
  const int graph = MakeGraph(130, 90, RandomPixels(random, 130 * 90, 3));
  const int cell = CreateSubGraph(9, 4, 100, 70, graph);
  struct Turn {
    double x, y, scale, angle;
  };
  const Turn turns[] = {{80, 60, 1.0, 0.0},    {80.4, 59.7, 1.0, 1.5708}, {79.5, 60.5, 1.0, 3.1416},
                        {80, 60, 0.6, 0.37},   {81.2, 58.9, 1.7, -0.9},   {80, 60, 1.13, 2.6},
                        {5, 60, 1.2, 0.2},     {155, 60, 0.9, -2.9},      {80, 3, 1.4, 4.0},
                        {80, 117, 0.75, -1.3}, {-30, -20, 2.2, 0.6},      {80, 60, 0.45, 5.5}};
  struct Blend {
    int mode, param;
    bool tinted;
  };
  const Blend blends[] = {{0, 255, false}, {0, 255, true},  {1, 255, false},
                          {1, 128, true},  {2, 255, false}, {2, 200, true}};
  for (int g : {graph, cell}) {
    for (const Turn& t : turns) {
      for (const Blend& b : blends) {
        for (int transparent : {1, 0}) {
          const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
            SetBlendModeForDrawing(b.mode, b.param);
            SetDrawBrightnessRgb(255, b.tinted ? 90 : 255, b.tinted ? 200 : 255);
            SetTextureSampling(1);
            DrawGraphRotatedF(t.x, t.y, t.scale, t.angle, g, transparent);
          });
          ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
              << (g == graph ? "whole" : "cell") << " at " << t.x << ", " << t.y << " scale "
              << t.scale << " angle " << t.angle << " mode " << b.mode << " param " << b.param
              << " tinted " << b.tinted << " transparency flag " << transparent;
        }
      }
    }
  }
}

// Zoomed rows sampled nearest (a picture's rows) are blended as they are
// sampled: shrunk, enlarged, mirrored, at whole and odd positions, clipped at
// every edge, every alpha kind and blend mode, they match the plain path.
TEST_F(FastPaths, ZoomedNearestDrawsOfLargeImagesMatchThePlainPath) {
  std::mt19937 random(2468);
  SetUpBackScreen(96, 96);
  const Pixels background = RandomPixels(random, 96 * 96, 0);
  struct Zoom {
    double x, y, scaleX, scaleY;
  };
  const Zoom zooms[] = {{48, 48, 0.37, 0.5},
                        {48.3, 47.6, 0.8, 1.0},
                        {40, 50, 1.0, 1.0},
                        {40.5, 50, 1.0, 1.3},
                        {30.7, 20.2, 1.3, 0.9},
                        {48, 48, 2.0, 2.0},
                        {10, 80, 3.7, 1.1},
                        {90, 5, 1.6, 1.6},
                        {48, 48, -1.6, 1.2},
                        {48, 48, -0.6, 0.7},
                        {-20, 48, 1.9, 1.0},
                        // Shrunk to between half and whole: samples gathered
                        // from two loads, every lane's offset reached.
                        {47.1, 48, 0.51, 1.0},
                        {46.7, 48, 0.62, 1.0},
                        {45.2, 48, 0.75, 1.0},
                        {44.9, 48, 0.9, 1.0},
                        {43.3, 48, 0.97, 1.0}};
  for (int alphaKind : {0, 1, 2, 3}) {
    const int graph = MakeGraph(80, 70, RandomPixels(random, 80 * 70, alphaKind));
    const int cell = CreateSubGraph(5, 7, 61, 50, graph);
    for (const Zoom& z : zooms) {
      for (int g : {graph, cell}) {
        for (int mode : {0, 1, 2, 3}) {
          for (int param : {255, 128}) {
            for (bool tinted : {false, true}) {
              const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
                SetBlendModeForDrawing(mode, param);
                SetDrawBrightnessRgb(255, tinted ? 90 : 255, tinted ? 200 : 255);
                SetTextureSampling(0);
                DrawGraphRotatedScaledXYF(z.x, z.y, 30, 25, z.scaleX, z.scaleY, 0.0, g, 1);
              });
              ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
                  << "zoom " << z.scaleX << " x " << z.scaleY << " alpha kind " << alphaKind
                  << " mode " << mode << " param " << param << " tinted " << tinted;
            }
          }
        }
      }
    }
  }
}

// Shrunk so far that neighbouring samples lie 4096 pixels or more apart
// (too far for a gather's 32-bit offsets), the samples are read one by one:
// a row of the widest graph drawn 8 pixels wide (one whole group) and 5 wide.
TEST_F(FastPaths, NearestSamplesFarApartMatchThePlainPath) {
  std::mt19937 random(97531);
  SetUpBackScreen(32, 8);
  const Pixels background = RandomPixels(random, 32 * 8, 0);
  constexpr int kWidest = 32768;
  for (int alphaKind : {0, 2}) {
    const int graph = MakeGraph(kWidest, 2, RandomPixels(random, kWidest * 2, alphaKind));
    ASSERT_GE(graph, 0);
    for (int width : {8, 5}) {
      for (int mode : {0, 1}) {
        const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
          SetBlendModeForDrawing(mode, 200);
          SetDrawBrightnessRgb(255, 255, 255);
          SetTextureSampling(0);
          DrawGraphStretched(3, 2, 3 + width, 6, graph, 1);
        });
        ASSERT_NE(results[2], background);
        ASSERT_TRUE(EveryWayMatchesThePlainPath(results)) << "width " << width << " mode " << mode;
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
          const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
            SetBlendModeForDrawing(mode, param);
            SetDrawBrightnessRgb(tinted ? 30 : 255, 255, tinted ? 140 : 255);
            draws[i]();
          });
          ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
              << "draw " << i << " mode " << mode << " param " << param << " tinted " << tinted;
        }
      }
    }
  }
}

// The unscaled draws (at, part, tiled) over a table of odd and even widths
// (shorter and longer than a vector, with and without a tail), every alpha
// kind, and positions that clip each edge of the screen or miss it.
TEST_F(FastPaths, UnscaledDrawsMatchThePlainPathAtEdgesAndOddWidths) {
  std::mt19937 random(4242);
  constexpr int kWidth = 40, kHeight = 24;
  SetUpBackScreen(kWidth, kHeight);
  const Pixels background = RandomPixels(random, kWidth * kHeight, 0);
  struct Place {
    int x, y;
  };
  const Place places[] = {{5, 4},           {-3, 2},  {kWidth - 4, 6},           {7, -5},
                          {2, kHeight - 3}, {-6, -6}, {kWidth - 2, kHeight - 2}, {kWidth, 3},
                          {-40, 0}};
  for (int width : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33}) {
    for (int alphaKind : {0, 1, 2, 3}) {
      const int sheet = MakeGraph(width + 3, 9, RandomPixels(random, (width + 3) * 9, alphaKind));
      const int cell = CreateSubGraph(2, 1, width, 7, sheet);
      for (const Place& p : places) {
        const std::function<void()> draws[] = {
            [&] { DrawGraphAt(p.x, p.y, cell, 1); },
            [&] { DrawGraphAt(p.x, p.y, cell, 0); },
            [&] { DrawGraphPart(p.x, p.y, -1, 2, width, 9, sheet, 1); },
            [&] { DrawGraphTiled(p.x, p.y, p.x + 2 * width + 1, p.y + 15, 1, -3, cell, 0.0, 1); },
            [&] {
              const GraphPlace row[] = {{p.x, p.y, cell},
                                        {p.x + width, p.y, sheet},
                                        {p.x + 2 * width + 3, p.y, cell},
                                        {p.x + 3 * width + 3, p.y + 2, cell}};
              DrawGraphsAt(row, 4, 1);
            },
        };
        for (std::size_t i = 0; i < std::size(draws); ++i) {
          for (int mode : {0, 1, 2, 10}) {
            for (int param : {255, 100}) {
              const std::array<Pixels, 4> results = DrawEveryWay(background, [&] {
                SetBlendModeForDrawing(mode, param);
                SetDrawBrightnessRgb(255, 255, mode == 10 ? 70 : 255);
                draws[i]();
              });
              ASSERT_TRUE(EveryWayMatchesThePlainPath(results))
                  << "draw " << i << " width " << width << " alpha kind " << alphaKind << " at "
                  << p.x << ", " << p.y << " mode " << mode << " param " << param;
            }
          }
        }
      }
    }
  }
}

// The blender chosen for one draw must not outlive the state it was chosen
// under: a run of draws that changes the blend mode, brightness, the graph's
// pixels, the draw target and the mask between draws ends as the plain path.
TEST_F(FastPaths, UnscaledDrawsFollowEveryChangeOfState) {
  std::mt19937 random(99);
  SetUpBackScreen(24, 16);
  const Pixels background = RandomPixels(random, 24 * 16, 0);
  const int opaque = MakeGraph(9, 5, RandomPixels(random, 45, 0));
  const int cutOut = MakeGraph(9, 5, RandomPixels(random, 45, 1));
  const int target = MakeGraph(12, 8, RandomPixels(random, 96, 2));  // a target with alpha
  const Pixels targetStart = ReadPixels(target);
  ASSERT_EQ(SetUpMaskScreenSized(24, 16), 0);
  auto run = [&] {
    DrawGraphAt(1, 1, opaque, 1);
    DrawGraphAt(3, 2, cutOut, 1);
    SetBlendModeForDrawing(1, 160);
    DrawGraphAt(5, 3, opaque, 1);
    DrawGraphAt(7, 4, cutOut, 0);
    SetDrawBrightnessRgb(200, 255, 40);
    DrawGraphAt(9, 5, cutOut, 1);
    SetBlendModeForDrawing(0, 255);
    SetDrawBrightnessRgb(255, 255, 255);
    DrawGraphAt(11, 6, opaque, 1);
    PixelSpan pixels;  // the opaque graph gains a transparent pixel
    if (GetGraphPixels(opaque, &pixels)) pixels.Row(2)[4] &= 0x00FFFFFFu;
    DrawGraphAt(13, 7, opaque, 1);
    SetDrawTarget(target);
    DrawGraphAt(-2, 1, cutOut, 1);
    DrawGraphAt(4, 4, opaque, 1);
    SetDrawTarget(kBackScreen);
    DrawGraphAt(15, 8, cutOut, 1);
    EnableMaskScreen(1);
    PaintMaskScreen(1);
    DrawGraphAt(17, 9, opaque, 1);
    PaintMaskScreen(0);
    DrawGraphAt(18, 10, cutOut, 1);
    EnableMaskScreen(0);
    DrawGraphAt(19, 11, opaque, 1);
  };
  Pixels screens[2], targets[2];
  for (int way : {0, 1}) {
    PixelSpan span;
    ASSERT_TRUE(GetGraphPixels(kBackScreen, &span));
    std::copy(background.begin(), background.end(), span.pixels);
    ASSERT_TRUE(GetGraphPixels(target, &span));
    for (int y = 0; y < span.height; ++y)
      std::copy_n(targetStart.begin() + y * span.width, span.width, span.Row(y));
    PixelSpan graph;  // the opaque graph opaque again
    ASSERT_TRUE(GetGraphPixels(opaque, &graph));
    graph.Row(2)[4] |= 0xFF000000u;
    SetPlainDrawPathsForTesting(way == 1);
    SetBlendModeForDrawing(0, 255);
    SetDrawBrightnessRgb(255, 255, 255);
    run();
    screens[way] = ReadPixels(kBackScreen);
    targets[way] = ReadPixels(target);
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(targets[0], targets[1]);
}

}  // namespace
}  // namespace zark::test
