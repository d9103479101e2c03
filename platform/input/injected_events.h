// Test hooks: events put into the window system's queue as the devices and
// the window system would put them, so that tests drive the game through the
// same message processing and input poll as a player does. Each is seen by
// the next ProcessWindowMessages. False when the platform does not run or
// the queue refuses the event.
#pragma once

#include <string_view>

// A key of the 256-key table (keyboard.h) going down or up.
[[nodiscard]] bool InjectKeyEvent(int keyNumber, bool down);

// `window` is GetMainWindow() or another window's opaque handle; x and y are
// its client pixels; `button` is one of the kMouseButton* bits (mouse.h).
[[nodiscard]] bool InjectMouseMotionEvent(void* window, int x, int y);
[[nodiscard]] bool InjectMouseButtonEvent(void* window, int x, int y, int button, bool down);
// Notches away from the player (positive) or toward them.
[[nodiscard]] bool InjectMouseWheelEvent(void* window, int notches);
// The window's close box.
[[nodiscard]] bool InjectWindowCloseEvent(void* window);
// A finger touching, moving on or leaving the window; x and y are 0..1 of
// the window's client area.
[[nodiscard]] bool InjectFingerEvent(int finger, float x, float y, bool down, bool up);
// Text the input method commits (longer than 31 bytes of UTF-8, in several
// events), and the composition it shows before committing (at most 31).
[[nodiscard]] bool InjectTextInputEvent(std::string_view utf8);
[[nodiscard]] bool InjectTextEditingEvent(std::string_view utf8);
