#include "platform/drawing/draw_batch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/mask_screen.h"
#include "platform/drawing/wrapped_rows.h"

namespace {

// Rows made together: a band of a 1280-pixel screen is 320 KB, which stays
// in a core's cache with the images drawn into it.
constexpr int kBandRows = 64;

struct HeldDraw {
  enum class Kind : std::uint8_t { kFill, kTranslated, kMapped, kRectangle, kRow, kWrapped };
  Kind kind = Kind::kFill;
  bool bilinear = false;
  bool hasHalfPlane = false;
  int blender = 0;  // into gBlenders
  ClipRect box{};
  SourceImage source;
  long long x = 0, y = 0;  // translated draws
  std::uint32_t colour = 0;
  int mapped = 0;  // into gMapped, or gWrapped for a wrapped draw
  // A row: its sources in gRowSources [first, first + count), `height` rows
  // from y; joined while each source begins where the last one ended
  // (rowEnd).
  int first = 0, count = 0, height = 0;
  bool joined = true;
  long long rowEnd = 0;
};

// One source of a row.
struct RowSource {
  const std::uint32_t* pixels;
  std::ptrdiff_t stride;
  long long x;
  int width;
};

// Where a held draw reaches, apart from it (same index) so that the passes
// over every draw read little.
struct Reach {
  int rowFrom = 0, rowTo = 0;
  // The columns [left, right) a translated draw or fill reaches.
  int left = 0, right = 0;
  // Every pixel of its box comes out as it draws it (an opaque copy, a fill).
  bool overwrites = false;
  // A translated draw or fill at least kWideDraw columns wide: one that may
  // be made in parts.
  bool wide = false;
  // A wrapped draw (into gWrapped): it covers where its opaque blocks lie.
  int wrapped = -1;
};

struct MappedPart {
  ForwardMap map;
  HalfPlane halfPlane;
};

bool gOpen = false;
bool gSettling = false;
std::vector<HeldDraw> gHeld;
std::vector<Reach> gReach;
// Some wide draw is held before an overwriting one.
bool gMayHide = false;
bool gWideHeld = false;
std::vector<MappedPart> gMapped;
// A wrapped draw and its block kinds, kept while it is held.
struct WrappedPart {
  WrappedDraw draw;
  std::vector<std::uint8_t> kinds;
};
std::vector<WrappedPart> gWrapped;
// The pixel stores held draws read, each once in a row.
std::vector<const void*> gReadStores;
std::vector<RowSource> gRowSources;
std::vector<RowBlender> gBlenders;
// The last blender taken in, to share it between the draws that follow
// under the same state.
const RowBlender* gLastBlender = nullptr;
std::uint64_t gLastStamp = 0;
// The held draws in band order (bands first, the order asked for within a
// band), and where each band's begin in it.
std::vector<int> gBandOrder;
std::vector<int> gBandStart;
std::vector<int> gBandNext;  // where each band's next draw goes in gBandOrder
std::vector<std::uint32_t> gInk;

// Hidden parts. Within a band, a wide draw followed by copies that overwrite
// some of its pixels (a distant view under opaque ground tiles, a clear under
// both) is made only where none of them does: what it would draw there is
// replaced whatever it is, so the screen is the same.
constexpr int kWideDraw = 256;
// An overwriting copy narrower than this over a wide draw under a wrapped
// draw is not looked for (FindHiddenParts).
constexpr int kSmallCover = 64;
// One rectangle of a wide draw left to make.
using VisiblePart = OpenRect;
std::vector<VisiblePart> gVisibleParts;
// Per draw of the band being made: its parts in gVisibleParts [from, to), or
// from -1 where the draw is made whole.
struct PartRange {
  int from, to;
};
std::vector<PartRange> gPartRanges;
// Per column of the screen, one bit per row of the band: overwritten by a
// later draw.
std::vector<std::uint64_t> gCoveredRows;
static_assert(kBandRows <= 64);

// Drops every held draw (made, or covered by a fill).
void ForgetHeld() {
  gHeld.clear();
  gReach.clear();
  gMayHide = gWideHeld = false;
  gMapped.clear();
  gWrapped.clear();
  gReadStores.clear();
  gRowSources.clear();
  gBlenders.clear();
  gLastBlender = nullptr;
}

int TakeBlender(const RowBlender& blender) {
  const std::uint64_t stamp = DrawStateStamp();
  if (!gBlenders.empty() && gLastBlender == &blender && gLastStamp == stamp) {
    return static_cast<int>(gBlenders.size()) - 1;
  }
  gBlenders.push_back(blender);
  gLastBlender = &blender;
  gLastStamp = stamp;
  return static_cast<int>(gBlenders.size()) - 1;
}

void NoteRead(const void* store) {
  if (store != nullptr && (gReadStores.empty() || gReadStores.back() != store)) {
    gReadStores.push_back(store);
  }
}

HeldDraw& Hold(HeldDraw::Kind kind, const RowBlender* blender, int rowFrom, int rowTo) {
  HeldDraw& draw = gHeld.emplace_back();
  draw.kind = kind;
  if (blender != nullptr) draw.blender = TakeBlender(*blender);
  Reach& reach = gReach.emplace_back();
  reach.rowFrom = rowFrom;
  reach.rowTo = rowTo;
  return draw;
}

// The columns and kind of cover of the draw just held; only a draw that
// `mayBeWide` is made in parts.
void NoteReach(bool overwrites, int left, int right, bool mayBeWide = true) {
  Reach& reach = gReach.back();
  reach.overwrites = overwrites;
  reach.left = left;
  reach.right = right;
  reach.wide = mayBeWide && right - left >= kWideDraw;
  gMayHide = gMayHide || (overwrites && gWideHeld);
  gWideHeld = gWideHeld || reach.wide;
}

ClipRect RowsOf(const ClipRect& box, int y1, int y2) {
  return ClipRect{box.x1, std::max(box.y1, y1), box.x2, std::min(box.y2, y2)};
}

void MakeHeld(const HeldDraw& draw, const DrawTarget& target, int y1, int y2) {
  const PixelSpan& screen = target.span;
  switch (draw.kind) {
    case HeldDraw::Kind::kFill:
      FillSpan(PixelSpan{screen.Row(y1), screen.width, y2 - y1, screen.stride}, draw.colour);
      return;
    case HeldDraw::Kind::kTranslated:
      DrawTranslatedWith(target, draw.source, draw.x, draw.y, RowsOf(draw.box, y1, y2),
                         gBlenders[static_cast<std::size_t>(draw.blender)]);
      return;
    case HeldDraw::Kind::kMapped: {
      const MappedPart& part = gMapped[static_cast<std::size_t>(draw.mapped)];
      DrawMappedWith(target, draw.source, part.map, RowsOf(draw.box, y1, y2),
                     draw.hasHalfPlane ? &part.halfPlane : nullptr,
                     gBlenders[static_cast<std::size_t>(draw.blender)], draw.bilinear);
      return;
    }
    case HeldDraw::Kind::kRow: {
      const long long top = std::max<long long>({draw.y, draw.box.y1, y1});
      const long long bottom = std::min<long long>({draw.y + draw.height, draw.box.y2, y2});
      if (top >= bottom) return;
      const RowBlender& blender = gBlenders[static_cast<std::size_t>(draw.blender)];
      const auto* source = gRowSources.data() + draw.first;
      for (int i = 0; i < draw.count; ++i, ++source) {
        const long long left = std::max<long long>(source->x, draw.box.x1);
        const long long right = std::min<long long>(source->x + source->width, draw.box.x2);
        if (left >= right) continue;
        blender.BlendRect(screen.Row(static_cast<int>(top)) + left, screen.stride,
                          source->pixels + (top - draw.y) * source->stride + (left - source->x),
                          source->stride, static_cast<int>(right - left),
                          static_cast<int>(bottom - top));
      }
      return;
    }
    case HeldDraw::Kind::kWrapped: {
      WrappedDraw wrapped = gWrapped[static_cast<std::size_t>(draw.mapped)].draw;
      wrapped.kinds = gWrapped[static_cast<std::size_t>(draw.mapped)].kinds.data();
      MakeWrappedRows(target, wrapped, gBlenders[static_cast<std::size_t>(draw.blender)],
                      gBlenders[static_cast<std::size_t>(draw.blender) + 1], y1, y2);
      return;
    }
    case HeldDraw::Kind::kRectangle: {
      const ClipRect box = RowsOf(draw.box, y1, y2);
      const int width = box.x2 - box.x1;
      if (width <= 0) return;
      if (gInk.size() < static_cast<std::size_t>(width) || gInk[0] != draw.colour) {
        gInk.assign(static_cast<std::size_t>(std::max(width, screen.width)), draw.colour);
      }
      // The one row of ink serves every row (a source stride of 0).
      gBlenders[static_cast<std::size_t>(draw.blender)].BlendRect(
          screen.Row(box.y1) + box.x1, screen.stride, gInk.data(), 0, width, box.y2 - box.y1);
      return;
    }
  }
}

// Whether a wide draw of the band comes before an overwriting one.
bool HiddenPartsWorthFinding(int from, int to) {
  bool wide = false;
  for (int k = from; k < to; ++k) {
    const Reach& d = gReach[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(k)])];
    if (wide && (d.overwrites || d.wrapped >= 0)) return true;
    wide = wide || d.wide;
  }
  return false;
}

