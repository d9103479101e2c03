/*
 * Tests the in-place pixel filters on a PixelSpan of 32-bit pixels, read with alpha in the top
 * byte and blue in the low byte: blur, hue-saturation-brightness, invert and levels, each called
 * directly and through FilterPixels with a filter kind and up to five integer parameters. Image
 * owns a pixel vector plus a span over it, and Filtered runs one filter on a single pixel so
 * expected colours can be stated pixel by pixel. The whole-image tests then check that each pixel
 * of a larger image gets what Filtered gives it alone and that a view inside a bigger image leaves
 * the rest untouched. The last test reaches the same filters through a graph handle with
 * ApplyGraphFilter.
 */
#include "platform/images/graph_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"

namespace {

// A small image that owns its pixels.
struct Image {
  // The stride equals the width, so At indexes y * w + x; the span points into the vector, so a
  // copied Image still points at the original's pixels until its span is rebuilt.
  Image(int w, int h, std::uint32_t fill) : pixels(static_cast<std::size_t>(w) * h, fill) {
    span = PixelSpan{pixels.data(), w, h, w};
  }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * span.stride + x]; }
  std::vector<std::uint32_t> pixels;
  PixelSpan span;
};

// The blur tests use grey pixels, so this one channel stands for all three.
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// A filter that does not return 0 marks the calling test failed, and the pixel is returned either
// way.
std::uint32_t Filtered(std::uint32_t pixel, int kind, int p1 = 0, int p2 = 0, int p3 = 0,
                       int p4 = 0, int p5 = 0) {
  Image image(1, 1, pixel);
  EXPECT_EQ(FilterPixels(image.span, kind, p1, p2, p3, p4, p5), 0);
  return image.pixels[0];
}

TEST(GraphFilters, BlurOfOneBrightPixelIsSymmetricAndKeepsItsSum) {
  Image image(9, 9, 0xFF000000);
  image.At(4, 4) = 0xFFFFFFFF;
  ASSERT_EQ(BlurPixels(image.span, 8, 100), 0);  // sigma 1, reach 3

  // Weights 145, 1770, 7931, 13076 (sum 32768): the centre is
  // 255 × 13076 / 32768 twice over, 41 after the two roundings.
  EXPECT_EQ(image.At(4, 4), 0xFF292929u);
  // The direct neighbour gets 255 × 13076 / 32768 rounded to 102 in one pass, then 102 × 7931 /
  // 32768 rounded to 25 in the other.
  EXPECT_EQ(Blue(image.At(3, 4)), 25);
  // The diagonal neighbour combines the weights for distances 1 and 2: 255 × 7931 / 32768 rounds
  // to 62, and 62 × 1770 / 32768 rounds to 3.
  EXPECT_EQ(Blue(image.At(2, 3)), 3);
  int sum = 0;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const std::uint32_t p = image.At(x, y);
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_EQ(p, image.At(8 - x, y));
      EXPECT_EQ(p, image.At(x, 8 - y));
      EXPECT_EQ(p, image.At(y, x));
      sum += Blue(p);
    }
  }
  // Rounding at each tap loses 6 of the 255 here; the near check states the tolerance and the
  // exact one holds the present rounding to 249.
  EXPECT_NEAR(sum, 255, 8);
  EXPECT_EQ(sum, 249);
}

TEST(GraphFilters, BlurReachIsBoundByTaps) {
  // Strength 1600 (sigma 16) would reach 48 pixels; taps cut it to 8 or 16.
  for (const int taps : {8, 16}) {
    Image image(41, 1, 0xFF000000);
    image.At(20, 0) = 0xFFFFFFFF;
    ASSERT_EQ(BlurPixels(image.span, taps, 1600), 0);
    // Only the farthest reached pixel is checked: 14 at 8 taps and 6 at 16, where the same light
    // spreads over more pixels.
    EXPECT_EQ(Blue(image.At(20 + taps, 0)), taps == 8 ? 14 : 6) << taps;
    EXPECT_EQ(Blue(image.At(20 - taps, 0)), Blue(image.At(20 + taps, 0))) << taps;
    // One pixel beyond the 8-tap reach on either side gets nothing, so the kernel has no tail past
    // its taps.
    if (taps == 8) {
      EXPECT_EQ(image.At(29, 0), 0xFF000000u);
      EXPECT_EQ(image.At(11, 0), 0xFF000000u);
    }
  }
}

