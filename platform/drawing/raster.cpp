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

// Folds the centres X (reals) where lo <= f < hi into [*xFrom, *xTo], or
// sets *none where no centre gives it; `inverse` is 1 / f.b, worked out once
// per draw (its rounding moves the ends by far less than the margin the
// caller leaves). A NaN end leaves the bounds as they were.
[[gnu::always_inline]] inline void FoldRange(const Linear& f, double inverse, double lo, double hi,
                                             double* xFrom, double* xTo, bool* none) {
  if (f.b == 0) {
    if (!(f.a >= lo && f.a < hi)) *none = true;
    return;
  }
  double xLo = (lo - f.a) * inverse;
  double xHi = (hi - f.a) * inverse;
  if (f.b < 0) std::swap(xLo, xHi);
  *xFrom = std::max(*xFrom, xLo);
  *xTo = std::min(*xTo, xHi);
}

// ceil and floor of x, |x| below 2^31, without the library's calls or their
// inline stand-ins.
int CeilOf(double x) {
  const int t = static_cast<int>(x);
  return t + (t < x);
}
int FloorOf(double x) {
  const int t = static_cast<int>(x);
  return t - (t > x);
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
  double xFrom = clipFrom, xTo = clipTo;
  bool none = false;
  FoldRange(m.u, m.uInverse, 0, m.width, &xFrom, &xTo, &none);
  FoldRange(m.v, m.vInverse, 0, m.height, &xFrom, &xTo, &none);
  if (m.hasHalfPlane) FoldRange(m.half, m.halfInverse, 0, INFINITY, &xFrom, &xTo, &none);
  if (none) {
    *from = *to = clipFrom;
    return;
  }
  // Held to the clip, so the ends convert exactly.
  xFrom = std::min<double>(xFrom, clipTo);
  xTo = std::max<double>(xTo, clipFrom);
  // Centres in [xFrom, xTo], one pixel generous at each end; settled exactly
  // below.
  *from = std::clamp(CeilOf(xFrom - 0.5) - 1, clipFrom, clipTo);
  *to = std::clamp(FloorOf(xTo - 0.5) + 2, *from, clipTo);
  while (*from < *to && !m.Inside(*from)) ++*from;
  while (*to > *from && !m.Inside(*to - 1)) --*to;
}

bool IsWholeTranslation(const ForwardMap& m) {
  return m.uAxisX == 1 && m.uAxisY == 0 && m.vAxisX == 0 && m.vAxisY == 1 &&
         std::floor(m.originX) == m.originX && std::floor(m.originY) == m.originY &&
         std::fabs(m.originX) < 1e9 && std::fabs(m.originY) < 1e9;
}

// ToFixed, inline for the rows of a mapped draw.
[[gnu::always_inline]] inline std::int64_t FixedOf(double v) {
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

}  // namespace

std::int64_t ToFixed(double v) { return FixedOf(v); }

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
  const PlacedBounds placed = PlacedWithin(ox, oy, src.width, src.height, box);
  if (placed.Empty()) return;
  const auto [x1, y1, x2, y2] = placed;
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

