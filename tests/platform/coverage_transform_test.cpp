#include "platform/drawing/coverage_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A 3 × 2 bitmap with every pixel different, 1 pixel right of the pen.
CoverageImage Sample() {
  CoverageImage image;
  image.width = 3;
  image.height = 2;
  image.left = 1;
  image.top = 0;
  image.pixels = {10, 20, 30, 40, 50, 60};
  return image;
}

TEST(CoverageTransform, UnitScaleAtWholePixelsCopiesExactly) {
  const CoverageImage out = TransformCoverage(Sample(), 100, 50, 1, 1, 0);
  EXPECT_EQ(out.left, 101);
  EXPECT_EQ(out.top, 50);
  EXPECT_EQ(out.width, 3);
  EXPECT_EQ(out.height, 2);
  EXPECT_EQ(out.pixels, Sample().pixels);
}

TEST(CoverageTransform, ScaleStretchesFromThePen) {
  CoverageImage solid;
  solid.width = solid.height = 4;
  solid.pixels.assign(16, 255);
  const CoverageImage out = TransformCoverage(solid, 10, 10, 2, 3, 0);
  EXPECT_EQ(out.left, 10);
  EXPECT_EQ(out.top, 10);
  EXPECT_EQ(out.width, 8);
  EXPECT_EQ(out.height, 12);
  EXPECT_EQ(out.At(4, 6), 255);  // inside stays fully covered
}

TEST(CoverageTransform, QuarterTurnIsClockwiseAboutThePen) {
  CoverageImage bar;  // a horizontal bar 3 wide, 1 high, at the pen
  bar.width = 3;
  bar.height = 1;
  bar.pixels = {255, 255, 255};
  const CoverageImage out = TransformCoverage(bar, 20, 20, 1, 1, std::numbers::pi / 2);
  // (u, v) goes to (20 - v, 20 + u): a vertical bar left of the pen, going down.
  EXPECT_EQ(out.left, 19);
  EXPECT_EQ(out.top, 20);
  EXPECT_EQ(out.width, 1);
  EXPECT_EQ(out.height, 3);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(out.At(0, y), 255) << y;
}

TEST(CoverageTransform, NearestSamplingRepeatsSourcePixelsWithoutBlending) {
  // Doubled: every source pixel becomes a 2 x 2 block of exactly its value,
  // where bilinear sampling would mix neighbours.
  const CoverageImage out = TransformCoverage(Sample(), 0, 0, 2, 2, 0, true);
  ASSERT_EQ(out.width, 6);
  ASSERT_EQ(out.height, 4);
  EXPECT_EQ(out.left, 2);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(out.At(x, y), Sample().pixels[static_cast<std::size_t>(y / 2 * 3 + x / 2)])
          << x << "," << y;
    }
  }
  const CoverageImage smooth = TransformCoverage(Sample(), 0, 0, 2, 2, 0);
  EXPECT_NE(smooth.At(1, 0), 10);
}

TEST(CoverageTransform, DegenerateRequestsGiveNothing) {
  EXPECT_TRUE(TransformCoverage(Sample(), 0, 0, 0, 1, 0).Empty());
  EXPECT_TRUE(TransformCoverage(Sample(), 0, 0, NAN, 1, 0).Empty());
  EXPECT_TRUE(TransformCoverage(Sample(), INFINITY, 0, 1, 1, 0).Empty());
  EXPECT_TRUE(TransformCoverage(Sample(), 0, 0, 1e6, 1e6, 0).Empty());
  EXPECT_TRUE(TransformCoverage(CoverageImage{}, 0, 0, 1, 1, 0).Empty());
}

}  // namespace
