#include "platform/drawing/draw_batch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/mask_screen.h"

namespace {

// Rows made together: a band of a 1280-pixel screen is 320 KB, which stays
// in a core's cache with the images drawn into it.
constexpr int kBandRows = 64;

struct HeldDraw {
  enum class Kind : std::uint8_t { kFill, kTranslated, kMapped, kRectangle };
  Kind kind = Kind::kFill;
  bool bilinear = false;
  bool hasHalfPlane = false;
  int blender = 0;  // into gBlenders
  int rowFrom = 0, rowTo = 0;
  ClipRect box{};
  SourceImage source;
  long long x = 0, y = 0;  // translated draws
  std::uint32_t colour = 0;
  int mapped = 0;  // into gMapped
};

struct MappedPart {
  ForwardMap map;
  HalfPlane halfPlane;
};

bool gOpen = false;
bool gSettling = false;
std::vector<HeldDraw> gHeld;
std::vector<MappedPart> gMapped;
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

// Drops every held draw (made, or covered by a fill).
void ForgetHeld() {
  gHeld.clear();
  gMapped.clear();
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

HeldDraw& Hold(HeldDraw::Kind kind, const RowBlender* blender, int rowFrom, int rowTo) {
  HeldDraw& draw = gHeld.emplace_back();
  draw.kind = kind;
  if (blender != nullptr) draw.blender = TakeBlender(*blender);
  draw.rowFrom = rowFrom;
  draw.rowTo = rowTo;
  return draw;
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

void Settle() {
  const PixelSpan screen = HeldBackScreen();
  if (!screen.Empty()) {
    // Held draws are never masked, and each band is in the cache.
    const DrawTarget target{screen, false, false, nullptr, true};
    const int bands = (screen.height + kBandRows - 1) / kBandRows;
    gBandStart.assign(static_cast<std::size_t>(bands) + 1, 0);
    auto bandsOf = [&](const HeldDraw& d, int* first, int* last) {
      *first = std::clamp(d.rowFrom, 0, screen.height) / kBandRows;
      *last = (std::clamp(d.rowTo, 0, screen.height) - 1) / kBandRows;
    };
    for (const HeldDraw& d : gHeld) {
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
      bandsOf(gHeld[static_cast<std::size_t>(i)], &first, &last);
      for (int b = first; b <= last; ++b)
        gBandOrder[static_cast<std::size_t>(gBandNext[static_cast<std::size_t>(b)]++)] = i;
    }
    for (int b = 0; b < bands; ++b) {
      const int y1 = b * kBandRows, y2 = std::min(screen.height, y1 + kBandRows);
      for (int k = gBandStart[static_cast<std::size_t>(b)];
           k < gBandStart[static_cast<std::size_t>(b) + 1]; ++k) {
        MakeHeld(gHeld[static_cast<std::size_t>(gBandOrder[static_cast<std::size_t>(k)])], target,
                 y1, y2);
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
}

void HoldTranslatedDraw(const SourceImage& source, long long x, long long y, const ClipRect& box,
                        const RowBlender& blender) {
  const long long rowFrom = std::max<long long>(y, box.y1);
  const long long rowTo = std::min<long long>(y + source.span.height, box.y2);
  const long long left = std::max<long long>(x, box.x1);
  const long long right = std::min<long long>(x + source.span.width, box.x2);
  if (rowFrom >= rowTo || left >= right) return;
  HeldDraw& draw = Hold(HeldDraw::Kind::kTranslated, &blender, static_cast<int>(rowFrom),
                        static_cast<int>(rowTo));
  draw.box = box;
  draw.source = source;
  draw.x = x;
  draw.y = y;
}

void HoldFill(std::uint32_t value) {
  const PixelSpan screen = HeldBackScreen();
  if (screen.Empty()) return;
  // Whatever was held before is covered: only the fill is left to make.
  ForgetHeld();
  HeldDraw& draw = Hold(HeldDraw::Kind::kFill, nullptr, 0, screen.height);
  draw.colour = value;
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
