/*
 * These checks pin ChooseScreenSetup, which derives the tile size, frame period, window scale,
 * screen size, colour depth and stretch filter from a BasicInfo and a colour depth argument. Info
 * starts from the defaults and overrides only the fields each case varies.
 */
#include "shell/screen_setup.h"

#include <gtest/gtest.h>

namespace {

// Option 32 is the value the cases and their labels treat as the window scale; the casts narrow to
// int8 and int16, so 127 still fits.
BasicInfo Info(int tileUnit, int frameRate, int scale, int width, int height, int sizeFromValues) {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  info.options[kOptionTileUnit] = static_cast<std::int8_t>(tileUnit);
  info.options[kOptionFrameRate] = static_cast<std::int8_t>(frameRate);
  info.options[32] = static_cast<std::int8_t>(scale);
  info.options[kOptionScreenSizeFromValues] = static_cast<std::int8_t>(sizeFromValues);
  info.values[kValueScreenWidth] = static_cast<std::int16_t>(width);
  info.values[kValueScreenHeight] = static_cast<std::int16_t>(height);
  return info;
}

TEST(ScreenSetupTest, DefaultsGiveA640By480ScreenAt60Frames) {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  const ScreenSetup setup = ChooseScreenSetup(info, 32);
  EXPECT_EQ(setup.tileSize, 32);
  EXPECT_EQ(setup.windowScale, 1);
  EXPECT_EQ(setup.screenWidth, 640);
  EXPECT_EQ(setup.screenHeight, 480);
  EXPECT_EQ(setup.framePeriod, 1);
  EXPECT_EQ(setup.colorDepth, 32);
  EXPECT_EQ(setup.stretchFilter, 1);
  // The colour depth follows the second argument.
  EXPECT_EQ(ChooseScreenSetup(info, 16).colorDepth, 16);
}

TEST(ScreenSetupTest, TileSizeFrameRateAndScale) {
  struct Case {
    BasicInfo info;
    int tileSize, framePeriod, scale, width, height;
  };
  // A frame rate of 30 gives period 2 and 0 gives period 60. Scale 100 at 1920 × 1080 comes down
  // to 2 (3840 × 2160), and scale 127 at 640 × 480 comes down to 5 (3200 × 2400). With the
  // size-from-values flag at 0, 320 × 240 stays at scale 1.
  const Case cases[] = {
      {Info(48, 60, 1, 640, 480, 1), 48, 1, 1, 640, 480},
      {Info(24, 60, 1, 640, 480, 1), 32, 1, 1, 640, 480},  // not a tile size: 32
      {Info(16, 30, 1, 640, 480, 1), 16, 2, 1, 640, 480},
      {Info(32, 45, 1, 640, 480, 1), 32, 1, 1, 640, 480},
      {Info(32, 0, 1, 640, 480, 1), 32, 60, 1, 640, 480},  // a rate below 1 counts as 1
      {Info(32, -5, 1, 640, 480, 1), 32, 60, 1, 640, 480},
      {Info(32, 100, 1, 640, 480, 1), 32, 1, 1, 640, 480},  // above 60: never period 0
      {Info(32, 60, 1, 320, 240, 1), 32, 1, 2, 640, 480},   // 320 × 240 doubles
      {Info(32, 60, 1, 320, 240, 0), 32, 1, 1, 320, 240},
      {Info(32, 60, 3, 400, 300, 1), 32, 1, 3, 1200, 900},
      {Info(32, 60, 0, 640, 480, 1), 32, 1, 1, 640, 480},  // a scale below 1 counts as 1
      {Info(32, 60, -2, 640, 480, 1), 32, 1, 1, 640, 480},
      {Info(32, 60, 100, 1920, 1080, 1), 32, 1, 2, 3840, 2160},  // lowered to fit
      {Info(32, 60, 127, 640, 480, 1), 32, 1, 5, 3200, 2400},
      {Info(32, 60, 1, 8000, 8000, 1), 32, 1, 1, 640, 480},  // too large: the default
      {Info(32, 60, 1, 0, 480, 1), 32, 1, 1, 640, 480},      // an empty side: the default
  };
  for (const Case& c : cases) {
    const ScreenSetup setup = ChooseScreenSetup(c.info, 32);
    // The label joins the tile unit, frame rate, scale and width, so a failure names its case.
    const std::string label = std::to_string(c.info.options[kOptionTileUnit]) + "/" +
                              std::to_string(c.info.options[kOptionFrameRate]) + "/" +
                              std::to_string(c.info.options[32]) + "/" +
                              std::to_string(c.info.values[kValueScreenWidth]);
    EXPECT_EQ(setup.tileSize, c.tileSize) << label;
    EXPECT_EQ(setup.framePeriod, c.framePeriod) << label;
    EXPECT_EQ(setup.windowScale, c.scale) << label;
    EXPECT_EQ(setup.screenWidth, c.width) << label;
    EXPECT_EQ(setup.screenHeight, c.height) << label;
  }
}

TEST(ScreenSetupTest, SmoothStretchingOnlyForOptionOne) {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  // Option 18 at 1 gives stretch filter 0, and at 2 gives 1.
  info.options[18] = 1;
  EXPECT_EQ(ChooseScreenSetup(info, 32).stretchFilter, 0);
  info.options[18] = 2;
  EXPECT_EQ(ChooseScreenSetup(info, 32).stretchFilter, 1);
}

}  // namespace
