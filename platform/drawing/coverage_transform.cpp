/*
 * Places a coverage bitmap on the target under scale and rotation. It takes the bounding box of
 * the four transformed corners as the output rectangle. For each output pixel, it maps the pixel's
 * centre back through the inverse matrix and samples the source there. Samples outside the source
 * give zero coverage.
 */
#include "platform/drawing/coverage_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// Caps that keep the output allocation bounded and keep every int cast of a corner in range.
constexpr double kMaxPixels = 1 << 24;
constexpr double kMaxCoordinate = 1 << 30;

// Expects coordinates already shifted by half a pixel. For example, fx = 1.25 takes 0.75 of column
// 1 and 0.25 of column 2. Neighbours outside the image count as 0, so edges fade out.
std::uint8_t SampleBilinear(const CoverageImage& image, double fx, double fy) {
  const double floorX = std::floor(fx), floorY = std::floor(fy);
  const int x0 = static_cast<int>(floorX), y0 = static_cast<int>(floorY);
  const double tx = fx - floorX, ty = fy - floorY;
  const auto at = [&](int x, int y) -> double {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.At(x, y);
  };
  const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
  const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
  return static_cast<std::uint8_t>(
      std::lround(std::clamp(top * (1 - ty) + bottom * ty, 0.0, 255.0)));
}

std::uint8_t SampleNearest(const CoverageImage& image, double fx, double fy) {
  const double floorX = std::floor(fx), floorY = std::floor(fy);
  // The bounds are checked on the doubles before the cast, so far-off coordinates cannot overflow
  // int.
  if (floorX < 0 || floorY < 0 || floorX >= image.width || floorY >= image.height) return 0;
  return image.At(static_cast<int>(floorX), static_cast<int>(floorY));
}

}  // namespace

CoverageImage TransformCoverage(const CoverageImage& source, double x, double y, double scaleX,
                                double scaleY, double angle, bool nearest) {
  CoverageImage out;
  if (source.Empty()) return out;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scaleX) || !std::isfinite(scaleY) ||
      !std::isfinite(angle)) {
    return out;
  }
  const double cosine = std::cos(angle), sine = std::sin(angle);
  const double a = cosine * scaleX, b = -sine * scaleY;
  const double c = sine * scaleX, d = cosine * scaleY;
  const double determinant = a * d - b * c;
  // A zero scale leaves the matrix uninvertible, so there is nothing to sample.
  if (std::fabs(determinant) < 1e-12) return out;

  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const double u : {double(source.left), double(source.left + source.width)}) {
    for (const double v : {double(source.top), double(source.top + source.height)}) {
      const double tx = x + a * u + b * v, ty = y + c * u + d * v;
      minX = std::min(minX, tx), maxX = std::max(maxX, tx);
      minY = std::min(minY, ty), maxY = std::max(maxY, ty);
    }
  }
  // Rounding outwards includes every pixel the transformed box partly touches.
  minX = std::floor(minX), minY = std::floor(minY);
  maxX = std::ceil(maxX), maxY = std::ceil(maxY);
  if (std::fabs(minX) > kMaxCoordinate || std::fabs(maxX) > kMaxCoordinate ||
      std::fabs(minY) > kMaxCoordinate || std::fabs(maxY) > kMaxCoordinate ||
      (maxX - minX) * (maxY - minY) > kMaxPixels) {
    return out;
  }
  out.left = static_cast<int>(minX);
  out.top = static_cast<int>(minY);
  out.width = static_cast<int>(maxX - minX);
  out.height = static_cast<int>(maxY - minY);
  // Returns a fresh empty image rather than one that keeps left and top.
  if (out.Empty()) return {};
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int row = 0; row < out.height; ++row) {
    const double py = out.top + row + 0.5 - y;
    for (int column = 0; column < out.width; ++column) {
      const double px = out.left + column + 0.5 - x;
      // Back into the source: the inverse of [a b; c d].
      const double u = (d * px - b * py) / determinant;
      const double v = (-c * px + a * py) / determinant;
      out.pixels[static_cast<size_t>(row) * out.width + column] =
          nearest ? SampleNearest(source, u - source.left, v - source.top)
                  : SampleBilinear(source, u - source.left - 0.5, v - source.top - 0.5);
    }
  }
  return out;
}
