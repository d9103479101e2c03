// The displays (monitors) and the desktop. These work before the platform is
// initialised (they start SDL's video on demand); without any display they
// answer with zeros and a 32-bit desktop.
#pragma once

#include <vector>

#include "platform/window/screen_geometry.h"

int GetDisplayCount();
// The display the window opens on: 0.. or -1 for the display under the mouse
// cursor. An index the system does not have opens on the first display; it
// is still kept and -1 is returned. Takes effect when the window is created.
int ChooseDisplay(int index);
int GetChosenDisplay();

// Every monitor's rectangle in enumeration order, at most kMaxMonitorRects.
inline constexpr int kMaxMonitorRects = 32;
std::vector<ScreenRect> EnumerateMonitorRects();
// The rectangle of the monitor that holds `point`, or else the nearest one;
// all zero without displays.
ScreenRect GetMonitorRectNearest(ScreenPoint point);
// The mouse cursor in screen pixels.
ScreenPoint GetCursorScreenPosition();

// Bits per pixel of the desktop: 16 for a 15- or 16-bit desktop, else 32.
// (A 24-bit RGB desktop is an ordinary 32-bit one and reports 32.)
int GetDesktopColorDepth();
// The client area a maximised framed window would have on the primary
// display: its usable area minus the title bar.
ScreenSize GetFullScreenClientSize();
