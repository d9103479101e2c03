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
// The window gaining or losing the keyboard focus, as the window system
// reports an alt-tab away and back.
[[nodiscard]] bool InjectWindowFocusEvent(void* window, bool gained);
// The window's close box.
[[nodiscard]] bool InjectWindowCloseEvent(void* window);
// A finger touching, moving on or leaving the window; x and y are 0..1 of
// the window's client area.
[[nodiscard]] bool InjectFingerEvent(int finger, float x, float y, bool down, bool up);
// Text the input method commits (longer than 31 bytes of UTF-8, in several
// events), and the composition it shows before committing (at most 31).
[[nodiscard]] bool InjectTextInputEvent(std::string_view utf8);
[[nodiscard]] bool InjectTextEditingEvent(std::string_view utf8);

// A virtual game controller, connected on the first call: the pads see it
// come at the next ProcessWindowMessages, as they see a pad plugged in, and
// read its buttons and axes through the same device calls. `button` is
// numbered as SDL numbers a controller's buttons (0 A, 1 B, 2 X, 3 Y, 4 Back,
// 5 Guide, 6 Start, 7 and 8 the sticks, 9 LB, 10 RB, 11 to 14 the d-pad up,
// down, left, right, which the pads read as hat 0); `axis` likewise (0 and 1
// the left stick, 2 and 3 the right stick, 4 and 5 the triggers), its value
// as the controller reads it: -32768..32767 for a stick, 0 (at rest) ..32767
// for a trigger. The value takes effect at the next ProcessWindowMessages.
[[nodiscard]] bool InjectPadButtonEvent(int button, bool down);
[[nodiscard]] bool InjectPadAxisEvent(int axis, int value);
