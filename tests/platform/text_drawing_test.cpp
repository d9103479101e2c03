// Text drawn through the compositor into a drawable graph.
#include "platform/text/text_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/drawing/blend_math.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"
#include "platform/text/text_layout.h"

namespace {

// Each test draws into a 96×64 drawable graph set as the draw target, with blend mode 0 at 255 and
// full brightness. The font system is reset before and after, so fonts made in one test do not
// reach the next.
class TextDrawing : public ::testing::Test {
 protected:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 64;
  // Opaque black, the colour a fresh graph is compared against; a test that draws nothing expects
  // every pixel to stay this value.
  static constexpr std::uint32_t kBlack = 0xFF000000;

  void SetUp() override {
    ResetFontSystem();
    graph_ = CreateDrawableGraph(kWidth, kHeight, 0);
    ASSERT_GT(graph_, 0);
    ASSERT_EQ(SetDrawTarget(graph_), 0);
    SetBlendModeForDrawing(0, 255);
    SetDrawBrightnessRgb(255, 255, 255);
  }
  void TearDown() override {
    SetDrawTarget(kBackScreen);
    ReleaseLibraryHandle(graph_);
    ResetFontSystem();
  }

  // Copies the graph row by row, `width` pixels a row, into a flat row-major vector that can be
  // compared with a whole expected image.
  std::vector<std::uint32_t> Pixels() const {
    PixelSpan span;
    EXPECT_TRUE(GetGraphPixels(graph_, &span));
    std::vector<std::uint32_t> out;
    for (int y = 0; y < span.height; ++y)
      out.insert(out.end(), span.Row(y), span.Row(y) + span.width);
    return out;
  }
  int LitPixels() const {
    int lit = 0;
    for (const std::uint32_t pixel : Pixels()) lit += pixel != kBlack;
    return lit;
  }

  int graph_ = -1;
};

// Coverage images sit at their own left/top, and coordinates outside them read as 0; with left 2,
// x 1 reads 0.
std::uint8_t CoverageAt(const CoverageImage& image, int x, int y) {
  x -= image.left;
  y -= image.top;
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return image.At(x, y);
}

// Blends colour over below one channel at a time, at shifts 16, 8 and 0, by the coverage through
// blend::Lerp, with alpha forced to 0xFF.
std::uint32_t Over(std::uint32_t below, std::uint32_t colour, std::uint32_t coverage) {
  std::uint32_t out = 0xFF000000;
  for (const int shift : {16, 8, 0}) {
    out |= blend::Lerp((below >> shift) & 0xFF, (colour >> shift) & 0xFF, coverage) << shift;
  }
  return out;
}

// Every glyph's edge first, then every glyph's ink, each in its own colour.
TEST_F(TextDrawing, EdgesGoUnderTheInkAtTheCoveragePlaces) {
  const int font = CreateFontToHandle("Meiryo", 24, 5, 35, 7, 2, 0);
  ASSERT_GT(font, 0);
  ASSERT_EQ(DrawTextWithFont(10, 8, "田A", 0xFFFFFF, font, 0xFF0000), 0);

  TextRun run;
  LayOutText(*FindFontInstance(font), "田A", run);
  std::vector<std::uint32_t> expected(kWidth * kHeight, kBlack);
  int inked = 0, edged = 0;
  // The expected image is built in the drawing's order: all edges of the run, then all inks, each
  // blended over what is already there at offset (10 + penX, 8), which matches the draw call.
  for (const auto part : {&Glyph::edge, &Glyph::ink}) {
    const std::uint32_t colour = part == &Glyph::edge ? 0xFF0000 : 0xFFFFFF;
    for (const PlacedGlyph& placed : run.glyphs) {
      const CoverageImage& image = (*placed.glyph).*part;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const std::uint8_t coverage = CoverageAt(image, x - 10 - placed.penX, y - 8);
          std::uint32_t& pixel = expected[static_cast<size_t>(y) * kWidth + x];
          if (coverage > 0) pixel = Over(pixel, colour, coverage);
          (part == &Glyph::ink ? inked : edged) += coverage == 255;
        }
      }
    }
  }
  EXPECT_EQ(Pixels(), expected);
  EXPECT_GT(inked, 20);
  EXPECT_GT(edged, inked);
}

