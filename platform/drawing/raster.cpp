#include "platform/drawing/raster.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/drawing/brightened_sources.h"
#include "platform/drawing/compositor.h"
#include "platform/drawing/draw_batch.h"
#include "platform/drawing/draw_target.h"

namespace {

constexpr double kFixedOne = 65536.0;

std::vector<std::uint32_t> gRowPixels;
std::vector<std::uint32_t> gSourceCopy;
std::vector<const std::uint32_t*> gRunLines;

std::uint32_t Interp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb =
      (((p & 0x00FF00FF) * g + (q & 0x00FF00FF) * f + 0x00800080) >> 8) & 0x00FF00FF;
  const std::uint32_t ag =
      (((p >> 8) & 0x00FF00FF) * g + ((q >> 8) & 0x00FF00FF) * f + 0x00800080) & 0xFF00FF00;
  return rb | ag;
}

// Asks for the destination pixels [from, to) of a row ahead of their blend:
// a picture's rows are short and a screen apart, too short for the
// processor to see the stream coming, and its back screen is larger than
// the caches.
constexpr int kPrefetchPixels = 768;
void PrefetchRow(const std::uint32_t* row, int from, int to) {
  constexpr int kLinePixels = 16;
  for (int x = from; x < to; x += kLinePixels) __builtin_prefetch(row + x, 1);
  if (from < to) __builtin_prefetch(row + to - 1, 1);
}

int ClampIndex(std::int64_t i, int size) {
  return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i));
}

std::uint32_t SampleNearest(const PixelSpan& s, std::int64_t u, std::int64_t v) {
  return s.Row(ClampIndex(v >> 16, s.height))[ClampIndex(u >> 16, s.width)];
}

std::uint32_t SampleBilinear(const PixelSpan& s, std::int64_t u, std::int64_t v) {
  const std::int64_t ub = u - 32768;
  const std::int64_t vb = v - 32768;
  const std::int64_t iu = ub >> 16;
  const std::int64_t iv = vb >> 16;
  const std::uint32_t fu = static_cast<std::uint32_t>(ub >> 8) & 0xFF;
  const std::uint32_t fv = static_cast<std::uint32_t>(vb >> 8) & 0xFF;
  const int u0 = ClampIndex(iu, s.width);
  const int u1 = ClampIndex(iu + 1, s.width);
  const std::uint32_t* row0 = s.Row(ClampIndex(iv, s.height));
  const std::uint32_t* row1 = s.Row(ClampIndex(iv + 1, s.height));
  return Interp(Interp(row0[u0], row0[u1], fu), Interp(row1[u0], row1[u1], fu), fv);
}

// One linear function of the pixel centre X along a row: A + B * X.
struct Linear {
  double a, b;
  double At(int x) const { return a + b * (x + 0.5); }
};

// Narrows [*from, *to) to the integers x whose centre gives lo <= f < hi;
// `inverse` is 1 / f.b, worked out once per draw (its rounding moves the
// estimate by far less than its margin).
void NarrowRange(const Linear& f, double inverse, double lo, double hi, int* from, int* to) {
  if (*from >= *to) return;
  if (f.b == 0) {
    if (!(f.a >= lo && f.a < hi)) *to = *from;
    return;
  }
  double xLo = (lo - f.a) * inverse;
  double xHi = (hi - f.a) * inverse;
  if (f.b < 0) std::swap(xLo, xHi);
  // Centres in [xLo, xHi] (ends checked exactly below).
  const double first = std::ceil(xLo - 0.5) - 1;
  const double last = std::floor(xHi - 0.5) + 1;
  if (first > *from) *from = static_cast<int>(std::min<double>(first, *to));
  if (last + 1 < *to) *to = static_cast<int>(std::max<double>(last + 1, *from));
}

struct RowMap {
  Linear u, v;
  bool hasHalfPlane = false;
  bool strict = false;
  Linear half;  // the half-plane along this row
  double width, height;
  // 1 / b of u, v and the half-plane: the same on every row.
  double uInverse = 0, vInverse = 0, halfInverse = 0;

