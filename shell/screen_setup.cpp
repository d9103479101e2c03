/*
 * Derives the screen, tile and timing values from the basic information and the desktop depth in
 * ChooseScreenSetup, then copies them into the game's globals in TakeScreenSetup. The two calls
 * are kept apart so the chosen set-up can also be used before, or without, being stored.
 */
#include "shell/screen_setup.h"

#include <algorithm>

#include "common/game_setup.h"

namespace {
constexpr int kSmoothStretchOption = 18;
constexpr int kWindowScaleOption = 32;
}  // namespace

ScreenSetup ChooseScreenSetup(const BasicInfo& info, int desktopDepth) {
  ScreenSetup setup;
  setup.colorDepth = desktopDepth == 16 ? 16 : 32;

  const int tileUnit = SignedOption(info, kOptionTileUnit);
  if (tileUnit == 48 || tileUnit == 40 || tileUnit == 32 || tileUnit == 16) {
    setup.tileSize = tileUnit;
  }

  int width = info.values[kValueScreenWidth];
  int height = info.values[kValueScreenHeight];
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide ||
      width * height > kMaxScreenPixels) {
    width = 640;
    height = 480;
  }
  int scale = SignedOption(info, kWindowScaleOption);
  if (SignedOption(info, kOptionScreenSizeFromValues) == 1 && width == 320 && height == 240)
    scale = 2;
  // A scale below 1 would give an empty screen.
  scale = std::max(1, scale);
  // Worked case: 1920 × 1080 at scale 10. The side limit cuts the scale to 16384 / 1920 = 8, and
  // the pixel limit lowers it until 3840 × 2160 fits at scale 2.
  scale = std::min(scale, kMaxScreenSide / std::max(width, height));
  while (scale > 1 && (width * scale) * (height * scale) > kMaxScreenPixels) --scale;
  scale = std::max(1, scale);
  setup.windowScale = scale;
  setup.screenWidth = width * scale;
  setup.screenHeight = height * scale;

  // The option is inverted here: option 1 gives filter 0 (smooth), and any other value gives 1.
  setup.stretchFilter = SignedOption(info, kSmoothStretchOption) == 1 ? 0 : 1;

  const int rate = std::max(1, SignedOption(info, kOptionFrameRate));
  // Above 60 frames per second the division would give 0, which nothing that
  // divides by the period can use.
  setup.framePeriod = std::max(1, 60 / rate);
  return setup;
}

void TakeScreenSetup(const ScreenSetup& setup) {
  gTileSize = setup.tileSize;
  gWindowScale = setup.windowScale;
  gScreenWidth = setup.screenWidth;
  gScreenHeight = setup.screenHeight;
  gFramePeriod = setup.framePeriod;
}