TEST_F(TextDrawing, ScaledAndRotatedTextLandWhereAsked) {
  const int font = CreateFontToHandle("MS Gothic", 16, 5, 34, 7, 0, 0);
  ASSERT_EQ(DrawTextWithFont(0, 0, "田", 0xFFFFFF, font), 0);
  const int plain = LitPixels();
  ASSERT_GT(plain, 0);
  EraseDrawTarget();
  ASSERT_EQ(DrawScaledTextWithFont(0.5, 0, 2.0, 2.0, "田", 0xFFFFFF, font), 0);
  const int scaled = LitPixels();
  // Scaling by 2 on both axes quadruples the area, so the lit count must lie between 3 and 5 times
  // the unscaled count.
  EXPECT_GT(scaled, plain * 3);
  EXPECT_LT(scaled, plain * 5);

  // Half a turn about (60, 40): the glyph hangs up and to the left of it.
  EraseDrawTarget();
  ASSERT_EQ(DrawRotatedTextWithFont(60, 40, 1, 1, std::numbers::pi, "田", 0xFFFFFF, font), 0);
  const std::vector<std::uint32_t> pixels = Pixels();
  int lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (pixels[static_cast<size_t>(y) * kWidth + x] == kBlack) continue;
      ++lit;
      // A half turn about (60, 40) puts the glyph left of x 61 and above y 41, and 17 leaves room
      // for the size-16 glyph plus one pixel.
      EXPECT_TRUE(x < 61 && x >= 60 - 17 && y < 41 && y >= 40 - 17) << x << "," << y;
    }
  }
  EXPECT_GT(lit, plain / 2);
  // A zero x scale leaves nothing to draw, yet the call still returns 0.
  EXPECT_EQ(DrawScaledTextWithFont(0, 0, 0, 1, "田", 0xFFFFFF, font), 0);  // nothing to draw
}

TEST_F(TextDrawing, FormattedTextDrawsAsItsFormattedLine) {
  ASSERT_EQ(ChangeDefaultFont("MS Gothic", -1), 0);
  ASSERT_EQ(SetDefaultFontType(2), 0);
  // %.2i pads 1 to "01", and %I64d prints the 64-bit value, so the pixels must equal those of the
  // string already formatted.
  ASSERT_EQ(DrawFormattedText(2, 2, 0xEBEBFF, "%.2i:%.2i:%s %I64d", {1, 2, "ok", 12345678901LL}),
            0);
  const std::vector<std::uint32_t> formatted = Pixels();
  EraseDrawTarget();
  ASSERT_EQ(DrawTextWithDefaultFont(2, 2, "01:02:ok 12345678901", 0xEBEBFF), 0);
  EXPECT_EQ(Pixels(), formatted);
  EXPECT_GT(LitPixels(), 0);
  // Puts the default font and type back so later tests do not inherit them.
  ChangeDefaultFont("", -1);
  SetDefaultFontType(0);
}

// Handles -1, an unknown 12345 and 0 are each rejected with -1 and leave the graph all black.
TEST_F(TextDrawing, InvalidFontDrawsNothing) {
  EXPECT_EQ(DrawTextWithFont(0, 0, "a", 0xFFFFFF, -1), -1);
  EXPECT_EQ(DrawScaledTextWithFont(0, 0, 2, 2, "a", 0xFFFFFF, 12345), -1);
  EXPECT_EQ(DrawRotatedTextWithFont(0, 0, 1, 1, 1, "a", 0xFFFFFF, 0), -1);
  EXPECT_EQ(LitPixels(), 0);
}

}  // namespace