// Colour is averaged by alpha, so the transparent white neighbours add coverage but no white,
// leaving the first two pixels pure blue with partial alpha.
TEST(GraphFilters, BlurLendsNoColourFromTransparentPixels) {
  Image image(4, 1, 0x00FFFFFF);  // transparent white
  image.At(0, 0) = 0xFF0000FF;    // opaque blue
  ASSERT_EQ(BlurPixels(image.span, 8, 100), 0);
  for (int x = 0; x < 2; ++x) {
    const std::uint32_t p = image.At(x, 0);
    EXPECT_EQ(p & 0x00FFFFFF, 0x0000FFu) << x;
    EXPECT_GT(p >> 24, 0u) << x;
    EXPECT_LT(p >> 24, 255u) << x;
  }
}

TEST(GraphFilters, BlurRefusesOddTapsAndIgnoresNoStrength) {
  Image image(3, 1, 0xFF000000);
  image.At(1, 0) = 0xFFFFFFFF;
  const std::vector<std::uint32_t> before = image.pixels;
  // Twelve taps are refused with -1; zero or negative strength returns 0 and changes nothing; a
  // span with no pixels is refused.
  EXPECT_EQ(BlurPixels(image.span, 12, 100), -1);
  EXPECT_EQ(BlurPixels(image.span, 8, 0), 0);
  EXPECT_EQ(BlurPixels(image.span, 8, -500), 0);
  EXPECT_EQ(image.pixels, before);
  EXPECT_EQ(BlurPixels(PixelSpan{}, 8, 100), -1);
}

TEST(GraphFilters, HueSaturationBrightness) {
  // Mode 0 turns the hue by the given degrees and mode 1 sets it; saturation and brightness run
  // from -255 to 255, with -255 and 255 reaching grey and the extremes, and larger values clamped.
  struct Case {
    std::uint32_t in;
    int mode, hue, saturation, brightness;
    std::uint32_t out;
  } cases[] = {
      {0xFFFF0000, 0, 120, 0, 0, 0xFF00FF00},    // red turned by 120 is green
      {0xFFFF0000, 0, -120, 0, 0, 0xFF0000FF},   // and by −120 blue
      {0xFFFF0000, 0, 480, 0, 0, 0xFF00FF00},    // hues wrap at 360
      {0xFFFF0000, 1, 240, 0, 0, 0xFF0000FF},    // absolute hue
      {0x80C86432, 1, 120, 0, 0, 0x8032C832},    // (200,100,50) keeps S 0.6, L; alpha kept
      {0xFFC86432, 0, 0, -255, 0, 0xFF7D7D7D},   // no saturation: grey of lightness 125
      {0xFFC86432, 0, 0, 255, 0, 0xFFFA5300},    // doubled saturation caps at 1
      {0xFFC86432, 0, 0, 0, -255, 0xFF000000},   // darkest
      {0xFFC86432, 0, 0, 0, 255, 0xFFFFFFFF},    // brightest
      {0xFFC86432, 0, 0, 0, -1000, 0xFF000000},  // brightness clamped
      {0xFF808080, 1, 200, 0, 0, 0xFF808080},    // greys have no hue to set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filtered(c.in, kGraphFilterHsb, c.mode, c.hue, c.saturation, c.brightness), c.out)
        << std::hex << c.in << std::dec << " mode " << c.mode << " hue " << c.hue << " sat "
        << c.saturation << " bright " << c.brightness;
  }
}

