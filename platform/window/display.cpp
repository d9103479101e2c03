#include "platform/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/window/sdl_video.h"
#include "platform/window/window_internal.h"

namespace {

int gChosenDisplay = -1;
// Known once a framed window told it; a borderless window has none to tell.
int gTitleBarHeight = 0;

std::int64_t DistanceSquared(const ScreenRect& rect, ScreenPoint point) {
  const std::int64_t dx = point.x < rect.left     ? rect.left - point.x
                          : point.x >= rect.right ? point.x - (rect.right - 1)
                                                  : 0;
  const std::int64_t dy = point.y < rect.top       ? rect.top - point.y
                          : point.y >= rect.bottom ? point.y - (rect.bottom - 1)
                                                   : 0;
  return dx * dx + dy * dy;
}

// Index into `rects` of the rectangle holding `point` or nearest to it; -1
// when there is none.
int NearestRect(const std::vector<ScreenRect>& rects, ScreenPoint point) {
  int best = -1;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    const std::int64_t distance = DistanceSquared(rects[i], point);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// The bounds of the first `limit` displays, in SDL's order; a display whose
// bounds cannot be read gives an empty rectangle so that indexes stay aligned.
std::vector<ScreenRect> DisplayRects(int limit) {
  std::vector<ScreenRect> rects;
  const int count = std::min(GetDisplayCount(), limit);
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0) bounds = {};
    rects.push_back({bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
  }
  return rects;
}

}  // namespace

int GetDisplayCount() {
  if (!EnsureSdlVideo()) return 0;
  return std::max(0, SDL_GetNumVideoDisplays());
}

int ChooseDisplay(int index) {
  gChosenDisplay = index;
  if (index == -1) return 0;
  return index >= 0 && index < GetDisplayCount() ? 0 : -1;
}

int GetChosenDisplay() { return gChosenDisplay; }

std::vector<ScreenRect> EnumerateMonitorRects() { return DisplayRects(kMaxMonitorRects); }

ScreenRect GetMonitorRectNearest(ScreenPoint point) {
  const std::vector<ScreenRect> rects = EnumerateMonitorRects();
  const int nearest = NearestRect(rects, point);
  return nearest >= 0 ? rects[nearest] : ScreenRect{};
}

ScreenPoint GetCursorScreenPosition() {
  if (!EnsureSdlVideo()) return {};
  ScreenPoint point;
  SDL_GetGlobalMouseState(&point.x, &point.y);
  return point;
}

int GetDesktopColorDepth() {
  SDL_DisplayMode mode{};
  if (!EnsureSdlVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
  // Only a real 15/16-bit desktop counts as one; X11 reports an ordinary
  // desktop as 24 bits, which must not be mistaken for a 24-bit mode.
  const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  return bits == 15 || bits == 16 ? 16 : 32;
}

ScreenSize GetFullScreenClientSize() {
  SDL_Rect usable{};
  if (!EnsureSdlVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  SDL_Window* window = MainSdlWindow();
  int top = 0;
  if (window != nullptr && SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 &&
      top > 0) {
    gTitleBarHeight = top;
  }
  return {usable.w, std::max(0, usable.h - gTitleBarHeight)};
}

int ResolveChosenDisplay() {
  const int count = GetDisplayCount();
  if (gChosenDisplay >= 0) return gChosenDisplay < count ? gChosenDisplay : 0;
  const int nearest = NearestRect(DisplayRects(count), GetCursorScreenPosition());
  return nearest >= 0 ? nearest : 0;
}
