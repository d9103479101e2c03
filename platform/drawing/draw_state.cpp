#include "platform/drawing/draw_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_batch.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/mask_screen.h"
#include "platform/images/graph_store.h"

namespace {

DrawState gDrawState;
int gDrawTarget = kBackScreenTarget;
bool gPlainPaths = false;
std::uint64_t gStamp = 1;

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// `count` pixels from `p` on set to `value`. On x86-64 by the string store:
// over a whole screen it writes lines without reading them in first, about
// twice as fast as a loop of vector stores.
void FillPixels(std::uint32_t* p, std::size_t count, std::uint32_t value) {
#if defined(__x86_64__)
  asm volatile("rep stosl" : "+D"(p), "+c"(count) : "a"(value) : "memory");
#else
  std::fill_n(p, count, value);
#endif
}

}  // namespace

void FillSpan(const PixelSpan& span, std::uint32_t value) {
  if (span.Empty()) return;
  if (span.stride == span.width) {
    // Rows without gaps between them: one run.
    FillPixels(span.pixels, static_cast<std::size_t>(span.width) * span.height, value);
    return;
  }
  for (int y = 0; y < span.height; ++y) std::fill_n(span.Row(y), span.width, value);
}

PixelSpan BackScreenPixels() {
  BackScreenBuffer& screen = BackScreen();
  if (screen.Empty()) return PixelSpan{};
  return PixelSpan{screen.Row(0), screen.Width(), screen.Height(), screen.Width()};
}

DrawTarget CurrentDrawTarget() {
  DrawTarget target;
  if (gDrawTarget != kBackScreenTarget) {
    if (GraphView* view = FindGraph(gDrawTarget)) {
      // Into a graph a held draw reads: those are made first. Held draws
      // write the back screen alone, so others wait (a layer kept in a graph
      // is brought up to date between the frame's held draws).
      if (HeldDrawsRead(view->store.get())) SettleDrawBatch();
      view->store->NoteWritten();
      target.span = ViewPixels(*view);
      target.hasAlpha = view->store->hasAlpha;
      target.store = view->store.get();
      target.takesMask = gDrawTarget == MaskedStandIn() &&
                         target.span.width <= BackScreen().Width() &&
                         target.span.height <= BackScreen().Height();
      return target;
    }
    gDrawTarget = kBackScreenTarget;
  }
  // A draw into the back screen the batch does not hold.
  SettleDrawBatch();
  target.span = BackScreenPixels();
  target.takesMask = true;
  return target;
}

const DrawState& CurrentDrawState() { return gDrawState; }

std::uint64_t DrawStateStamp() { return gStamp; }
void NoteDrawPathsChanged() { ++gStamp; }

void SetPlainDrawPathsForTesting(bool plain) {
  gPlainPaths = plain;
  NoteDrawPathsChanged();
}
bool PlainDrawPathsForced() { return gPlainPaths; }

int SetDrawTarget(int target) {
  if (target != kBackScreenTarget && FindGraph(target) == nullptr) return -1;
  gDrawTarget = target;
  return 0;
}

int GetDrawTarget() {
  if (gDrawTarget != kBackScreenTarget && FindGraph(gDrawTarget) == nullptr) {
    gDrawTarget = kBackScreenTarget;
  }
  return gDrawTarget;
}

int SetBlendModeForDrawing(int mode, int param) {
  gDrawState.mode = blend::NormaliseMode(mode);
  gDrawState.param = Clamp255(param);
  NoteDrawPathsChanged();
  return 0;
}

void GetDrawBrightnessRgb(int* red, int* green, int* blue) {
  *red = static_cast<int>(gDrawState.brightness.r);
  *green = static_cast<int>(gDrawState.brightness.g);
  *blue = static_cast<int>(gDrawState.brightness.b);
}

int SetDrawBrightnessRgb(int red, int green, int blue) {
  gDrawState.brightness = blend::Brightness{static_cast<std::uint32_t>(Clamp255(red)),
                                            static_cast<std::uint32_t>(Clamp255(green)),
                                            static_cast<std::uint32_t>(Clamp255(blue))};
  NoteDrawPathsChanged();
  return 0;
}

int SetTextureSampling(int mode) {
  gDrawState.sampling = mode == 0 ? 0 : 1;
  return 0;
}

int EraseDrawTarget() {
  if (DrawBatchHolds()) {
    HoldFill(0xFF000000u);
    return 0;
  }
  const DrawTarget target = CurrentDrawTarget();
  FillSpan(target.span, target.hasAlpha ? 0u : 0xFF000000u);
  return 0;
}

int EraseWholeDrawTarget() {
  FillSpan(BackScreenPixels(), 0xFF000000u);
  return 0;
}

int CopyDrawTargetToGraph(int x1, int y1, int x2, int y2, int graph, int) {
  GraphView* view = FindGraph(graph);
  if (view == nullptr) return -1;
  const PixelSpan dest = ViewPixels(*view);
  const long long width = static_cast<long long>(x2) - x1;
  const long long height = static_cast<long long>(y2) - y1;
  if (width != view->width || height != view->height || dest.width != width ||
      dest.height != height) {
    return -1;
  }
  const DrawTarget target = CurrentDrawTarget();
  const PixelSpan& src = target.span;
  if (x1 < 0 || y1 < 0 || x2 > src.width || y2 > src.height || src.Empty()) return -1;
  // Through a copy, in case the graph is (part of) the target itself.
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&rows[static_cast<std::size_t>(y) * width], src.Row(y1 + y) + x1,
                static_cast<std::size_t>(width) * 4);
  }
  for (int y = 0; y < height; ++y) {
    std::uint32_t* out = dest.Row(y);
    const std::uint32_t* in = &rows[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) out[x] = in[x] | 0xFF000000u;
  }
  view->store->NoteWritten();
  return 0;
}

std::uint32_t MakeColorValue(int red, int green, int blue) {
  return (static_cast<std::uint32_t>(Clamp255(red)) << 16) |
         (static_cast<std::uint32_t>(Clamp255(green)) << 8) |
         static_cast<std::uint32_t>(Clamp255(blue));
}