// A whole image takes each pixel's own result: more colours than a pass keeps
// (so that colours share its slots), runs of one colour, every alpha.
TEST(GraphFilters, HsbOverAnImageGivesEachPixelItsOwnResult) {
  // The pixels start at zero and are then filled from a linear congruential sequence whose fixed
  // seed makes the image the same on every run.
  Image image(200, 200, 0);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // Runs of four pixels of one colour, alpha changing within them.
    const std::uint32_t colour = i % 4 == 0 ? (seed >> 8) & 0x00FFFFFFu : image.pixels[i - 1];
    // Alpha is i × 37 mod 256; 37 is odd, so every 256 consecutive pixels take each alpha once.
    image.pixels[i] = (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(i * 37 % 256) << 24;
  }
  const std::vector<std::uint32_t> before = image.pixels;
  struct Case {
    int mode, hue, saturation, brightness;
  };
  for (const Case c : {Case{0, 35, -60, 0}, Case{1, 200, 40, -30}, Case{0, -90, 255, 120}}) {
    // The copied Image's span still points at the original vector, so it is rebuilt over the
    // copy's pixels; otherwise the filter would change the reference image.
    Image filtered = image;
    filtered.span = PixelSpan{filtered.pixels.data(), 200, 200, 200};
    ASSERT_EQ(
        AdjustHueSaturationBrightness(filtered.span, c.mode, c.hue, c.saturation, c.brightness), 0);
    // Every seventh pixel is checked against the same pixel filtered alone; 7 and 4 share no
    // factor, so every position within a run is sampled.
    for (std::size_t i = 0; i < before.size(); i += 7) {
      ASSERT_EQ(filtered.pixels[i],
                Filtered(before[i], kGraphFilterHsb, c.mode, c.hue, c.saturation, c.brightness))
          << i;
    }
  }
}

TEST(GraphFilters, HsbNeutralKeepsEveryColourAndOtherModesAreRefused) {
  Image image(64, 1, 0);
  // Alpha 0x40 with 64 different colours, so a neutral pass must keep partial alpha as well as
  // colour.
  for (int i = 0; i < 64; ++i) image.pixels[i] = 0x40000000u | (i * 0x03F1A7u);
  const std::vector<std::uint32_t> before = image.pixels;
  EXPECT_EQ(AdjustHueSaturationBrightness(image.span, 0, 360, 0, 0), 0);
  EXPECT_EQ(image.pixels, before);
  // Turning by 180 twice visits the complement and comes back.
  for (const std::uint32_t p : {0xFFFF0000u, 0xFF00FFFFu, 0xFF336699u, 0xFF102030u}) {
    Image one(1, 1, p);
    ASSERT_EQ(AdjustHueSaturationBrightness(one.span, 0, 180, 0, 0), 0);
    ASSERT_EQ(AdjustHueSaturationBrightness(one.span, 0, -180, 0, 0), 0);
    EXPECT_EQ(one.pixels[0], p) << std::hex << p;
  }
  // Mode 2 is refused with -1 and no pixel is written.
  EXPECT_EQ(AdjustHueSaturationBrightness(image.span, 2, 10, 0, 0), -1);
  EXPECT_EQ(image.pixels, before);
}

TEST(GraphFilters, InvertTwiceIsIdentityAndKeepsAlpha) {
  // Invert takes each colour byte from 255, so 0x10, 0x20 and 0x30 become 0xEF, 0xDF and 0xCF, and
  // alpha 0x80 is kept.
  EXPECT_EQ(Filtered(0x80102030, kGraphFilterInvert), 0x80EFDFCFu);
  Image image(16, 1, 0);
  // Pixel i has the digit i in every nibble, so alpha varies across the row too and must survive
  // both passes.
  for (int i = 0; i < 16; ++i) image.pixels[i] = i * 0x11111111u;
  const std::vector<std::uint32_t> before = image.pixels;
  ASSERT_EQ(InvertPixels(image.span), 0);
  ASSERT_EQ(InvertPixels(image.span), 0);
  EXPECT_EQ(image.pixels, before);
}

TEST(GraphFilters, Levels) {
  // The parameters are input minimum and maximum, gamma in hundredths, output minimum and maximum;
  // the half-way row maps 125, midway between 50 and 200, to 130, midway between 10 and 250.
  struct Case {
    int inMin, inMax, gamma, outMin, outMax;
    int in, out;
  } cases[] = {
      {50, 200, 100, 10, 250, 0, 10},     // below the input range
      {50, 200, 100, 10, 250, 50, 10},    // input minimum
      {50, 200, 100, 10, 250, 125, 130},  // half way
      {50, 200, 100, 10, 250, 200, 250},  // input maximum
      {50, 200, 100, 10, 250, 255, 250},  // above
      {0, 255, 200, 0, 255, 64, 128},     // 255 × (64/255)^0.5 = 127.75
      {0, 255, 50, 0, 255, 128, 64},      // 255 × (128/255)^2 = 64.25
      {0, 255, 0, 0, 255, 254, 172},      // gamma below 1 taken as 1: (254/255)^100
      {-20, 300, 100, -5, 300, 77, 77},   // bounds clamped to 0..255
      {100, 100, 100, 0, 255, 99, 0},     // a step at the single input level
      {100, 100, 100, 0, 255, 100, 255},
      {255, 0, 100, 0, 255, 55, 200},  // a falling input range inverts
      {0, 255, 100, 255, 0, 55, 200},  // and so does a falling output range
  };
  for (const Case& c : cases) {
    // The level is placed in all three colour bytes with alpha 0x7F, and the expectation keeps
    // that alpha, so levels never change it.
    const std::uint32_t in = 0x7F000000u | c.in * 0x010101u;
    const std::uint32_t out = 0x7F000000u | c.out * 0x010101u;
    EXPECT_EQ(Filtered(in, kGraphFilterLevels, c.inMin, c.inMax, c.gamma, c.outMin, c.outMax), out)
        << c.inMin << " " << c.inMax << " " << c.gamma << " " << c.outMin << " " << c.outMax
        << " at " << c.in;
  }
}

