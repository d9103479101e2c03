/*
 * Tracks the fingers now on the touch surface, in the order they first appeared, each with its
 * latest place in back-screen pixels. HandleTouchEvent adds a finger on its first down or motion
 * event, updates its place on later events, and removes it when it lifts. The getters read the
 * list by index.
 */
#include "platform/input/touch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/input/input_internal.h"
#include "platform/window/window_internal.h"

namespace {

struct TouchPoint {
  std::int64_t finger = 0;
  int x = 0;
  int y = 0;
};

std::vector<TouchPoint> gTouchPoints;

// A finger's place (0..1 of the window) in back-screen pixels through the
// letterbox.
void ToBackScreen(float fx, float fy, int* x, int* y) {
  const BackScreenPlacement placed = PlaceBackScreen();
  const SDL_Rect& box = placed.box;
  const int screen_width = placed.screen_width;
  const int screen_height = placed.screen_height;
  const double cx = static_cast<double>(fx) * placed.client_width;
  const double cy = static_cast<double>(fy) * placed.client_height;
  // With no placed picture, client pixels are passed through unchanged.
  if (box.w <= 0 || box.h <= 0) {
    *x = static_cast<int>(cx);
    *y = static_cast<int>(cy);
    return;
  }
  *x = static_cast<int>(std::floor((cx - box.x) * screen_width / box.w));
  *y = static_cast<int>(std::floor((cy - box.y) * screen_height / box.h));
}

}  // namespace

void HandleTouchEvent(const SDL_Event& event) {
  if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERUP &&
      event.type != SDL_FINGERMOTION) {
    return;
  }
  const std::int64_t finger = event.tfinger.fingerId;
  auto it = std::find_if(gTouchPoints.begin(), gTouchPoints.end(),
                         [finger](const TouchPoint& p) { return p.finger == finger; });
  if (event.type == SDL_FINGERUP) {
    // Every later finger moves down one index.
    if (it != gTouchPoints.end()) gTouchPoints.erase(it);
    return;
  }
  // A motion event from a finger not yet listed adds it too.
  if (it == gTouchPoints.end()) {
    gTouchPoints.push_back({finger, 0, 0});
    it = gTouchPoints.end() - 1;
  }
  ToBackScreen(event.tfinger.x, event.tfinger.y, &it->x, &it->y);
}

void ResetTouchState() { gTouchPoints.clear(); }

int GetTouchPointCount() { return static_cast<int>(gTouchPoints.size()); }

int GetTouchPoint(int index, int* x, int* y, int* id) {
  if (index < 0 || index >= GetTouchPointCount()) return -1;
  const TouchPoint& point = gTouchPoints[static_cast<std::size_t>(index)];
  if (x != nullptr) *x = point.x;
  if (y != nullptr) *y = point.y;
  if (id != nullptr) *id = static_cast<int>(point.finger);
  return 0;
}
