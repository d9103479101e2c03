#include "platform/drawing/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/drawing/compositor.h"
#include "platform/drawing/draw_batch.h"

namespace {

// Draws pixels [x1, x2) of row y, clipped to the target: a row of opaque
// pixels of the colour, blended without the transparency flag.
class SpanPainter {
 public:
  explicit SpanPainter(std::uint32_t colour)
      : target_(CurrentDrawTarget()), blender_(target_, false, true), mask_(target_) {
    ink_.assign(static_cast<std::size_t>(std::max(target_.span.width, 0)), colour | 0xFF000000u);
  }

  void Span(long long y, long long x1, long long x2) {
    const PixelSpan& dest = target_.span;
    if (y < 0 || y >= dest.height) return;
    x1 = std::max<long long>(x1, 0);
    x2 = std::min<long long>(x2, dest.width);
    if (x2 <= x1) return;
    const int row = static_cast<int>(y);
    const int left = static_cast<int>(x1);
    blender_.Blend(dest.Row(row) + left, ink_.data(), static_cast<int>(x2 - x1), nullptr,
                   mask_.At(left, row));
  }
  int Height() const { return target_.span.height; }

 private:
  DrawTarget target_;
  RowBlender blender_;
  MaskRows mask_;
  std::vector<std::uint32_t> ink_;
};

struct Point {
  double x, y;
};

// Fills a convex polygon by the pixel-centre rule. Works in doubled
// coordinates so integer corners and pixel centres stay exact; a centre on
// an edge belongs to the polygon when the edge is a left or top edge.
void FillConvexPolygon(SpanPainter& painter, std::vector<Point> points) {
  const std::size_t n = points.size();
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % n];
    area += (q.x - p.x) * (q.y + p.y);
  }
  if (area == 0 || !std::isfinite(area)) return;
  if (area > 0) std::reverse(points.begin(), points.end());
  double minY = points[0].y, maxY = points[0].y;
  for (Point& p : points) {
    p.x *= 2;
    p.y *= 2;
    minY = std::min(minY, p.y / 2);
    maxY = std::max(maxY, p.y / 2);
  }
  const long long yFrom = static_cast<long long>(std::max(std::floor(minY) - 1, -1.0));
  const long long yTo =
      static_cast<long long>(std::min(std::ceil(maxY) + 1, double(painter.Height())));
  for (long long y = yFrom; y < yTo; ++y) {
    const double cy = 2.0 * y + 1;
    double lo = -INFINITY, hi = INFINITY;
    bool loInclusive = true, hiInclusive = true, empty = false;
    for (std::size_t i = 0; i < n && !empty; ++i) {
      const Point& p = points[i];
      const Point& q = points[(i + 1) % n];
      const double dx = q.x - p.x, dy = q.y - p.y;
      // E(X) = dx * (cy - p.y) - dy * (X - p.x) > 0 inside.
      const bool tieInside = dy < 0 || (dy == 0 && dx > 0);
      const double a = dx * (cy - p.y) + dy * p.x;
      if (dy == 0) {
        if (a < 0 || (a == 0 && !tieInside)) empty = true;
        continue;
      }
      const double x = a / dy;  // where E changes sign
      if (dy < 0) {             // E grows with X: X > x
        if (x > lo || (x == lo && !tieInside)) {
          lo = x;
          loInclusive = tieInside;
        }
      } else {  // E falls with X: X < x
        if (x < hi || (x == hi && !tieInside)) {
          hi = x;
          hiInclusive = tieInside;
        }
      }
    }
    if (empty || !(lo <= hi)) continue;
    // Doubled centres 2x + 1 within the interval.
    long long x1 = static_cast<long long>(std::ceil(std::max((lo - 1) / 2, -1e15)));
    if (!loInclusive && 2.0 * x1 + 1 == lo) ++x1;
    long long x2 = static_cast<long long>(std::floor(std::min((hi - 1) / 2, 1e15))) + 1;
    if (!hiInclusive && 2.0 * (x2 - 1) + 1 == hi) --x2;
    painter.Span(y, x1, x2);
  }
}