  bool Inside(int x) const {
    const double uu = u.At(x);
    const double vv = v.At(x);
    if (!(uu >= 0 && uu < width && vv >= 0 && vv < height)) return false;
    if (!hasHalfPlane) return true;
    const double h = half.At(x);
    return strict ? h > 0 : h >= 0;
  }
};

// The drawn pixels of one row within [clipFrom, clipTo).
void RowRange(const RowMap& m, int clipFrom, int clipTo, int* from, int* to) {
  *from = clipFrom;
  *to = clipTo;
  NarrowRange(m.u, m.uInverse, 0, m.width, from, to);
  NarrowRange(m.v, m.vInverse, 0, m.height, from, to);
  if (m.hasHalfPlane) NarrowRange(m.half, m.halfInverse, 0, INFINITY, from, to);
  // The estimates above are one pixel generous; settle the ends exactly.
  while (*from < *to && !m.Inside(*from)) ++*from;
  while (*to > *from && !m.Inside(*to - 1)) --*to;
}

bool IsWholeTranslation(const ForwardMap& m) {
  return m.uAxisX == 1 && m.uAxisY == 0 && m.vAxisX == 0 && m.vAxisY == 1 &&
         std::floor(m.originX) == m.originX && std::floor(m.originY) == m.originY &&
         std::fabs(m.originX) < 1e9 && std::fabs(m.originY) < 1e9;
}

}  // namespace

std::int64_t ToFixed(double v) {
  const double x = std::clamp(v, -1e12, 1e12) * kFixedOne;
  if (!std::isfinite(x)) return std::llround(x);
  // Below 2^63, so the truncation is defined; x minus its truncation is
  // exact (either x is whole, or both lie within a factor of two).
  std::int64_t t = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(t);
  if (fraction >= 0.5) ++t;
  if (fraction <= -0.5) --t;
  return t;
}

namespace {

// The source to read from while drawing into `target`: a graph drawn into its
// own store is read from a copy.
SourceImage ReadableSource(const SourceImage& source, const DrawTarget& target) {
  if (source.store == nullptr || source.store != target.store) return source;
  const PixelSpan& s = source.span;
  gSourceCopy.resize(static_cast<std::size_t>(s.width) * s.height);
  for (int y = 0; y < s.height; ++y) {
    std::copy_n(s.Row(y), s.width, &gSourceCopy[static_cast<std::size_t>(y) * s.width]);
  }
  SourceImage copy = source;
  copy.span = PixelSpan{gSourceCopy.data(), s.width, s.height, s.width};
  return copy;
}

ClipRect TargetBox(const DrawTarget& target, const ClipRect* clip) {
  ClipRect box{0, 0, target.span.width, target.span.height};
  if (clip != nullptr) {
    box.x1 = std::max(box.x1, clip->x1);
    box.y1 = std::max(box.y1, clip->y1);
    box.x2 = std::min(box.x2, clip->x2);
    box.y2 = std::min(box.y2, clip->y2);
  }
  return box;
}

// The rows [rowFrom, rowTo) and columns [colFrom, colTo) of `box` that the
// mapped source rectangle may reach; false when none.
struct MappedBounds {
  int rowFrom, rowTo, colFrom, colTo;
};
bool BoundsOfMap(const PixelSpan& src, const ForwardMap& map, const ClipRect& box,
                 MappedBounds* out) {
  const double w = src.width, h = src.height;
  const double xs[4] = {map.originX, map.originX + w * map.uAxisX, map.originX + h * map.vAxisX,
                        map.originX + w * map.uAxisX + h * map.vAxisX};
  const double ys[4] = {map.originY, map.originY + w * map.uAxisY, map.originY + h * map.vAxisY,
                        map.originY + w * map.uAxisY + h * map.vAxisY};
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  if (!std::isfinite(minX + maxX + minY + maxY)) return false;
  out->rowFrom = static_cast<int>(std::clamp(std::floor(minY) - 1, double(box.y1), double(box.y2)));
  out->rowTo = static_cast<int>(std::clamp(std::ceil(maxY) + 1, double(box.y1), double(box.y2)));
  out->colFrom = static_cast<int>(std::clamp(std::floor(minX) - 1, double(box.x1), double(box.x2)));
  out->colTo = static_cast<int>(std::clamp(std::ceil(maxX) + 1, double(box.x1), double(box.x2)));
  return out->rowFrom < out->rowTo && out->colFrom < out->colTo;
}

// The source a draw reads: where the draw samples whole pixels, a copy that
// already carries the draw brightness once one is worth it (`*brightened`).
SourceImage BrightenedWhereItServes(const SourceImage& source, bool wholePixels, bool* brightened) {
  SourceImage out = source;
  *brightened = wholePixels && !PlainDrawPathsForced() &&
                UseBrightenedSource(out, CurrentDrawState().brightness,
                                    static_cast<long long>(out.span.width) * out.span.height);
  return out;
}

// Whether the n nearest samples from 16.16 position u0, stepping by du, all
// lie in [0, width): u moves one way, so both ends inside keep every sample
// inside.
bool NearestSamplesInside(std::int64_t u0, std::int64_t du, std::int64_t n, int width) {
  const std::int64_t first = u0 >> 16, last = (u0 + du * (n - 1)) >> 16;
  return first >= 0 && first < width && last >= 0 && last < width;
}

bool DegenerateMap(const ForwardMap& map) {
  const double det = map.uAxisX * map.vAxisY - map.vAxisX * map.uAxisY;
  return !std::isfinite(det) || std::fabs(det) < 1e-12;
}

}  // namespace

