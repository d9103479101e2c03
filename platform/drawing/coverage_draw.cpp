// Text reaches the target as coverage bitmaps drawn in one colour: each row
// becomes source pixels of that colour with the coverage as their alpha.
#include <algorithm>
#include <vector>

#include "platform/drawing/compositor.h"
#include "platform/drawing/draw_coverage.h"

namespace {
// Scratch row reused by every call and resized to the clipped width; a vector's storage only
// grows, so repeated text draws stop allocating once the widest run has been seen.
std::vector<std::uint32_t> gInkRow;
}  // namespace

void BlendCoverageIntoDrawTarget(int x, int y, const std::uint8_t* coverage, int width, int height,
                                 int stride, std::uint32_t colour) {
  if (coverage == nullptr || width <= 0 || height <= 0) return;
  const DrawTarget target = CurrentDrawTarget();
  const PixelSpan& dest = target.span;
  // Clipping is done in long long so x + width cannot overflow int. For example, x = -3, width 10
  // and a target 5 wide give columns [0, 5), n = 5, and reading starts at coverage column 3.
  const long long x1 = std::max<long long>(x, 0);
  const long long y1 = std::max<long long>(y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(x) + width, dest.width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + height, dest.height);
  if (x2 <= x1 || y2 <= y1) return;
  const RowBlender blender(target, true, false);
  const MaskRows mask(target, static_cast<int>(y1));
  const int n = static_cast<int>(x2 - x1);
  gInkRow.resize(static_cast<std::size_t>(n));
  // The colour's own alpha is dropped; each pixel's alpha is its coverage byte instead.
  const std::uint32_t rgb = colour & 0x00FFFFFFu;
  for (long long row = y1; row < y2; ++row) {
    const std::uint8_t* cover = coverage + (row - y) * stride + (x1 - x);
    for (int i = 0; i < n; ++i) gInkRow[i] = rgb | (static_cast<std::uint32_t>(cover[i]) << 24);
    blender.Blend(dest.Row(static_cast<int>(row)) + x1, gInkRow.data(), n, nullptr,
                  mask.At(static_cast<int>(x1), static_cast<int>(row)));
  }
}
