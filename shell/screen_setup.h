// The screen and timing set-up that start-up derives from the basic game
// information and the desktop.
#pragma once

#include "data/basic_info.h"

// The largest side the back screen takes.
inline constexpr int kMaxScreenSide = 16384;
// The most pixels it takes, those of the largest displays (3840 × 2160): a
// larger screen shows nothing more and costs its memory in every frame.
inline constexpr int kMaxScreenPixels = 3840 * 2160;

// Option byte n of the basic information, read as a signed byte, as the
// options are meant (a frame rate of -5 counts as below 1).
inline int SignedOption(const BasicInfo& info, int n) {
  return info.options[static_cast<std::size_t>(n)];  // NOLINT(bugprone-signed-char-misuse)
}

struct ScreenSetup {
  int colorDepth = 32;
  int tileSize = 32;
  int windowScale = 1;
  int screenWidth = 640;
  int screenHeight = 480;
  int framePeriod = 1;
  // For SetScreenStretchFilter: 0 smooth, 1 nearest neighbour.
  int stretchFilter = 1;
};

// Colour depth 16 on a 16-bit desktop, else 32. Tile size from option 0
// when it is 48, 40, 32 or 16, else 32. Window scale from option 32, or 2
// for a 320 × 240 screen with option 21 set; a scale below 1 counts as 1,
// and a scale that would make a side larger than kMaxScreenSide or the
// screen larger than kMaxScreenPixels is lowered until it fits. A screen side
// below 1 or above kMaxScreenSide, or a screen above kMaxScreenPixels, gives
// the default 640 × 480. Frame
// period 60 / frame rate (option 4), the rate below 1 counting as 1, and the
// period at least 1 (a rate above 60 runs at 60 frames per second).
ScreenSetup ChooseScreenSetup(const BasicInfo& info, int desktopDepth);

// Takes the set-up's tile size, window scale, screen size and frame period
// into the game's globals.
void TakeScreenSetup(const ScreenSetup& setup);
