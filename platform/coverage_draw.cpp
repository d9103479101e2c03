// Text reaches the target as coverage bitmaps drawn in one colour.
#include <algorithm>

#include "platform/compositor.h"
#include "platform/draw_coverage.h"

void BlendCoverageIntoDrawTarget(int x, int y, const std::uint8_t* coverage, int width, int height,
                                 int stride, std::uint32_t colour) {
  // A null bitmap or an empty size draws nothing.
  if (coverage == nullptr || width <= 0 || height <= 0) return;
  const DrawTarget target = CurrentDrawTarget();
  const PixelSpan& dest = target.span;
  // Clipping is done in 64 bits so that x + width cannot overflow.
  const long long x1 = std::max<long long>(x, 0);
  const long long y1 = std::max<long long>(y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(x) + width, dest.width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + height, dest.height);
  if (x2 <= x1 || y2 <= y1) return;
  // The setup is taken once for all rows, with source alpha used and the source not marked opaque.
  const BlendSetup setup = BlendSetup::FromState(target, true, false);
  for (long long row = y1; row < y2; ++row) {
    // Clipping on the left moves into the bitmap; for example, x = -3 makes x1 0 and starts at
    // column 3 of bitmap row (row - y).
    const std::uint8_t* cover = coverage + (row - y) * stride + (x1 - x);
    BlendColourRow(dest.Row(static_cast<int>(row)) + x1, colour, cover, static_cast<int>(x2 - x1),
                   setup, MaskForRow(target, static_cast<int>(x1), static_cast<int>(row)));
  }
}