// Bits [from, to) of a column's rows.
std::uint64_t RowBits(int from, int to) {
  const std::uint64_t n =
      to - from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to - from)) - 1;
  return n << from;
}

// The first column in [x, end) where some of `rows` are not covered, or end.
int NextOpenColumn(int x, int end, std::uint64_t rows) {
  const std::uint64_t* covered = gCoveredRows.data();
  // Eight columns a step: a covered stretch is most of the screen.
  for (; x + 8 <= end; x += 8) {
    std::uint64_t open = 0;
    for (int i = 0; i < 8; ++i) open |= rows & ~covered[x + i];
    if (open != 0) break;
  }
  while (x < end && (rows & ~covered[x]) == 0) ++x;
  return x;
}

// Marks what the draw at `k` of the band order covers in gCoveredRows.
void MarkCover(int k, int y1) {
  const Reach& d = gReach[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(k)])];
  if (d.wrapped >= 0) {
    WrappedPart& part = gWrapped[static_cast<std::size_t>(d.wrapped)];
    part.draw.kinds = part.kinds.data();
    MarkWrappedCover(part.draw, y1, kBandRows, gCoveredRows.data());
    return;
  }
  const int r1 = std::max(d.rowFrom, y1) - y1;
  const int r2 = std::min(d.rowTo, y1 + kBandRows) - y1;
  MarkColumns(gCoveredRows.data(), d.left, d.right, RowBits(r1, r2));
}