void BresenhamLine(SpanPainter& painter, long long x1, long long y1, long long x2, long long y2) {
  const long long dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
  const long long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long long err = dx + dy;
  long long steps = std::max(dx, -dy);
  // Lines longer than any screen are clipped to what can matter.
  steps = std::min<long long>(steps, 1LL << 24);
  for (long long i = 0; i < steps; ++i) {
    painter.Span(y1, x1, x1 + 1);
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// The pixel span [from, to) of the ellipse's row y; from == to when empty.
struct RowSpan {
  long long from = 0, to = 0;
};

RowSpan EllipseRow(long long cx, long long cy, long long rx, long long ry, long long y) {
  // Inside: ((2X - 2cx) ry)^2 + ((2Y - 2cy) rx)^2 <= (2 rx ry)^2 with 2X = 2x + 1.
  using Wide = __int128;
  const Wide dy = 2 * y + 1 - 2 * cy;
  const Wide limit = (Wide(2) * rx * ry) * (Wide(2) * rx * ry);
  const Wide rest = limit - dy * dy * rx * rx;
  if (rest < 0) return {};
  auto inside = [&](long long x) {
    const Wide dx = 2 * x + 1 - 2 * cx;
    return dx * dx * ry * ry <= rest;
  };
  const double half = std::sqrt(static_cast<double>(rest)) / (2.0 * ry);
  long long right = static_cast<long long>(std::floor(cx + half - 0.5));
  while (inside(right + 1)) ++right;
  while (right >= cx && !inside(right)) --right;
  if (right < cx) return {};
  // Symmetric about cx: x inside iff 2cx - 1 - x inside.
  return {2 * cx - 1 - right, right + 1};
}

}  // namespace

int DrawRectangleShape(int x1, int y1, int x2, int y2, std::uint32_t colour, int filled) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return 0;
  if (filled != 0 && DrawBatchHolds()) {
    DrawTarget held;
    if (!HeldScreenTarget(&held)) return 0;
    HoldRectangle(ClipRect{std::max(x1, 0), std::max(y1, 0), std::min(x2, held.span.width),
                           std::min(y2, held.span.height)},
                  colour | 0xFF000000u, BlenderForDraw(held, false, true));
    return 0;
  }
  SpanPainter painter(colour);
  const long long top = std::max(y1, -1), bottom = std::min(y2, painter.Height() + 1);
  if (filled != 0) {
    for (long long y = top; y < bottom; ++y) painter.Span(y, x1, x2);
    return 0;
  }
  painter.Span(y1, x1, x2);
  if (y2 - 1 > y1) painter.Span(y2 - 1, x1, x2);
  for (long long y = std::max<long long>(top, y1 + 1); y < std::min<long long>(bottom, y2 - 1);
       ++y) {
    painter.Span(y, x1, x1 + 1);
    if (x2 - 1 > x1) painter.Span(y, x2 - 1, x2);
  }
  return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
  SpanPainter painter(colour);
  if (thickness <= 1) {
    BresenhamLine(painter, x1, y1, x2, y2);
    return 0;
  }
  const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
  const double length = std::hypot(bx - ax, by - ay);
  if (length == 0) return 0;
  const double nx = -(by - ay) / length * thickness / 2;
  const double ny = (bx - ax) / length * thickness / 2;
  FillConvexPolygon(
      painter, {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}});
  return 0;
}

int DrawEllipse(int cx, int cy, int rx, int ry, std::uint32_t colour, int filled) {
  // Beyond these bounds the exact test could overflow; nothing there can be seen.
  if (rx <= 0 || ry <= 0 || rx > (1 << 22) || ry > (1 << 22) || std::abs(cx) > (1 << 24) ||
      std::abs(cy) > (1 << 24)) {
    return 0;
  }
  SpanPainter painter(colour);
  const long long yFrom = std::max<long long>(static_cast<long long>(cy) - ry, -1);
  const long long yTo = std::min<long long>(static_cast<long long>(cy) + ry, painter.Height() + 1);
  for (long long y = yFrom; y < yTo; ++y) {
    const RowSpan row = EllipseRow(cx, cy, rx, ry, y);
    if (row.from >= row.to) continue;
    if (filled != 0) {
      painter.Span(y, row.from, row.to);
      continue;
    }
    // Interior: inside with all four neighbours inside.
    const RowSpan above = EllipseRow(cx, cy, rx, ry, y - 1);
    const RowSpan below = EllipseRow(cx, cy, rx, ry, y + 1);
    long long inFrom = std::max({row.from + 1, above.from, below.from});
    long long inTo = std::min({row.to - 1, above.to, below.to});
    if (above.from >= above.to || below.from >= below.to || inFrom >= inTo) {
      painter.Span(y, row.from, row.to);
      continue;
    }
    painter.Span(y, row.from, inFrom);
    painter.Span(y, inTo, row.to);
  }
  return 0;
}

int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour,
                      int filled) {
  SpanPainter painter(colour);
  if (filled != 0) {
    FillConvexPolygon(
        painter, {{double(x1), double(y1)}, {double(x2), double(y2)}, {double(x3), double(y3)}});
    return 0;
  }
  BresenhamLine(painter, x1, y1, x2, y2);
  BresenhamLine(painter, x2, y2, x3, y3);
  BresenhamLine(painter, x3, y3, x1, y1);
  return 0;
}