// Unscaled with the top-left corner at whole pixel (ox, oy): source rows
// straight onto target rows (what the mapped path gives, without its
// arithmetic).
void DrawTranslatedWith(const DrawTarget& target, const SourceImage& source, long long ox,
                        long long oy, const ClipRect& box, const RowBlender& blender) {
  const PixelSpan& src = source.span;
  const long long x1 = std::max<long long>(ox, box.x1);
  const long long x2 = std::min<long long>(ox + src.width, box.x2);
  const long long y1 = std::max<long long>(oy, box.y1);
  const long long y2 = std::min<long long>(oy + src.height, box.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const MaskRows mask(target, static_cast<int>(y1));
  std::uint32_t* dest = target.span.Row(static_cast<int>(y1)) + x1;
  const std::uint32_t* from = src.Row(static_cast<int>(y1 - oy)) + (x1 - ox);
  const int width = static_cast<int>(x2 - x1), height = static_cast<int>(y2 - y1);
  if (!mask.MaybeMasked()) {
    blender.BlendRect(dest, target.span.stride, from, src.stride, width, height);
    return;
  }
  for (int y = 0; y < height; ++y, dest += target.span.stride, from += src.stride) {
    blender.Blend(dest, from, width, nullptr,
                  mask.At(static_cast<int>(x1), static_cast<int>(y1) + y));
  }
}

bool SourceFromGraph(int graph, SourceImage* out) {
  GraphView* view = FindGraph(graph);
  if (view == nullptr) return false;
  out->span = ViewPixels(*view);
  if (out->span.Empty()) return false;
  out->opaque = IsViewOpaque(*view);
  out->store = view->store.get();
  return true;
}

bool SourceFromGraphPart(int graph, int x, int y, int width, int height, SourceImage* out) {
  if (!SourceFromGraph(graph, out)) return false;
  const long long x1 = std::max(x, 0);
  const long long y1 = std::max(y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(x) + width, out->span.width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + height, out->span.height);
  if (x2 <= x1 || y2 <= y1) return false;
  out->span.pixels = out->span.Row(static_cast<int>(y1)) + x1;
  out->span.width = static_cast<int>(x2 - x1);
  out->span.height = static_cast<int>(y2 - y1);
  return true;
}

void DrawSourceAt(const SourceImage& sourceIn, long long x, long long y, bool useSourceAlpha,
                  const ClipRect* clip) {
  if (PlainDrawPathsForced()) {
    // The plain path maps every pixel, as for any other draw.
    ForwardMap m;
    m.originX = static_cast<double>(x);
    m.originY = static_cast<double>(y);
    DrawMappedSource(sourceIn, m, useSourceAlpha, clip);
    return;
  }
  if (sourceIn.span.Empty()) return;
  bool brightened;
  const SourceImage source = BrightenedWhereItServes(sourceIn, true, &brightened);
  if (DrawBatchHolds()) {
    DrawTarget held;
    if (!HeldScreenTarget(&held)) return;
    HoldTranslatedDraw(source, x, y, TargetBox(held, clip),
                       BlenderForDraw(held, useSourceAlpha, source.opaque, brightened));
    return;
  }
  const DrawTarget target = CurrentDrawTarget();
  if (target.span.Empty()) return;
  const SourceImage readable = ReadableSource(source, target);
  DrawTranslatedWith(target, readable, x, y, TargetBox(target, clip),
                     BlenderForDraw(target, useSourceAlpha, readable.opaque, brightened));
}

void DrawMappedSource(const SourceImage& sourceIn, const ForwardMap& map, bool useSourceAlpha,
                      const ClipRect* clip, const HalfPlane* halfPlane) {
  if (sourceIn.span.Empty() || DegenerateMap(map)) return;
  const bool bilinear = CurrentDrawState().sampling != 0;
  // Bilinear samples blend neighbours before the brightness: only whole
  // source pixels can carry it.
  bool brightened;
  const SourceImage source = BrightenedWhereItServes(sourceIn, !bilinear, &brightened);
  if (DrawBatchHolds()) {
    DrawTarget held;
    if (!HeldScreenTarget(&held)) return;
    const ClipRect box = TargetBox(held, clip);
    const RowBlender& blender = BlenderForDraw(held, useSourceAlpha, source.opaque, brightened);
    if (halfPlane == nullptr && IsWholeTranslation(map)) {
      HoldTranslatedDraw(source, static_cast<long long>(map.originX),
                         static_cast<long long>(map.originY), box, blender);
      return;
    }
    MappedBounds bounds;
    if (!BoundsOfMap(source.span, map, box, &bounds)) return;
    HoldMappedDraw(source, map, box, halfPlane, blender, bilinear, bounds.rowFrom, bounds.rowTo);
    return;
  }
  const DrawTarget target = CurrentDrawTarget();
  if (target.span.Empty()) return;
  const SourceImage readable = ReadableSource(source, target);
  DrawMappedWith(target, readable, map, TargetBox(target, clip), halfPlane,
                 BlenderForDraw(target, useSourceAlpha, readable.opaque, brightened), bilinear);
}

void DrawMappedWith(const DrawTarget& target, const SourceImage& source, const ForwardMap& map,
                    const ClipRect& box, const HalfPlane* halfPlane, const RowBlender& blender,
                    bool bilinear) {
  const PixelSpan& src = source.span;
  if (!PlainDrawPathsForced() && halfPlane == nullptr && IsWholeTranslation(map)) {
    DrawTranslatedWith(target, source, static_cast<long long>(map.originX),
                       static_cast<long long>(map.originY), box, blender);
    return;
  }
  MappedBounds bounds;
  if (!BoundsOfMap(src, map, box, &bounds)) return;
  // Plain names, not a structured binding: the lambdas below capture them.
  const int rowFrom = bounds.rowFrom, rowTo = bounds.rowTo;
  const int colFrom = bounds.colFrom, colTo = bounds.colTo;
  const double det = map.uAxisX * map.vAxisY - map.vAxisX * map.uAxisY;
  const double w = src.width, h = src.height;

  // Inverse map: (u, v) of destination point (X, Y).
  const double iuX = map.vAxisY / det, iuY = -map.vAxisX / det;
  const double ivX = -map.uAxisY / det, ivY = map.uAxisX / det;

  const MaskRows mask(target, rowFrom);
  const bool plain = PlainDrawPathsForced();
  const BilinearRowFunction sampleBilinear = SelectBilinearRow();
  gRowPixels.resize(static_cast<std::size_t>(colTo - colFrom));
  // Rows asked for ahead: enough of them to cover the wait for memory.
  const int ahead = target.rowsCached ? 0 : std::clamp(kPrefetchPixels / (colTo - colFrom), 2, 16);
  for (int y = rowFrom; y < std::min(rowTo, rowFrom + ahead); ++y) {
    PrefetchRow(target.span.Row(y), colFrom, colTo);
  }

  RowMap m;
  m.width = w;
  m.height = h;
  // (NarrowRange reads no inverse of a zero slope.)
  m.uInverse = iuX != 0 ? 1 / iuX : 0;
  m.vInverse = ivX != 0 ? 1 / ivX : 0;
  if (halfPlane != nullptr) {
    m.hasHalfPlane = true;
    m.strict = halfPlane->strict;
    m.halfInverse = halfPlane->a != 0 ? 1 / halfPlane->a : 0;
  }
  // Unturned: u does not change from row to row and v not along a row, so
  // every row inside the source's height draws the same columns from the
  // same u; they are worked out once.
  const bool unturned = !plain && halfPlane == nullptr && map.uAxisY == 0 && map.vAxisX == 0;
  struct Columns {
    int from = 0, to = 0;
    std::int64_t du = 0, u0 = 0;
  };
  std::optional<Columns> columns;
  const auto rowMapAt = [&](int y) {
    const double dy = y + 0.5 - map.originY;
    m.u = Linear{iuY * dy - iuX * map.originX, iuX};
    m.v = Linear{ivY * dy - ivX * map.originX, ivX};
  };
  // The columns of the unturned row inside the source that m is set for.
  const auto columnsOfRow = [&] {
    Columns c;
    RowRange(m, colFrom, colTo, &c.from, &c.to);
    c.du = ToFixed(m.u.b);
    c.u0 = ToFixed(m.u.At(colFrom)) + c.du * (c.from - colFrom);
    return c;
  };
  // Unturned and sampled nearest (a zoomed picture), every row inside the
  // source differs from the others only in its source line: the rows are
  // handed to the blender together. Left to the row by row path below where
  // samples need clamping, rows are unscaled, or the blender has no such
  // kernel.
  const auto nearestRows = [&]() -> bool {
    int first = rowTo;
    gRunLines.clear();
    for (int y = rowFrom; y < rowTo; ++y) {
      rowMapAt(y);
      if (!(m.v.a >= 0 && m.v.a < m.height)) {
        // v moves one way with y: the rows inside are one run.
        if (!gRunLines.empty()) break;
        continue;
      }
      if (gRunLines.empty()) {
        first = y;
        const Columns c = columnsOfRow();
        const std::int64_t n = c.to - c.from;
        if (n > 0 && (c.du == 65536 || !NearestSamplesInside(c.u0, c.du, n, src.width))) {
          return false;
        }
        columns = c;
      }
      gRunLines.push_back(src.Row(ClampIndex(ToFixed(m.v.At(colFrom)) >> 16, src.height)));
      // The first rows were asked for above.
      if (ahead > 0 && y >= rowFrom + ahead) {
        PrefetchRow(target.span.Row(y), columns->from, columns->to);
      }
    }
    if (gRunLines.empty() || columns->to <= columns->from) return true;
    return blender.BlendNearest(
        target.span.Row(first) + columns->from, target.span.stride, columns->to - columns->from,
        NearestRowsRequest{gRunLines.data(), static_cast<int>(gRunLines.size()), src.width,
                           columns->u0, columns->du});
  };
  if (unturned && !bilinear && !mask.MaybeMasked() && blender.HasNearestBlend() && nearestRows()) {
    return;
  }
  for (int y = rowFrom; y < rowTo; ++y) {
    rowMapAt(y);
    if (halfPlane != nullptr) {
      // The centre X is added by Linear::At: a * (x + 0.5) + (b * Y + c).
      m.half = Linear{halfPlane->b * (y + 0.5) + halfPlane->c, halfPlane->a};
    }
    int from, to;
    std::int64_t du, u0;
    if (unturned) {
      // v is m.v.a all along the row.
      const bool inside = m.v.a >= 0 && m.v.a < m.height;
      if (inside && !columns) columns = columnsOfRow();
      from = inside ? columns->from : colFrom;
      to = inside ? columns->to : colFrom;
      du = inside ? columns->du : 0;
      u0 = inside ? columns->u0 : 0;
    } else {
      RowRange(m, colFrom, colTo, &from, &to);
      du = ToFixed(m.u.b);
      u0 = ToFixed(m.u.At(colFrom)) + du * (from - colFrom);
    }
    if (ahead > 0 && y + ahead < rowTo) PrefetchRow(target.span.Row(y + ahead), from, to);
    if (from >= to) continue;
    const int n = to - from;
    // Anchored at the box's first column, so draws that share a map (the two
    // triangles of a parallelogram) sample every pixel alike.
    const std::int64_t dv = unturned ? 0 : ToFixed(m.v.b);
    const std::int64_t v0 = ToFixed(m.v.At(colFrom)) + dv * (from - colFrom);
    const std::uint32_t* row = nullptr;
    const std::int64_t iu = u0 >> 16, iv = v0 >> 16;
    const bool aligned = !bilinear || ((u0 & 0xFFFF) == 0x8000 && (v0 & 0xFFFF) == 0x8000);
    if (!plain && du == 65536 && dv == 0 && aligned && iu >= 0 && iu + n <= src.width && iv >= 0 &&
        iv < src.height) {
      row = src.Row(static_cast<int>(iv)) + iu;  // a straight run of source pixels
    } else if (!plain && !bilinear && dv == 0) {
      const std::uint32_t* line = src.Row(ClampIndex(iv, src.height));
      std::int64_t u = u0;
      if (NearestSamplesInside(u0, du, n, src.width)) {
        // No sample needs clamping (a zoomed picture's every row).
        if (mask.At(from, y) == nullptr &&
            blender.BlendNearest(target.span.Row(y) + from, target.span.stride, n,
                                 NearestRowsRequest{&line, 1, src.width, u0, du})) {
          continue;
        }
        std::uint32_t* out = gRowPixels.data();
        for (int i = 0; i < n; ++i, u += du) out[i] = line[u >> 16];
      } else {
        for (int i = 0; i < n; ++i, u += du) gRowPixels[i] = line[ClampIndex(u >> 16, src.width)];
      }
      row = gRowPixels.data();
    } else if (!plain && bilinear) {
      const BilinearRowRequest samples{src.pixels, src.width, src.height, src.stride,
                                       u0,         v0,        du,         dv};
      const std::uint8_t* rowMask = mask.At(from, y);
      if (rowMask == nullptr && blender.BlendBilinear(target.span.Row(y) + from, n, samples)) {
        continue;
      }
      sampleBilinear(
          gRowPixels.data(), n,
          BilinearRowRequest{src.pixels, src.width, src.height, src.stride, u0, v0, du, dv});
      row = gRowPixels.data();
    } else {
      std::int64_t u = u0, v = v0;
      for (int i = 0; i < n; ++i, u += du, v += dv) {
        gRowPixels[i] = bilinear ? SampleBilinear(src, u, v) : SampleNearest(src, u, v);
      }
      row = gRowPixels.data();
    }
    blender.Blend(target.span.Row(y) + from, row, n, nullptr, mask.At(from, y));
  }
}