void DrawSourcesAt(const PlacedSource* sources, int count, bool useSourceAlpha) {
  if (PlainDrawPathsForced()) {
    for (int i = 0; i < count; ++i) {
      DrawSourceAt(sources[i].source, sources[i].x, sources[i].y, useSourceAlpha);
    }
    return;
  }
  const bool holds = DrawBatchHolds();
  DrawTarget target;
  if (holds) {
    if (!HeldScreenTarget(&target)) return;
  } else {
    target = CurrentDrawTarget();
    if (target.span.Empty()) return;
  }
  const ClipRect box = TargetBox(target, nullptr);
  // The draw state stays through the call: a blender per kind of source,
  // looked up once.
  const RowBlender* blenders[2][2] = {};
  for (int i = 0; i < count; ++i) {
    bool brightened;
    const SourceImage source = BrightenedWhereItServes(sources[i].source, true, &brightened);
    if (source.span.Empty()) continue;
    const RowBlender*& kind = blenders[source.opaque ? 1 : 0][brightened ? 1 : 0];
    if (kind == nullptr) kind = &BlenderForDraw(target, useSourceAlpha, source.opaque, brightened);
    const RowBlender& blender = *kind;
    if (holds) {
      HoldTranslatedInRow(source, sources[i].x, sources[i].y, box, blender);
    } else {
      DrawTranslatedWith(target, ReadableSource(source, target), sources[i].x, sources[i].y, box,
                         blender);
    }
  }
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

namespace {

// One row's drawn columns [from, to), with the source u at `from` and its
// step per pixel in 16.16.
struct RowRun {
  int from = 0, to = 0;
  std::int64_t du = 0, u0 = 0;
};

// One draw through a turned, zoomed or half-plane cut map, row by row.
class MappedDraw {
 public:
  MappedDraw(const DrawTarget& target, const SourceImage& source, const ForwardMap& map,
             const HalfPlane* halfPlane, const RowBlender& blender, bool bilinear,
             const MappedBounds& bounds)
      : target_(target),
        src_(source.span),
        map_(map),
        halfPlane_(halfPlane),
        blender_(blender),
        bilinear_(bilinear),
        rowFrom_(bounds.rowFrom),
        rowTo_(bounds.rowTo),
        colFrom_(bounds.colFrom),
        colTo_(bounds.colTo),
        mask_(target, bounds.rowFrom),
        plain_(PlainDrawPathsForced()),
        sampleBilinear_(SelectBilinearRow()) {
    // Inverse map: (u, v) of destination point (X, Y).
    const double det = map.uAxisX * map.vAxisY - map.vAxisX * map.uAxisY;
    iuX_ = map.vAxisY / det;
    iuY_ = -map.vAxisX / det;
    ivX_ = -map.uAxisY / det;
    ivY_ = map.uAxisX / det;
    m_.width = src_.width;
    m_.height = src_.height;
    // (FoldRange reads no inverse of a zero slope.)
    // The steps along a row, the same on every row.
    du_ = FixedOf(iuX_);
    dv_ = FixedOf(ivX_);
    m_.uInverse = iuX_ != 0 ? 1 / iuX_ : 0;
    m_.vInverse = ivX_ != 0 ? 1 / ivX_ : 0;
    if (halfPlane != nullptr) {
      m_.hasHalfPlane = true;
      m_.strict = halfPlane->strict;
      m_.halfInverse = halfPlane->a != 0 ? 1 / halfPlane->a : 0;
    }
    // Unturned: u does not change from row to row and v not along a row, so
    // every row inside the source's height draws the same columns from the
    // same u; they are worked out once.
    unturned_ = !plain_ && halfPlane == nullptr && map.uAxisY == 0 && map.vAxisX == 0;
    // Rows asked for ahead: enough of them to cover the wait for memory.
    ahead_ = target.rowsCached ? 0 : std::clamp(kPrefetchPixels / (colTo_ - colFrom_), 2, 16);
  }

  void PrefetchFirstRows() const {
    for (int y = rowFrom_; y < std::min(rowTo_, rowFrom_ + ahead_); ++y) {
      PrefetchRow(target_.span.Row(y), colFrom_, colTo_);
    }
  }

  // Unturned and sampled nearest (a zoomed picture), every row inside the
  // source differs from the others only in its source line: the rows are
  // handed to the blender together. Left to the row by row path below where
  // samples need clamping, rows are unscaled, or the blender has no such
  // kernel.
  bool NearestRunsServe() const {
    return unturned_ && !bilinear_ && !mask_.MaybeMasked() && blender_.HasNearestBlend();
  }
  bool DrawNearestRuns();

  void DrawRows() {
    for (int y = rowFrom_; y < rowTo_; ++y) {
      SetRow(y);
      const RowRun run = RunOfRow();
      if (ahead_ > 0 && y + ahead_ < rowTo_) {
        PrefetchRow(target_.span.Row(y + ahead_), run.from, run.to);
      }
      if (run.from < run.to) DrawRow(y, run);
    }
  }

 private:
  // Sets the row map for destination row y.
  void SetRow(int y) {
    const double dy = y + 0.5 - map_.originY;
    m_.u = Linear{iuY_ * dy - iuX_ * map_.originX, iuX_};
    m_.v = Linear{ivY_ * dy - ivX_ * map_.originX, ivX_};
    if (halfPlane_ != nullptr) {
      // The centre X is added by Linear::At: a * (x + 0.5) + (b * Y + c).
      m_.half = Linear{halfPlane_->b * (y + 0.5) + halfPlane_->c, halfPlane_->a};
    }
  }

  // The columns of the row the map is set for.
  RowRun ColumnsOfRow() const {
    RowRun c;
    RowRange(m_, colFrom_, colTo_, &c.from, &c.to);
    c.du = du_;
    c.u0 = FixedOf(m_.u.At(colFrom_)) + c.du * (c.from - colFrom_);
    return c;
  }

  bool RowInsideSource() const { return m_.v.a >= 0 && m_.v.a < m_.height; }

  RowRun RunOfRow() {
    if (!unturned_) return ColumnsOfRow();
    // v is m_.v.a all along the row.
    if (!RowInsideSource()) return RowRun{colFrom_, colFrom_, 0, 0};
    if (!columns_) columns_ = ColumnsOfRow();
    return *columns_;
  }

  void DrawRow(int y, const RowRun& run);
  // The samples of a row straight from the source, or nullptr when the
  // blender took them itself.
  const std::uint32_t* NearestRow(int y, const RowRun& run, std::int64_t v0);
  const std::uint32_t* BilinearRow(int y, const RowRun& run, std::int64_t v0, std::int64_t dv);
  const std::uint32_t* PlainRow(const RowRun& run, std::int64_t v0, std::int64_t dv);

  const DrawTarget& target_;
  const PixelSpan& src_;
  const ForwardMap& map_;
  const HalfPlane* halfPlane_;
  const RowBlender& blender_;
  const bool bilinear_;
  const int rowFrom_, rowTo_, colFrom_, colTo_;
  const MaskRows mask_;
  const bool plain_;
  const BilinearRowFunction sampleBilinear_;
  double iuX_ = 0, iuY_ = 0, ivX_ = 0, ivY_ = 0;
  std::int64_t du_ = 0, dv_ = 0;
  bool unturned_ = false;
  int ahead_ = 0;
  RowMap m_;
  // The unturned rows' columns, once worked out.
  std::optional<RowRun> columns_;
};

bool MappedDraw::DrawNearestRuns() {
  int first = rowTo_;
  gRunLines.clear();
  for (int y = rowFrom_; y < rowTo_; ++y) {
    SetRow(y);
    if (!RowInsideSource()) {
      // v moves one way with y: the rows inside are one run.
      if (!gRunLines.empty()) break;
      continue;
    }
    if (gRunLines.empty()) {
      first = y;
      const RowRun c = ColumnsOfRow();
      const std::int64_t n = c.to - c.from;
      if (n > 0 && (c.du == 65536 || !NearestSamplesInside(c.u0, c.du, n, src_.width))) {
        return false;
      }
      columns_ = c;
    }
    gRunLines.push_back(src_.Row(ClampIndex(FixedOf(m_.v.At(colFrom_)) >> 16, src_.height)));
    // The first rows were asked for above.
    if (ahead_ > 0 && y >= rowFrom_ + ahead_) {
      PrefetchRow(target_.span.Row(y), columns_->from, columns_->to);
    }
  }
  if (gRunLines.empty() || columns_->to <= columns_->from) return true;
  return blender_.BlendNearest(
      target_.span.Row(first) + columns_->from, target_.span.stride, columns_->to - columns_->from,
      NearestRowsRequest{gRunLines.data(), static_cast<int>(gRunLines.size()), src_.width,
                         columns_->u0, columns_->du});
}

inline void MappedDraw::DrawRow(int y, const RowRun& run) {
  const int n = run.to - run.from;
  // Anchored at the box's first column, so draws that share a map (the two
  // triangles of a parallelogram) sample every pixel alike.
  const std::int64_t dv = unturned_ ? 0 : dv_;
  const std::int64_t v0 = FixedOf(m_.v.At(colFrom_)) + dv * (run.from - colFrom_);
  const std::int64_t iu = run.u0 >> 16, iv = v0 >> 16;
  const bool aligned = !bilinear_ || ((run.u0 & 0xFFFF) == 0x8000 && (v0 & 0xFFFF) == 0x8000);
  const std::uint32_t* row = nullptr;
  if (!plain_ && run.du == 65536 && dv == 0 && aligned && iu >= 0 && iu + n <= src_.width &&
      iv >= 0 && iv < src_.height) {
    row = src_.Row(static_cast<int>(iv)) + iu;  // a straight run of source pixels
  } else if (!plain_ && !bilinear_ && dv == 0) {
    row = NearestRow(y, run, v0);
  } else if (!plain_ && bilinear_) {
    row = BilinearRow(y, run, v0, dv);
  } else {
    row = PlainRow(run, v0, dv);
  }
  if (row != nullptr) {
    blender_.Blend(target_.span.Row(y) + run.from, row, n, nullptr, mask_.At(run.from, y));
  }
}

inline const std::uint32_t* MappedDraw::NearestRow(int y, const RowRun& run, std::int64_t v0) {
  const int n = run.to - run.from;
  const std::uint32_t* line = src_.Row(ClampIndex(v0 >> 16, src_.height));
  const std::int64_t du = run.du;
  std::int64_t u = run.u0;
  if (NearestSamplesInside(run.u0, du, n, src_.width)) {
    // No sample needs clamping (a zoomed picture's every row).
    if (mask_.At(run.from, y) == nullptr &&
        blender_.BlendNearest(target_.span.Row(y) + run.from, target_.span.stride, n,
                              NearestRowsRequest{&line, 1, src_.width, run.u0, du})) {
      return nullptr;
    }
    std::uint32_t* out = gRowPixels.data();
    for (int i = 0; i < n; ++i, u += du) out[i] = line[u >> 16];
  } else {
    for (int i = 0; i < n; ++i, u += du) gRowPixels[i] = line[ClampIndex(u >> 16, src_.width)];
  }
  return gRowPixels.data();
}

inline const std::uint32_t* MappedDraw::BilinearRow(int y, const RowRun& run, std::int64_t v0,
                                                    std::int64_t dv) {
  const int n = run.to - run.from;
  const BilinearRowRequest samples{src_.pixels, src_.width, src_.height, src_.stride,
                                   run.u0,      v0,         run.du,      dv};
  if (mask_.At(run.from, y) == nullptr &&
      blender_.BlendBilinear(target_.span.Row(y) + run.from, n, samples)) {
    return nullptr;
  }
  sampleBilinear_(gRowPixels.data(), n, samples);
  return gRowPixels.data();
}

inline const std::uint32_t* MappedDraw::PlainRow(const RowRun& run, std::int64_t v0,
                                                 std::int64_t dv) {
  const int n = run.to - run.from;
  std::int64_t u = run.u0, v = v0;
  for (int i = 0; i < n; ++i, u += run.du, v += dv) {
    gRowPixels[i] = bilinear_ ? SampleBilinear(src_, u, v) : SampleNearest(src_, u, v);
  }
  return gRowPixels.data();
}

}  // namespace

void DrawMappedWith(const DrawTarget& target, const SourceImage& source, const ForwardMap& map,
                    const ClipRect& box, const HalfPlane* halfPlane, const RowBlender& blender,
                    bool bilinear) {
  if (!PlainDrawPathsForced() && halfPlane == nullptr && IsWholeTranslation(map)) {
    DrawTranslatedWith(target, source, static_cast<long long>(map.originX),
                       static_cast<long long>(map.originY), box, blender);
    return;
  }
  MappedBounds bounds;
  if (!BoundsOfMap(source.span, map, box, &bounds)) return;
  gRowPixels.resize(static_cast<std::size_t>(bounds.colTo - bounds.colFrom));
  MappedDraw draw(target, source, map, halfPlane, blender, bilinear, bounds);
  draw.PrefetchFirstRows();
  if (draw.NearestRunsServe() && draw.DrawNearestRuns()) return;
  draw.DrawRows();
}
