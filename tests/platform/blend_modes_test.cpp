// Exact pixels of every blend mode, computed here from the formulas written
// down in blend_math.h with plain integer arithmetic.
#include <png.h>

#include "platform/drawing/blend_math.h"
#include "platform/drawing/draw_coverage.h"
#include "platform/drawing/draw_graph.h"
#include "platform/images/mask_images.h"
#include "tests/platform/draw_test_support.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// Product of two 0-255 values scaled back to 0-255, rounded to nearest: M(128, 128) = (16384 +
// 127) / 255 = 64.
int M(int x, int y) { return (x * y + 127) / 255; }
// Mixes destination d toward source s by alpha a, rounded; a 255 gives s and a 0 gives d.
int L(int d, int s, int a) { return (s * a + d * (255 - a) + 127) / 255; }
// The channel byte at the given bit shift of an ARGB pixel.
int Ch(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// One combination of blend mode, its parameter, per-channel brightness and whether the source
// alpha is used.
struct State {
  int mode, param, r, g, b;
  bool trans;
};

// The documented result over an opaque destination.
std::uint32_t Expected(std::uint32_t d, std::uint32_t s, const State& st) {
  // Without the transparency flag the source counts as fully opaque.
  int a = st.trans ? static_cast<int>(s >> 24) : 255;
  // Every mode except 0 and 4 scales that alpha by the parameter.
  if (st.mode != 0 && st.mode != 4) a = M(a, st.param);
  // Zero alpha leaves the destination untouched in every mode, additive and subtractive included.
  if (a == 0) return d;
  // Ordered blue, green, red so that index i matches the channel at shift i * 8.
  const int bright[3] = {st.b, st.g, st.r};
  std::uint32_t out = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const int dc = Ch(d, i * 8);
    // Brightness scales the source channel before any mode is applied.
    const int sc = M(Ch(s, i * 8), bright[i]);
    int v;
    switch (st.mode) {
      // Additive adds the alpha-scaled source and clips at 255; subtractive below clips at 0.
      case 2:
        v = std::min(255, dc + M(sc, a));
        break;
      case 3:
        v = std::max(0, dc - M(sc, a));
        break;
      // Both modes blend toward the product of destination and source.
      case 4:
      case 11:
        v = L(dc, M(dc, sc), a);
        break;
      // Blends toward the inverted source.
      case 10:
        v = L(dc, 255 - sc, a);
        break;
      default:
        v = L(dc, sc, a);
    }
    out |= static_cast<std::uint32_t>(v) << (i * 8);
  }
  return out;
}

using BlendModes = DrawTest;

TEST_F(BlendModes, EveryModeParameterBrightnessAndTransparencyFlag) {
  const Pixels source{0x00FF8040u, 0x40C0A080u, 0xC8306090u, 0xFF10F0E0u,
                      0x80FFFFFFu, 0xFF000000u, 0x01FEFEFEu, 0xFE7F7F7Fu};
  const Pixels dest{0xFF204060u, 0xFF80A0C0u, 0xFFFFFFFFu, 0xFF000000u,
                    0xFF7F8081u, 0xFF10E0F0u, 0xFFC0C0C0u, 0xFF303030u};
  const int graph = MakeGraph(8, 1, source);
  // Both draw paths must produce the same exact pixels.
  for (bool plain : {false, true}) {
    SetPlainDrawPathsForTesting(plain);
    for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
      for (int param : {0, 128, 255}) {
        for (bool trans : {false, true}) {
          for (const auto& br : {std::array{255, 255, 255}, std::array{200, 100, 50}}) {
            const State st{mode, param, br[0], br[1], br[2], trans};
            PixelSpan screen;
            ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
            // The destination is rewritten before each draw, so every combination starts from the
            // same opaque pixels.
            std::copy(dest.begin(), dest.end(), screen.Row(0));
            SetBlendModeForDrawing(mode, param);
            SetDrawBrightnessRgb(br[0], br[1], br[2]);
            ASSERT_EQ(DrawGraphAt(0, 0, graph, trans ? 1 : 0), 0);
            for (int x = 0; x < 8; ++x) {
              EXPECT_EQ(screen.Row(0)[x], Expected(dest[x], source[x], st))
                  << "mode " << mode << " param " << param << " trans " << trans << " bright "
                  << br[0] << " pixel " << x << " plain " << plain;
            }
          }
        }
      }
    }
  }
}

TEST_F(BlendModes, UnknownModesDrawAsAlphaAndParametersAreClamped) {
  const int graph = MakeGraph(1, 1, {0xFF402010u});
  FillBackScreen(0xFF808080u);
  SetBlendModeForDrawing(7, 300);  // 300 → 255: full alpha
  DrawGraphAt(0, 0, graph, 1);
  EXPECT_EQ(BackPixel(0, 0), 0xFF402010u);
  // A negative parameter clamps to 0, so mode 1 draws nothing and the grey stays.
  SetBlendModeForDrawing(1, -5);
  DrawGraphAt(1, 0, graph, 1);
  EXPECT_EQ(BackPixel(1, 0), 0xFF808080u);
}

TEST_F(BlendModes, RoundingHelpersMatchTheWrittenFormulas) {
  // Every value up to 65534 is checked, which covers any product of two bytes (at most 65025).
  for (std::uint32_t t = 0; t <= 65534; ++t) ASSERT_EQ(blend::Div255(t), t / 255) << t;
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) ASSERT_EQ(blend::Mul(x, y), static_cast<std::uint32_t>(M(x, y)));
  }
}

