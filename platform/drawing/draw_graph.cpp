// The draw calls as affine maps onto raster.h.
#include "platform/drawing/draw_graph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/draw_batch.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/raster.h"

namespace {

bool Bool(int flag) { return flag != 0; }

// Source point p goes to pos + R(angle) * diag(sx, sy) * (p - pivot).
ForwardMap TurnedMap(double x, double y, double pivotX, double pivotY, double sx, double sy,
                     double angle) {
  // The map's columns are the rotated, scaled source axes, and the origin is chosen so that the
  // pivot lands on (x, y). For example, with pivot (16, 16), scale 1 and angle 0, the origin is (x
  // - 16, y - 16).
  const double c = std::cos(angle), s = std::sin(angle);
  ForwardMap m;
  m.uAxisX = sx * c;
  m.uAxisY = sx * s;
  m.vAxisX = -sy * s;
  m.vAxisY = sy * c;
  m.originX = x - pivotX * m.uAxisX - pivotY * m.vAxisX;
  m.originY = y - pivotX * m.uAxisY - pivotY * m.vAxisY;
  return m;
}

// Only the diagonal axis terms are set, so a reversed corner pair (x2 < x1) gives a negative
// uAxisX and mirrors the image. For example, a source 32 wide with x1 = 10 and x2 = 74 gives
// uAxisX = 2.
int DrawStretchedSource(const SourceImage& source, double x1, double y1, double x2, double y2,
                        int transFlag) {
  ForwardMap m;
  m.originX = x1;
  m.originY = y1;
  m.uAxisX = (x2 - x1) / source.span.width;
  m.vAxisY = (y2 - y1) / source.span.height;
  DrawMappedSource(source, m, Bool(transFlag));
  return 0;
}

}  // namespace

int DrawGraphAt(int x, int y, int graph, int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  DrawSourceAt(source, x, y, Bool(transFlag));
  return 0;
}

// The vector is static, so its capacity is reused from call to call; it is cleared first each
// time. An invalid graph is left out and makes the result -1, while the rest are still drawn in a
// single DrawSourcesAt.
int DrawGraphsAt(const GraphPlace* places, int count, int transFlag) {
  static std::vector<PlacedSource> sources;
  sources.clear();
  int result = 0;
  for (int i = 0; i < count; ++i) {
    PlacedSource placed{};
    if (!SourceFromGraph(places[i].graph, &placed.source)) {
      result = -1;
      continue;
    }
    placed.x = places[i].x;
    placed.y = places[i].y;
    sources.push_back(placed);
  }
  DrawSourcesAt(sources.data(), static_cast<int>(sources.size()), Bool(transFlag));
  return result;
}

int DrawGraphPart(int x, int y, int srcX, int srcY, int width, int height, int graph,
                  int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  // The whole-graph lookup runs first, so an invalid graph gives -1 while a part that clips to
  // nothing gives 0. With srcX = -5 the first surviving column is drawn at x + 5.
  if (!SourceFromGraphPart(graph, srcX, srcY, width, height, &source)) return 0;
  // A clipped-off left or top edge keeps the rest in place.
  DrawSourceAt(source,
               static_cast<long long>(x) + (std::max(srcX, 0) - static_cast<long long>(srcX)),
               static_cast<long long>(y) + (std::max(srcY, 0) - static_cast<long long>(srcY)),
               Bool(transFlag));
  return 0;
}

int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transFlag) {
  return DrawGraphStretchedF(x1, y1, x2, y2, graph, transFlag);
}

int DrawGraphStretchedF(double x1, double y1, double x2, double y2, int graph, int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  return DrawStretchedSource(source, x1, y1, x2, y2, transFlag);
}

int DrawGraphPartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcWidth,
                           int srcHeight, int graph, int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  // This returns before the scale divisions below, so a zero or negative source size never
  // divides.
  if (srcWidth <= 0 || srcHeight <= 0) return 0;
  if (!SourceFromGraphPart(graph, srcX, srcY, srcWidth, srcHeight, &source)) return 0;
  // The scales are per source pixel. With x1 = 0, x2 = 100 and srcWidth = 50, sx = 2, and srcX =
  // -10 moves the left edge to 20.
  const double sx = (static_cast<double>(x2) - x1) / srcWidth;
  const double sy = (static_cast<double>(y2) - y1) / srcHeight;
  const double left = x1 + (std::max(srcX, 0) - static_cast<double>(srcX)) * sx;
  const double top = y1 + (std::max(srcY, 0) - static_cast<double>(srcY)) * sy;
  // The far corners come from the clipped span's size, so a part cut short on the right or bottom
  // keeps the same scale.
  return DrawStretchedSource(source, left, top, left + source.span.width * sx,
                             top + source.span.height * sy, transFlag);
}

int DrawGraphRotatedF(double centreX, double centreY, double scale, double angle, int graph,
                      int transFlag, int mirrorFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  const double w = source.span.width, h = source.span.height;
  // Mirroring is a negative x scale about the centre.
  const double sx = mirrorFlag != 0 ? -scale : scale;
  // The graph's own centre (w / 2, h / 2) is the pivot placed at (centreX, centreY).
  DrawMappedSource(source, TurnedMap(centreX, centreY, w / 2, h / 2, sx, scale, angle),
                   Bool(transFlag));
  return 0;
}

int DrawGraphRotatedScaledXY(int x, int y, int pivotX, int pivotY, double scaleX, double scaleY,
                             double angle, int graph, int transFlag) {
  return DrawGraphRotatedScaledXYF(x, y, pivotX, pivotY, scaleX, scaleY, angle, graph, transFlag);
}

