// The rule-image transition (formula in draw_graph.h).
#include <algorithm>
#include <vector>

#include "platform/drawing/compositor.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/raster.h"

namespace {

// Reused by every call and every row, resized to the clipped width, so a transition allocates only
// when it is wider than any before it.
std::vector<std::uint8_t> gRuleCoverage;
// Used only when the source and the target share one store: each source row is copied here first,
// so the blend never reads pixels it has already written.
std::vector<std::uint32_t> gTransitionCopy;

}  // namespace

// Returns -1 when either graph is invalid, 0 otherwise. The rule image is stretched over the
// source by nearest sampling, and the box is clipped to the target.
int DrawGraphThroughBlendGraph(int x, int y, int graph, int blendGraph, int borderParam,
                               int borderRange) {
  SourceImage source, rule;
  if (!SourceFromGraph(graph, &source) || !SourceFromGraph(blendGraph, &rule)) return -1;
  const DrawTarget target = CurrentDrawTarget();
  const PixelSpan& dest = target.span;
  const PixelSpan& src = source.span;
  const long long x1 = std::max<long long>(x, 0);
  const long long y1 = std::max<long long>(y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(x) + src.width, dest.width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + src.height, dest.height);
  if (x2 <= x1 || y2 <= y1) return 0;

  const int p = std::clamp(borderParam, 0, 255);
  const int range = std::clamp(borderRange, 1, 255);
  // Coverage of each grey level, once per call.
  std::uint8_t coverageOfGrey[256];
  for (int r = 0; r < 256; ++r) {
    // With p = 128 and range = 64, grey 128 gives (192 * 255 - 128 * 319) / 64 = 127, grey 64
    // gives -128 (clamped to 0) and grey 192 gives 382 (clamped to 255).
    const int c = ((r + range) * 255 - p * (255 + range)) / range;
    coverageOfGrey[r] = static_cast<std::uint8_t>(std::clamp(c, 0, 255));
  }

  const RowBlender blender(target, true, source.opaque);
  const MaskRows mask(target, static_cast<int>(y1));
  const int n = static_cast<int>(x2 - x1);
  gRuleCoverage.resize(static_cast<std::size_t>(n));
  for (long long dy = y1; dy < y2; ++dy) {
    const long long sy = dy - y;
    const std::uint32_t* ruleRow =
        rule.span.Row(static_cast<int>(sy * rule.span.height / src.height));
    for (int i = 0; i < n; ++i) {
      const long long sx = x1 + i - x;
      // Only the low byte of the rule pixel picks the grey level.
      gRuleCoverage[i] = coverageOfGrey[ruleRow[sx * rule.span.width / src.width] & 0xFF];
    }
    const std::uint32_t* row = src.Row(static_cast<int>(sy)) + (x1 - x);
    if (source.store == target.store) {
      gTransitionCopy.assign(row, row + n);
      row = gTransitionCopy.data();
    }
    blender.Blend(dest.Row(static_cast<int>(dy)) + x1, row, n, gRuleCoverage.data(),
                  mask.At(static_cast<int>(x1), static_cast<int>(dy)));
  }
  return 0;
}