TEST_F(BlendModes, DestinationsWithAlphaTakeTheSourceOver) {
  const int target = CreateDrawableGraph(3, 1, 1);
  PixelSpan t;
  ASSERT_TRUE(GetGraphPixels(target, &t));
  t.Row(0)[0] = 0x00000000u;  // transparent
  t.Row(0)[1] = 0xFF204060u;  // opaque
  t.Row(0)[2] = 0x64A0A0A0u;  // alpha 100
  const int source = MakeGraph(3, 1, Pixels(3, 0x80FF8000u));
  SetDrawTarget(target);
  SetBlendModeForDrawing(0, 255);
  DrawGraphAt(0, 0, source, 1);
  const Pixels out = ReadPixels(target);
  EXPECT_EQ(out[0], 0x80FF8000u);  // the source as it is
  EXPECT_EQ(out[1],
            0xFF000000u | (L(0x20, 0xFF, 128) << 16) | (L(0x40, 0x80, 128) << 8) | L(0x60, 0, 128));
  // da' = a + M(da, 255 - a); d' = (s a 255 + d da (255 - a) + da' 255 / 2) / (da' 255).
  const int outA = 128 + M(100, 127);
  auto over = [&](int s, int d) {
    return (s * 128 * 255 + d * 100 * 127 + outA * 255 / 2) / (outA * 255);
  };
  EXPECT_EQ(out[2], (static_cast<std::uint32_t>(outA) << 24) | (over(0xFF, 0xA0) << 16) |
                        (over(0x80, 0xA0) << 8) | over(0, 0xA0));
  // Additive keeps the destination's alpha.
  SetBlendModeForDrawing(2, 255);
  DrawGraphAt(0, 0, source, 1);
  EXPECT_EQ(ReadPixels(target)[2] >> 24, static_cast<std::uint32_t>(outA));
}

TEST_F(BlendModes, TextCoverageBlendsTheColour) {
  FillBackScreen(0xFF000000u);
  const std::uint8_t coverage[] = {0, 128, 255, 9, 255, 64};  // 3 x 2, stride 3
  SetBlendModeForDrawing(1, 128);
  SetDrawBrightnessRgb(255, 0, 255);
  BlendCoverageIntoDrawTarget(6, 7, coverage, 3, 2, 3, 0xC8FF8040u);  // alpha ignored
  // Row 7 only: the second row lies below the screen; column 8 beyond it.
  EXPECT_EQ(BackPixel(6, 7), 0xFF000000u);
  // The alpha is coverage 128 scaled by the parameter 128: M(128, 128) = 64. Brightness zeroes
  // green, so only red and blue change.
  const int a = M(128, 128);
  EXPECT_EQ(BackPixel(7, 7), 0xFF000000u | (L(0, 0xFF, a) << 16) | L(0, 0x40, a));
  // Row 6 lies above the drawn block and stays untouched.
  EXPECT_EQ(BackPixel(7, 6), 0xFF000000u);
}

// A PNG of grey levels with alpha 255, for mask images.
std::string GreyPng(const std::vector<std::uint8_t>& greys) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(greys.size());
  image.height = 1;
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // A null buffer only asks for the needed size; the second call then writes into a buffer of that
  // size.
  png_image_write_to_memory(&image, nullptr, &size, 0, greys.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, greys.data(), 0, nullptr);
  out.resize(size);
  return out;
}

TEST_F(BlendModes, MaskedDrawingPassesThroughTheMaskOnlyOnTheBackScreen) {
  TempDir dir;
  dir.Write("mask.png", GreyPng({255, 64, 0}));
  const int mask = LoadMaskFromFile(dir.Text() + "mask.png");
  ASSERT_GT(mask, 0);
  ASSERT_EQ(SetUpMaskScreenSized(8, 8), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(0, 0, mask, 0), 0);
  const int source = MakeGraph(3, 1, Pixels(3, 0xFFFFFFFFu));
  FillBackScreen(0xFF000000u);

  EnableMaskScreen(1);
  SetBlendModeForDrawing(0, 255);
  DrawGraphAt(0, 0, source, 0);
  // A mask grey of 64 lets 255 - 64 = 191 of the source through; 255 blocks it fully and 0 lets it
  // all through.
  const int pass = 255 - 64;
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(BackPixel(1, 0), 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(L(0, 255, pass)));
  EXPECT_EQ(BackPixel(2, 0), 0xFFFFFFFFu);

  // Shapes and the plain path are masked alike; a graph target is not.
  SetPlainDrawPathsForTesting(true);
  FillBackScreen(0xFF000000u);
  DrawGraphAt(0, 0, source, 0);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
  const int target = CreateDrawableGraph(3, 1, 0);
  SetDrawTarget(target);
  DrawGraphAt(0, 0, source, 0);
  // A graph draw target ignores the mask, so every pixel is the full white source.
  EXPECT_EQ(ReadPixels(target), Pixels(3, 0xFFFFFFFFu));
  SetDrawTarget(kBackScreen);

  EnableMaskScreen(0);
  DrawGraphAt(0, 0, source, 0);
  // With the mask off, the blocked pixel takes the full source.
  EXPECT_EQ(BackPixel(0, 0), 0xFFFFFFFFu);
  DeleteMask(mask);
}

}  // namespace
}  // namespace zark::test