int DrawGraphRotatedScaledXYF(double x, double y, double pivotX, double pivotY, double scaleX,
                              double scaleY, double angle, int graph, int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  DrawMappedSource(source, TurnedMap(x, y, pivotX, pivotY, scaleX, scaleY, angle), Bool(transFlag));
  return 0;
}

int DrawGraphOnQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, int graph, int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  const double w = source.span.width, h = source.span.height;
  // Both triangles test the same expression of the diagonal, so a pixel
  // centre on it goes to exactly one of them: d(X, Y) = cross(BR - TL, P - TL).
  const double dx = x3 - x1, dy = y3 - y1;
  // This is the sign of the cross product of the diagonal TL→BR with P - TL: positive on one side
  // of the diagonal, negative on the other, zero on it.
  auto side = [&](double x, double y) { return dx * (y - y1) - dy * (x - x1); };
  auto halfOf = [&](double sign, bool strict) {
    // sign * d(X, Y) = sign * (-dy * X + dx * Y + (dy * x1 - dx * y1))
    return HalfPlane{-dy * sign, dx * sign, (dy * x1 - dx * y1) * sign, strict};
  };
  // (TL, TR, BR): source (0, 0), (w, 0), (w, h); TR's side, diagonal included.
  ForwardMap upper;
  upper.originX = x1;
  upper.originY = y1;
  // The u axis runs TL→TR across the width and the v axis TR→BR down the height, so source (w, h)
  // lands on BR.
  upper.uAxisX = (x2 - x1) / w;
  upper.uAxisY = (y2 - y1) / w;
  upper.vAxisX = (x3 - x2) / h;
  upper.vAxisY = (y3 - y2) / h;
  // The sign makes TR's side positive. This half is non-strict, so pixel centres exactly on the
  // diagonal belong here and the strict lower half skips them.
  const HalfPlane upperHalf = halfOf(side(x2, y2) >= 0 ? 1.0 : -1.0, false);
  DrawMappedSource(source, upper, Bool(transFlag), nullptr, &upperHalf);
  // (TL, BR, BL): source (0, 0), (w, h), (0, h); BL's side, diagonal excluded.
  ForwardMap lower;
  lower.originX = x1;
  lower.originY = y1;
  // With origin TL, the v axis TL→BL and the u axis BL→BR, source (w, h) reaches x1 + (x3 - x4) +
  // (x4 - x1) = x3, the same BR as the upper triangle.
  lower.uAxisX = (x3 - x4) / w;
  lower.uAxisY = (y3 - y4) / w;
  lower.vAxisX = (x4 - x1) / h;
  lower.vAxisY = (y4 - y1) / h;
  const HalfPlane lowerHalf = halfOf(side(x4, y4) >= 0 ? 1.0 : -1.0, true);
  DrawMappedSource(source, lower, Bool(transFlag), nullptr, &lowerHalf);
  return 0;
}

int DrawGraphTiled(int x1, int y1, int x2, int y2, int phaseX, int phaseY, int graph, double angle,
                   int transFlag) {
  SourceImage source;
  if (!SourceFromGraph(graph, &source)) return -1;
  // Only copies that can reach the target are visited, whatever the rectangle.
  const PixelSpan target = DrawBatchHolds() ? HeldBackScreen() : CurrentDrawTarget().span;
  // The corners are put in order and clipped to the target. For x1 = 100 and x2 = -20 on a
  // 640-wide target this gives [0, 100).
  const ClipRect clip{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                      std::min(std::max(x1, x2), target.width),
                      std::min(std::max(y1, y2), target.height)};
  if (clip.x1 >= clip.x2 || clip.y1 >= clip.y2) return 0;
  const long long w = source.span.width, h = source.span.height;
  // A turned copy reaches up to half its diagonal beyond its centre.
  const long long reach =
      angle == 0 ? 0 : static_cast<long long>(std::ceil(std::hypot(double(w), double(h)) / 2));
  const long long baseX = static_cast<long long>(x1) + phaseX;
  const long long baseY = static_cast<long long>(y1) + phaseY;
  // This is floor division for negative offsets as well: from = -5, base = 0, size = 32 gives -1,
  // not 0.
  auto firstIndex = [](long long from, long long base, long long size) {
    const long long d = from - base;
    return d >= 0 ? d / size : -((-d + size - 1) / size);
  };
  // The range starts one copy width (plus reach) left of the clip, so a copy that begins before
  // the clip but overlaps it is still visited. The index ranges are inclusive.
  const long long i1 = firstIndex(clip.x1 - reach - w, baseX, w);
  const long long i2 = firstIndex(clip.x2 + reach, baseX, w);
  const long long j1 = firstIndex(clip.y1 - reach - h, baseY, h);
  const long long j2 = firstIndex(clip.y2 + reach, baseY, h);
  for (long long j = j1; j <= j2; ++j) {
    for (long long i = i1; i <= i2; ++i) {
      const long long left = baseX + i * w, top = baseY + j * h;
      // Unturned copies are placed unscaled and cut to the rectangle by the clip.
      if (angle == 0) {
        DrawSourceAt(source, left, top, Bool(transFlag), &clip);
        continue;
      }
      // Each copy is turned about its own centre at scale 1, clipped to the same rectangle.
      DrawMappedSource(source,
                       TurnedMap(left + w / 2.0, top + h / 2.0, w / 2.0, h / 2.0, 1, 1, angle),
                       Bool(transFlag), &clip);
    }
  }
  return 0;
}
