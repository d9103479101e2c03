// The main window. Every setter may be called before the window exists: the
// value is kept and applied when InitializePlatform opens it, and applied at
// once afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window/screen_geometry.h"

// UTF-8 caption.
void SetWindowTitle(std::string_view utf8);
// The caption as last set.
std::string GetWindowTitle();
// The window icon: every id gives the built-in icon. Applied again on each call.
void SetWindowIconResource(int resource_id);
// 7: the normal framed window; 2: the borderless style of the maximised
// window. Any other style is taken as framed.
void SetWindowFrameStyle(int style);
int GetWindowFrameStyle();

// Window size = back screen × rate (each side truncated to whole pixels). A y
// rate of 0 or below means the x rate. An x rate of 0 or below, or not a
// number, is refused with -1. In full screen the rate applies once the window
// is a window again. A user's resize changes the rates to client / screen.
int SetWindowScale(double x_rate, double y_rate);
struct WindowScale {
  double x = 1.0;
  double y = 1.0;
};
WindowScale GetWindowScale();

// Whether the user may resize the window; `fit` is kept but changes nothing
// (the back screen is always scaled to the window, letterboxed).
void SetWindowResizable(int flag, int fit);
// Filter of the scaled present, inverted: 0 = smooth (bilinear), any other
// value = nearest neighbour (the default). `second` is kept only.
void SetScreenStretchFilter(int filter, int second);
// 1 (non-zero): a window, sized by the current rates; 0: full screen on the
// desktop's mode, the back screen scaled and letterboxed. Nothing drawn is
// lost by a switch. -1 when the window system refuses the change.
int ChangeWindowMode(int windowed);
int GetWindowMode();

// The main window's frame position in screen pixels (client origin minus
// the frame where the window system tells it); 0, 0 without a window.
ScreenPoint QueryWindowPosition();
// Moves the frame to `x`, `y`; nothing without a window.
void MoveMainWindow(int x, int y);
// The client area's top-left in screen pixels; 0, 0 without a window.
ScreenPoint GetClientOrigin();
// Opaque handle of the main window; nullptr before it exists.
void* GetMainWindow();
// Non-zero while the window has the keyboard focus. A headless window counts
// as active; 0 without a window.
int IsWindowActive();

// Maximise and restore the main window. Each first calls the message hook
// with the matching system command (messages.h), as the window system's own
// maximise and restore do. Nothing without a window.
void MaximizeMainWindow();
void RestoreMainWindow();

// Confines the cursor to `rect` (screen pixels) while the window has the
// mouse; std::nullopt (or an empty rectangle) removes the confinement.
void ClipCursor(std::optional<ScreenRect> rect);
std::optional<ScreenRect> GetCursorClip();

// Shows or hides the cursor over the window.
void SetMouseCursorVisible(int flag);
bool IsMouseCursorShown();
