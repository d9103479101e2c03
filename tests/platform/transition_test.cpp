// The rule-image transition: its endpoints, its per-pixel formula, and a
// missing rule image.
#include "platform/drawing/draw_graph.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

using Transition = DrawTest;

// Repeats v in each colour byte over full alpha: Grey(128) is 0xFF808080.
std::uint32_t Grey(int v) { return 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(v); }

TEST_F(Transition, BorderRunsFromOldScreenToNewAndDarkGoesFirst) {
  const Pixels ruleGreys{Grey(0), Grey(64), Grey(128), Grey(255)};
  const int rule = MakeGraph(4, 1, ruleGreys);
  const int old = MakeGraph(4, 1, Pixels(4, 0xFFFFFFFFu));
  SetBlendModeForDrawing(1, 255);
  for (int p : {0, 64, 128, 200, 255}) {
    FillBackScreen(0xFF000000u);
    // Each pass starts from black, so a pixel shows how much of the white graph is left.
    ASSERT_EQ(DrawGraphThroughBlendGraph(0, 0, old, rule, p, 64), 0);
    for (int x = 0; x < 4; ++x) {
      const int r = static_cast<int>(ruleGreys[x] & 0xFF);
      // Border 64, param 128: r 0 gives (64*255 - 128*319)/64 = -383, clamped to 0; r 255 gives
      // 633, clamped to 255.
      const int c = std::clamp(((r + 64) * 255 - p * (255 + 64)) / 64, 0, 255);
      // For a white graph, (255*c+127)/255 is just c.
      EXPECT_EQ(BackPixel(x, 0), Grey((255 * c + 127) / 255)) << "param " << p << " x " << x;
      if (p == 0) {
        EXPECT_EQ(BackPixel(x, 0), 0xFFFFFFFFu);
      }
      if (p == 255) {
        EXPECT_EQ(BackPixel(x, 0), 0xFF000000u);
      }
    }
  }
  // Halfway the darkest pixel is gone and the lightest still whole.
  FillBackScreen(0xFF000000u);
  DrawGraphThroughBlendGraph(0, 0, old, rule, 128, 64);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(BackPixel(3, 0), 0xFFFFFFFFu);
}

TEST_F(Transition, SmallRuleImagesAreStretchedOverTheGraph) {
  const int rule = MakeGraph(2, 1, {Grey(0), Grey(255)});
  const int old = MakeGraph(4, 2, Pixels(8, 0xFFFFFFFFu));
  // Each rule pixel stretches over two columns; at border 1 the dark half gives 0 and the light
  // half 255.
  DrawGraphThroughBlendGraph(2, 3, old, rule, 128, 1);
  EXPECT_EQ(BackPixel(2, 3), 0xFF000000u);
  EXPECT_EQ(BackPixel(3, 4), 0xFF000000u);
  EXPECT_EQ(BackPixel(4, 3), 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(5, 4), 0xFFFFFFFFu);
}

TEST_F(Transition, AMissingRuleImageDrawsNothing) {
  const int old = MakeGraph(1, 1, {0xFFFFFFFFu});
  // A -1 handle in either place fails with -1 and draws nothing.
  EXPECT_EQ(DrawGraphThroughBlendGraph(0, 0, old, -1, 100, 64), -1);
  EXPECT_EQ(DrawGraphThroughBlendGraph(0, 0, -1, old, 100, 64), -1);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
}

}  // namespace
}  // namespace zark::test