// Walks the band's draws from the last: each wide draw gets the parts no
// later overwriting draw covers, a rectangle per run of open rows over the
// columns that share them. Where a single wrapped draw is all that covers it
// (a distant view under a map's kept tiles), the parts come from that draw's
// blocks at once, and no column is marked or scanned.
void FindHiddenParts(int from, int to, int y1, int width) {
  gVisibleParts.clear();
  gPartRanges.assign(static_cast<std::size_t>(to - from), PartRange{-1, -1});
  // The covers met so far (later draws), by place in the band order; those
  // from `marked` on are not marked in gCoveredRows yet.
  static std::vector<int> covers;
  covers.clear();
  std::size_t marked = 0;
  bool columnsCleared = false;
  for (int k = to - 1; k >= from; --k) {
    const Reach& d = gReach[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(k)])];
    const int r1 = std::max(d.rowFrom, y1) - y1;
    const int r2 = std::min(d.rowTo, y1 + kBandRows) - y1;
    if (r1 >= r2) continue;
    const std::uint64_t rows = RowBits(r1, r2);
    if (d.wide && !covers.empty()) {
      // The covers that reach into the draw's rectangle; until one does, it
      // is made whole without a search. Narrow copies over it (characters)
      // overwrite whatever it leaves: beside a wrapped draw they are not
      // looked for, and the wide draw is made under them as well.
      int meeting = 0, small = 0;
      const Reach* wrapped = nullptr;
      for (const int cover : covers) {
        const Reach& e =
            gReach[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(cover)])];
        if (e.rowFrom < y1 + r2 && y1 + r1 < e.rowTo && e.left < d.right && d.left < e.right) {
          ++meeting;
          if (e.wrapped >= 0) {
            wrapped = &e;
          } else if (e.right - e.left < kSmallCover) {
            ++small;
          }
        }
      }
      PartRange& range = gPartRanges[static_cast<std::size_t>(k - from)];
      const Reach* only = wrapped != nullptr && meeting - small == 1 ? wrapped : nullptr;
      if (only != nullptr) {
        WrappedPart& part = gWrapped[static_cast<std::size_t>(only->wrapped)];
        part.draw.kinds = part.kinds.data();
        range.from = static_cast<int>(gVisibleParts.size());
        AppendOpenRects(part.draw, d.left, d.right, y1 + r1, y1 + r2, &gVisibleParts);
        range.to = static_cast<int>(gVisibleParts.size());
      } else if (meeting > 0) {
        if (!columnsCleared) {
          gCoveredRows.assign(static_cast<std::size_t>(width), 0);
          columnsCleared = true;
        }
        for (; marked < covers.size(); ++marked) MarkCover(covers[marked], y1);
        range.from = static_cast<int>(gVisibleParts.size());
        for (int x = NextOpenColumn(d.left, d.right, rows); x < d.right;) {
          const std::uint64_t open = rows & ~gCoveredRows[static_cast<std::size_t>(x)];
          int end = x + 1;
          while (end < d.right && (rows & ~gCoveredRows[static_cast<std::size_t>(end)]) == open) {
            ++end;
          }
          for (std::uint64_t bits = open; bits != 0;) {
            const int r = __builtin_ctzll(bits);
            const std::uint64_t above = bits >> r;
            const int n = ~above == 0 ? 64 - r : __builtin_ctzll(~above);
            gVisibleParts.push_back(VisiblePart{y1 + r, y1 + r + n, x, end});
            bits &= ~RowBits(r, r + n);
          }
          x = NextOpenColumn(end, d.right, rows);
        }
        range.to = static_cast<int>(gVisibleParts.size());
      }
    }
    if (d.wrapped >= 0 || d.overwrites) covers.push_back(k);
  }
}

