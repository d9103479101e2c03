// Draws under a brightness read a copy of the graph that carries it: the copy
// must follow every change of the graph, and a new graph must never be drawn
// from an old graph's copy.
#include "platform/drawing/brightened_sources.h"
#include "platform/drawing/draw_graph.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

using BrightenedSources = DrawTest;

constexpr std::uint32_t kRedSource = 0xFFC80000u;
constexpr std::uint32_t kBlueSource = 0xFF0000C8u;

// The colour under brightness (128, 255, 255): red halved, blue kept.
std::uint32_t UnderBrightness(std::uint32_t argb) {
  return blend::ApplyBrightness(argb, blend::Brightness{128, 255, 255});
}

TEST_F(BrightenedSources, ACopyFollowsEveryChangeOfItsGraph) {
  const int graph = MakeGraph(2, 2, Pixels(4, kRedSource));
  SetDrawBrightnessRgb(128, 255, 255);
  DrawGraphAt(0, 0, graph, 0);
  EXPECT_EQ(BackPixel(0, 0), UnderBrightness(kRedSource));

  // Written through its pixels.
  PixelSpan span;
  ASSERT_TRUE(GetGraphPixels(graph, &span));
  span.Row(0)[0] = kBlueSource;
  DrawGraphAt(0, 0, graph, 0);
  EXPECT_EQ(BackPixel(0, 0), UnderBrightness(kBlueSource));

  // Drawn into.
  SetDrawTarget(graph);
  SetDrawBrightnessRgb(255, 255, 255);
  const int green = MakeGraph(1, 1, Pixels(1, 0xFF00C800u));
  DrawGraphAt(0, 0, green, 0);
  SetDrawTarget(kBackScreen);
  SetDrawBrightnessRgb(128, 255, 255);
  DrawGraphAt(0, 0, graph, 0);
  EXPECT_EQ(BackPixel(0, 0), UnderBrightness(0xFF00C800u));
}

TEST_F(BrightenedSources, ANewGraphIsNeverDrawnFromAnOldGraphsCopy) {
  SetDrawBrightnessRgb(128, 255, 255);
  for (int round = 0; round < 20; ++round) {
    const std::uint32_t colour = round % 2 == 0 ? kRedSource : kBlueSource;
    const int graph = MakeGraph(2, 2, Pixels(4, colour));
    DrawGraphAt(0, 0, graph, 0);
    ASSERT_EQ(BackPixel(0, 0), UnderBrightness(colour)) << "round " << round;
    ReleaseLibraryHandle(graph);
  }
}

TEST_F(BrightenedSources, HeldDrawsKeepTheCopyTheyWereAskedWith) {
  // More sheets than copies are kept, each drawn under a brightness of its
  // own inside one batch: copies let go of make the held draws first.
  SetUpBackScreen(64, 64);
  BeginDrawBatch();
  std::vector<int> graphs;
  for (int i = 0; i < 40; ++i) {
    graphs.push_back(MakeGraph(2, 2, Pixels(4, 0xFF000000u | static_cast<std::uint32_t>(i * 5))));
    SetDrawBrightnessRgb(255, 255, 100 + i);
    DrawGraphAt(i, 0, graphs.back(), 0);
  }
  EndDrawBatch();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(
        BackPixel(i, 0),
        blend::ApplyBrightness(0xFF000000u | static_cast<std::uint32_t>(i * 5),
                               blend::Brightness{255, 255, static_cast<std::uint32_t>(100 + i)}))
        << i;
  }
  ForgetBrightenedSources();
}

}  // namespace
}  // namespace zark::test
