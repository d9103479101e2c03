#include "platform/input/mouse.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/drawing/back_screen.h"
#include "platform/input/input_internal.h"
#include "platform/window/sdl_video.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

struct MouseState {
  int buttons = 0;
  // Client-area pixels of the window, as the last event gave them, and the
  // window's place on the desktop then: a window that moves under a still
  // pointer sends no motion. No place before the first event.
  int windowX = 0;
  int windowY = 0;
  std::optional<ScreenPoint> origin;
  bool insideWindow = false;
  float wheel = 0.0F;
};

MouseState gMouse;

bool IsMainWindowEvent(Uint32 window_id) {
  SDL_Window* window = MainSdlWindow();
  return window != nullptr && (window_id == 0 || window_id == SDL_GetWindowID(window));
}

int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kMouseButtonLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseButtonRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseButtonMiddle;
    default:
      return 0;
  }
}

// Floor division, so that points left of or above the picture map to
// negative pixels rather than to 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Window client pixels -> back-screen pixels through the letterbox.
void ClientToBackScreen(int client_x, int client_y, int* x, int* y) {
  const BackScreenPlacement placed = PlaceBackScreen();
  const SDL_Rect& box = placed.box;
  const int screen_width = placed.screen_width;
  const int screen_height = placed.screen_height;
  if (box.w <= 0 || box.h <= 0) {
    *x = client_x;
    *y = client_y;
    return;
  }
  *x = static_cast<int>(
      FloorDivide(std::int64_t{client_x - box.x} * screen_width, std::int64_t{box.w}));
  *y = static_cast<int>(
      FloorDivide(std::int64_t{client_y - box.y} * screen_height, std::int64_t{box.h}));
}

// Back-screen pixels -> the client pixel at the middle of that pixel's spot,
// so that ClientToBackScreen gives the same pixel back.
void BackScreenToClient(int x, int y, int* client_x, int* client_y) {
  const BackScreenPlacement placed = PlaceBackScreen();
  const SDL_Rect& box = placed.box;
  const int screen_width = placed.screen_width;
  const int screen_height = placed.screen_height;
  if (box.w <= 0 || box.h <= 0 || screen_width <= 0 || screen_height <= 0) {
    *client_x = x;
    *client_y = y;
    return;
  }
  *client_x = box.x + static_cast<int>(FloorDivide((2 * std::int64_t{x} + 1) * box.w,
                                                   2 * std::int64_t{screen_width}));
  *client_y = box.y + static_cast<int>(FloorDivide((2 * std::int64_t{y} + 1) * box.h,
                                                   2 * std::int64_t{screen_height}));
}

}  // namespace

void HandleMouseEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (!IsMainWindowEvent(event.motion.windowID)) return;
      gMouse.windowX = event.motion.x;
      gMouse.windowY = event.motion.y;
      gMouse.origin = GetClientOrigin();
      gMouse.insideWindow = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!IsMainWindowEvent(event.button.windowID)) return;
      const int bit = ButtonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        gMouse.buttons |= bit;
      } else {
        gMouse.buttons &= ~bit;
      }
      gMouse.windowX = event.button.x;
      gMouse.windowY = event.button.y;
      gMouse.origin = GetClientOrigin();
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!IsMainWindowEvent(event.wheel.windowID)) return;
      // Older senders fill only the whole notches.
      float notches =
          event.wheel.preciseY != 0.0F ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      gMouse.wheel += notches;
      break;
    }
    case SDL_WINDOWEVENT:
      if (!IsMainWindowEvent(event.window.windowID)) return;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) gMouse.insideWindow = true;
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) gMouse.insideWindow = false;
      // Buttons released while another window has the focus are never
      // reported to us; a button held across the loss would stick.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) gMouse.buttons = 0;
      break;
    default:
      break;
  }
}

void ResetMouseState() { gMouse = MouseState{}; }

int GetMouseButtons() { return gMouse.buttons; }

void GetMousePosition(int* x, int* y) {
  const ScreenPoint origin = GetClientOrigin();
  const ScreenPoint then = gMouse.origin.value_or(origin);
  int client_x = gMouse.windowX + then.x - origin.x;
  int client_y = gMouse.windowY + then.y - origin.y;
  // Outside the window no motion arrives; where the window system knows the
  // pointer's place on the desktop, take it from there (over the title bar
  // it is above the client area).
  SDL_Window* window = MainSdlWindow();
  if (window != nullptr && !gMouse.insideWindow && !IsHeadlessVideo()) {
    int desktop_x = 0;
    int desktop_y = 0;
    SDL_GetGlobalMouseState(&desktop_x, &desktop_y);
    client_x = desktop_x - origin.x;
    client_y = desktop_y - origin.y;
  }
  int back_x = 0;
  int back_y = 0;
  ClientToBackScreen(client_x, client_y, &back_x, &back_y);
  if (x != nullptr) *x = back_x;
  if (y != nullptr) *y = back_y;
}

void SetMousePosition(int x, int y) {
  int client_x = 0;
  int client_y = 0;
  BackScreenToClient(x, y, &client_x, &client_y);
  // The warp's motion event may come late or, without a display, never.
  gMouse.windowX = client_x;
  gMouse.windowY = client_y;
  gMouse.origin = GetClientOrigin();
  gMouse.insideWindow = true;
  SDL_Window* window = MainSdlWindow();
  if (window != nullptr) SDL_WarpMouseInWindow(window, client_x, client_y);
}

int GetMouseWheelMove() {
  const float whole = std::trunc(gMouse.wheel);
  gMouse.wheel -= whole;
  return static_cast<int>(whole);
}
