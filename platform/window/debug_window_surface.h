// The debug window's own window: a small second window beside the main one
// holding a read-only text area that scrolls both ways, a sunken label and
// one push button. It is drawn here with the platform's fonts, and its events
// (the close box, the button, the wheel and the scroll bars) arrive through
// ProcessWindowMessages, so every loop that keeps messages flowing keeps it
// answering. Main thread only.
//
// Without a window system that gives it a window of its own (before the
// platform starts, or when the system refuses), it still opens as state:
// the text is kept and read back, only nothing shows.
#pragma once

#include <string>
#include <string_view>

#include "platform/window/screen_geometry.h"

// The client area, in pixels: about the dialog's 132 × 295 dialog units.
inline constexpr int kDebugSurfaceWidth = 198;
inline constexpr int kDebugSurfaceHeight = 479;

// What the user did in the window; the handler decides what follows.
enum class DebugSurfaceAction {
  kClose,       // the close box
  kPushButton,  // the push button, pressed and released over it
};
using DebugSurfaceHandler = void (*)(DebugSurfaceAction action);

struct DebugSurfaceTexts {
  std::string caption;  // UTF-8 texts
  std::string label;
  std::string button;
};

// Opens the window with its frame's top-left at `position` (screen pixels),
// empty, and gives the keyboard focus back to the main window. An open
// window is closed first. The handler is called from message processing;
// it may close the window.
void OpenDebugSurface(const DebugSurfaceTexts& texts, ScreenPoint position,
                      DebugSurfaceHandler handler);
// Closes it; nothing when it is not open.
void CloseDebugSurface();
bool IsDebugSurfaceOpen();
// Opaque handle of the window, nullptr when none shows.
void* GetDebugSurfaceWindow();
// The frame's top-left in screen pixels, as last placed.
ScreenPoint GetDebugSurfacePosition();

// Replaces the text of the text area (UTF-8, lines ended by "\r\n" or "\n";
// ill-formed bytes show as U+FFFD), keeps the horizontal scroll position and
// scrolls to the last line. Nothing when the window is not open.
void SetDebugSurfaceText(std::string_view utf8);
// The text as last set; empty when not open.
std::string GetDebugSurfaceText();
// The first line shown and the horizontal scroll in pixels.
int GetDebugSurfaceFirstLine();
int GetDebugSurfaceScrollX();

// The push button's rectangle in client pixels.
ScreenRect GetDebugSurfaceButtonRect();

// The main window's frame in screen pixels (all zero without a window), the
// rectangle the debug window is placed beside.
ScreenRect GetMainWindowFrameRect();