void MakeHeldPart(const HeldDraw& draw, const DrawTarget& target, const VisiblePart& part) {
  const PixelSpan& screen = target.span;
  if (draw.kind == HeldDraw::Kind::kFill) {
    FillSpan(PixelSpan{screen.Row(part.y1) + part.x1, part.x2 - part.x1, part.y2 - part.y1,
                       screen.stride},
             draw.colour);
    return;
  }
  const ClipRect box{std::max(draw.box.x1, part.x1), std::max(draw.box.y1, part.y1),
                     std::min(draw.box.x2, part.x2), std::min(draw.box.y2, part.y2)};
  DrawTranslatedWith(target, draw.source, draw.x, draw.y, box,
                     gBlenders[static_cast<std::size_t>(draw.blender)]);
}

void Settle() {
  const PixelSpan screen = HeldBackScreen();
  if (!screen.Empty()) {
    // Held draws are never masked, and each band is in the cache.
    const DrawTarget target{screen, false, false, nullptr, true};
    const int bands = (screen.height + kBandRows - 1) / kBandRows;
    gBandStart.assign(static_cast<std::size_t>(bands) + 1, 0);
    auto bandsOf = [&](const Reach& d, int* first, int* last) {
      *first = std::clamp(d.rowFrom, 0, screen.height) / kBandRows;
      *last = (std::clamp(d.rowTo, 0, screen.height) - 1) / kBandRows;
    };
    for (const Reach& d : gReach) {
      int first, last;
      bandsOf(d, &first, &last);
      for (int b = first; b <= last; ++b) ++gBandStart[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < bands; ++b) {
      gBandStart[static_cast<std::size_t>(b) + 1] += gBandStart[static_cast<std::size_t>(b)];
    }
    gBandOrder.resize(static_cast<std::size_t>(gBandStart.back()));
    gBandNext.assign(gBandStart.begin(), gBandStart.end() - 1);
    for (int i = 0; i < static_cast<int>(gHeld.size()); ++i) {
      int first, last;
      bandsOf(gReach[static_cast<std::size_t>(i)], &first, &last);
      for (int b = first; b <= last; ++b)
        gBandOrder[static_cast<std::size_t>(gBandNext[static_cast<std::size_t>(b)]++)] = i;
    }
    for (int b = 0; b < bands; ++b) {
      const int y1 = b * kBandRows, y2 = std::min(screen.height, y1 + kBandRows);
      const int from = gBandStart[static_cast<std::size_t>(b)];
      const int to = gBandStart[static_cast<std::size_t>(b) + 1];
      const bool inParts = gMayHide && HiddenPartsWorthFinding(from, to);
      if (inParts) FindHiddenParts(from, to, y1, screen.width);
      for (int k = from; k < to; ++k) {
        const HeldDraw& draw =
            gHeld[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(k)])];
        const PartRange range =
            inParts ? gPartRanges[static_cast<std::size_t>(k - from)] : PartRange{-1, -1};
        if (range.from < 0) {
          MakeHeld(draw, target, y1, y2);
          continue;
        }
        for (int i = range.from; i < range.to; ++i) {
          MakeHeldPart(draw, target, gVisibleParts[static_cast<std::size_t>(i)]);
        }
      }
    }
  }
  ForgetHeld();
}

}  // namespace