TEST(GraphFilters, LevelsWithGamma100AreIdentity) {
  Image image(256, 1, 0);
  // Each pixel gets alpha i and differing colour bytes, so identity must hold for every channel,
  // not just grey.
  for (int i = 0; i < 256; ++i)
    image.pixels[i] = (static_cast<std::uint32_t>(i) << 24) | (i * 0x010203u);
  const std::vector<std::uint32_t> before = image.pixels;
  ASSERT_EQ(ApplyLevels(image.span, 0, 255, 100, 0, 255), 0);
  EXPECT_EQ(image.pixels, before);
}

TEST(GraphFilters, FiltersTouchOnlyTheirSpanAndUnknownKindsFail) {
  // A 2 × 2 view inside a 4 × 4 image: the frame around it stays as it was.
  struct Case {
    int kind, p1, p2, p3, p4, p5;
  } cases[] = {
      {kGraphFilterGaussian, 8, 300, 0, 0, 0},
      {kGraphFilterHsb, 0, 90, 0, 0, 0},
      {kGraphFilterInvert, 0, 0, 0, 0, 0},
      {kGraphFilterLevels, 0, 100, 100, 0, 255},
  };
  for (const Case& c : cases) {
    Image image(4, 4, 0xFF204080);
    image.At(1, 1) = 0xFFFFFFFF;
    // The view starts at (1,1), is 2 pixels each way and keeps the parent's stride of 4, so a
    // filter that stepped rows by the view's width would write into the frame.
    PixelSpan inner{&image.At(1, 1), 2, 2, 4};
    ASSERT_EQ(FilterPixels(inner, c.kind, c.p1, c.p2, c.p3, c.p4, c.p5), 0) << c.kind;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (x >= 1 && x <= 2 && y >= 1 && y <= 2) continue;
        EXPECT_EQ(image.At(x, y), 0xFF204080u) << c.kind << " at " << x << "," << y;
      }
    }
    // Pixel (2,2) started as the frame colour inside the view, so each filter must change it; the
    // blur can do so only by spreading the white pixel at (1,1).
    EXPECT_NE(image.At(2, 2), 0xFF204080u) << c.kind;
  }
  Image image(1, 1, 0xFF204080);
  // Kind 2 fails with -1 and the pixel stays as it was.
  EXPECT_EQ(FilterPixels(image.span, 2), -1);
  EXPECT_EQ(image.pixels[0], 0xFF204080u);
}

}  // namespace

TEST(GraphFilter, FiltersAGraphInPlaceAndRefusesUnknownGraphs) {
  // The third argument 1 makes a graph that starts transparent, as the graph table tests show.
  const int graph = CreateDrawableGraph(2, 1, 1);
  ASSERT_NE(graph, -1);
  PixelSpan pixels;
  ASSERT_TRUE(GetGraphPixels(graph, &pixels));
  pixels.Row(0)[0] = 0xFF102030u;
  // The span fetched before the call sees the inverted pixel, so the filter writes into the
  // graph's own pixels rather than a copy.
  EXPECT_EQ(ApplyGraphFilter(graph, kGraphFilterInvert), 0);
  EXPECT_EQ(pixels.Row(0)[0], 0xFFEFDFCFu);
  EXPECT_EQ(ApplyGraphFilter(-1, kGraphFilterInvert), -1);
  EXPECT_EQ(ReleaseLibraryHandle(graph), 0);
}
