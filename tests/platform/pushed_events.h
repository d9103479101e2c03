// Device events pushed into SDL's queue for the main window, as the devices
// would send them, for message processing to take in.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {

// Where the last pushed motion left the pointer: button events carry it, as
// SDL's own do.
inline int gPushedMouseX = 0;
inline int gPushedMouseY = 0;

inline Uint32 MainWindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(GetMainWindow())); }

inline void PushKey(SDL_Scancode scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = MainWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

inline void PushFocus(bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = MainWindowId();
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

inline void PushMotion(int x, int y) {
  gPushedMouseX = x;
  gPushedMouseY = y;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = MainWindowId();
  event.motion.x = x;
  event.motion.y = y;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

inline void PushMouseButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = MainWindowId();
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = gPushedMouseX;
  event.button.y = gPushedMouseY;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

inline void PushWheel(int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = MainWindowId();
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

}  // namespace zark::test