bool DrawBatchHolds() {
  return gOpen && !gSettling && GetDrawTarget() == kBackScreenTarget && !PlainDrawPathsForced() &&
         !MaskedDrawingInForce();
}

void HoldMappedDraw(const SourceImage& source, const ForwardMap& map, const ClipRect& box,
                    const HalfPlane* halfPlane, const RowBlender& blender, bool bilinear,
                    int rowFrom, int rowTo) {
  HeldDraw& draw = Hold(HeldDraw::Kind::kMapped, &blender, rowFrom, rowTo);
  draw.box = box;
  draw.source = source;
  draw.bilinear = bilinear;
  draw.hasHalfPlane = halfPlane != nullptr;
  draw.mapped = static_cast<int>(gMapped.size());
  gMapped.push_back(MappedPart{map, halfPlane != nullptr ? *halfPlane : HalfPlane{}});
  NoteRead(source.store);
}

void HoldWrappedDraw(const WrappedDraw& wrapped, const std::uint8_t* kinds, int kindCount,
                     const void* store, const RowBlender& copy, const RowBlender& blend) {
  HeldDraw& draw = Hold(HeldDraw::Kind::kWrapped, nullptr, wrapped.box.y1, wrapped.box.y2);
  draw.box = wrapped.box;
  // Its two blenders side by side; not shared with the draws that follow.
  draw.blender = static_cast<int>(gBlenders.size());
  gBlenders.push_back(copy);
  gBlenders.push_back(blend);
  gLastBlender = nullptr;
  draw.mapped = static_cast<int>(gWrapped.size());
  gWrapped.push_back(WrappedPart{wrapped, std::vector<std::uint8_t>(kinds, kinds + kindCount)});
  Reach& reach = gReach.back();
  reach.left = wrapped.box.x1;
  reach.right = wrapped.box.x2;
  reach.wrapped = draw.mapped;
  gMayHide = gMayHide || gWideHeld;
  NoteRead(store);
}

bool HeldDrawsRead(const void* store) {
  return std::find(gReadStores.begin(), gReadStores.end(), store) != gReadStores.end();
}

void HoldTranslatedDraw(const SourceImage& source, long long x, long long y, const ClipRect& box,
                        const RowBlender& blender) {
  const PlacedBounds placed = PlacedWithin(x, y, source.span.width, source.span.height, box);
  if (placed.Empty()) return;
  const auto [left, rowFrom, right, rowTo] = placed;
  HeldDraw& draw = Hold(HeldDraw::Kind::kTranslated, &blender, static_cast<int>(rowFrom),
                        static_cast<int>(rowTo));
  draw.box = box;
  draw.source = source;
  draw.x = x;
  draw.y = y;
  NoteReach(blender.OverwritesDestination(), static_cast<int>(left), static_cast<int>(right));
  NoteRead(source.store);
}

void HoldTranslatedInRow(const SourceImage& source, long long x, long long y, const ClipRect& box,
                         const RowBlender& blender) {
  const PixelSpan& span = source.span;
  const PlacedBounds placed = PlacedWithin(x, y, span.width, span.height, box);
  if (placed.Empty()) return;
  const auto [left, rowFrom, right, rowTo] = placed;
  const int blenderIndex = TakeBlender(blender);
  HeldDraw* row = gHeld.empty() ? nullptr : &gHeld.back();
  if (row == nullptr || row->kind != HeldDraw::Kind::kRow || row->blender != blenderIndex ||
      row->y != y || row->height != span.height || row->box.x1 != box.x1 || row->box.y1 != box.y1 ||
      row->box.x2 != box.x2 || row->box.y2 != box.y2) {
    row = &Hold(HeldDraw::Kind::kRow, nullptr, static_cast<int>(rowFrom), static_cast<int>(rowTo));
    row->blender = blenderIndex;
    row->box = box;
    row->y = y;
    row->height = span.height;
    row->first = static_cast<int>(gRowSources.size());
    row->rowEnd = x;
    gReach.back().left = static_cast<int>(left);
    gReach.back().right = static_cast<int>(right);
  }
  gRowSources.push_back(RowSource{span.pixels, span.stride, x, span.width});
  NoteRead(source.store);
  ++row->count;
  row->joined = row->joined && x == row->rowEnd;
  row->rowEnd = x + span.width;
  const Reach& reach = gReach.back();
  // Never made in parts: a row's hidden pieces are not looked for.
  NoteReach(row->joined && blender.OverwritesDestination(),
            std::min(reach.left, static_cast<int>(left)),
            std::max(reach.right, static_cast<int>(right)), false);
}

void HoldFill(std::uint32_t value) {
  const PixelSpan screen = HeldBackScreen();
  if (screen.Empty()) return;
  // Whatever was held before is covered: only the fill is left to make.
  ForgetHeld();
  HeldDraw& draw = Hold(HeldDraw::Kind::kFill, nullptr, 0, screen.height);
  draw.colour = value;
  NoteReach(true, 0, screen.width);
}

void HoldRectangle(const ClipRect& box, std::uint32_t ink, const RowBlender& blender) {
  if (box.x1 >= box.x2 || box.y1 >= box.y2) return;
  HeldDraw& draw = Hold(HeldDraw::Kind::kRectangle, &blender, box.y1, box.y2);
  draw.box = box;
  draw.colour = ink;
}

void SettleDrawBatch() {
  if (gHeld.empty() || gSettling) return;
  gSettling = true;
  Settle();
  gSettling = false;
}

void BeginDrawBatch() { gOpen = true; }

void EndDrawBatch() {
  SettleDrawBatch();
  gOpen = false;
}
