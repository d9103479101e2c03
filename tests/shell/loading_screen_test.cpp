// The loading screen drawn headless from images made here; pixels are read
// back from the back screen after each frame.
#include "shell/loading_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/game_setup.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/system/clock.h"
#include "platform/system/crt_random.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::PixelColour;
using zark::test::TempDir;
using zark::test::WriteSolidPng;

constexpr std::uint32_t kBaseColour = 0xC8C8C8;
constexpr std::uint32_t kGaugeColour = 0x00C000;
constexpr int kGaugeX = 10;
constexpr int kGaugeY = 20;
constexpr int kGaugeWidth = 300;

// Extracts one 8-bit channel of a 0xRRGGBB colour: shift 16 gives red, 8 green and 0 blue, so
// Channel(0x00C000, 8) is 0xC0.
int Channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

class LoadingScreenTest : public zark::test::PlatformTest {
 protected:
  // Writes a 320x240 base image and a 300x10 gauge into the temporary data folder, then names them
  // in text slots 9 and 10 and puts the gauge's top-left corner in value slots 19 and 20, where
  // the loading screen looks for them.
  void SetUp() override {
    PlatformTest::SetUp();
    InitBasicInfoDefaults(gBasicInfo);
    gDataFolder = dir_.Text() + "Data/";
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    ASSERT_TRUE(WriteSolidPng(dir_.Path() / "Data/base.png", 320, 240, kBaseColour));
    ASSERT_TRUE(WriteSolidPng(dir_.Path() / "Data/gauge.png", kGaugeWidth, 10, kGaugeColour));
    gBasicInfo.texts[9] = "base.png";
    gBasicInfo.texts[10] = "gauge.png";
    gBasicInfo.values[19] = kGaugeX;
    gBasicInfo.values[20] = kGaugeY;
  }
  // Restores the shared globals so that later tests do not inherit this test's folder, scale or
  // image names.
  void TearDown() override {
    InitBasicInfoDefaults(gBasicInfo);
    gDataFolder = "Data/";
    gWindowScale = 1;
    PlatformTest::TearDown();
  }

  TempDir dir_;
};

TEST(LoadingScreenTokens, RandomTokensPickFromOneToN) {
  struct Case {
    const char* path;
    int random;
    const char* expected;
  };
  // A token becomes random % n + 1; for example, 7 with <RAND3> gives 7 % 3 + 1 = 2, and an n that
  // saturates to INT_MAX leaves 7 % INT_MAX + 1 = 8.
  const Case cases[] = {
      {"Data/load<RAND3>.png", 7, "Data/load2.png"},
      {"a<RAND2>b<RAND5>c", 7, "a2b3c"},  // each token by its own n
      {"<RAND4>-<RAND4>", 5, "2-2"},      // every occurrence of a token
      {"x<RAND 10>.png", 33, "x4.png"},   // the number is read as atoi reads it
      {"x<RAND1>.png", 32767, "x1.png"},
      {"plain.png", 7, "plain.png"},
      // Left as written, so that the file is reported missing:
      {"x<RAND0>.png", 7, "x<RAND0>.png"},
      {"x<RAND-2>.png", 7, "x<RAND-2>.png"},
      {"x<RANDy>.png", 7, "x<RANDy>.png"},
      {"x<RAND3.png", 7, "x<RAND3.png"},
      {"x<RAND99999999999>.png", 7, "x8.png"},  // saturates instead of overflowing
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandRandomTokens(c.path, c.random), c.expected) << c.path;
}

TEST_F(LoadingScreenTest, GaugeShowsItsShareAtEveryScale) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    gWindowScale = scale;
    LoadingScreen screen;
    screen.Draw(kLoadLoadingImages);
    ASSERT_NE(screen.BaseImage(), -1);
    ASSERT_NE(screen.GaugeImage(), -1);
    // The gauge's top row in screen pixels: the gauge position is given at scale 1 and is
    // multiplied like everything else.
    const int y = kGaugeY * scale;

    // At 0 per cent no gauge pixel is drawn, so the base image shows at the gauge's corner.
    screen.Draw(0);
    EXPECT_EQ(PixelColour(kBackScreen, kGaugeX * scale, y), kBaseColour);

    // 50 % of 300 pixels: 150 gauge pixels, covering 150 × scale on screen.
    screen.Draw(50);
    EXPECT_EQ(PixelColour(kBackScreen, kGaugeX * scale, y), kGaugeColour);
    EXPECT_EQ(PixelColour(kBackScreen, (kGaugeX + 150) * scale - 1, y + 10 * scale - 1),
              kGaugeColour);
    EXPECT_EQ(PixelColour(kBackScreen, (kGaugeX + 150) * scale, y), kBaseColour);
    EXPECT_EQ(PixelColour(kBackScreen, kGaugeX * scale, y + 10 * scale), kBaseColour);
    // The base image is stretched by the scale too; black beyond it.
    EXPECT_EQ(PixelColour(kBackScreen, 320 * scale - 1, 240 * scale - 1), kBaseColour);
    // At scale 1 the 320x240 base image leaves the far corner black; at scale 2 it reaches 640x480
    // and covers it.
    EXPECT_EQ(PixelColour(kBackScreen, 639, 479), scale == 1 ? 0u : kBaseColour);

    // Past 100 the whole gauge shows and no more.
    screen.Draw(190);
    // Draw(190) clamps the gauge to its full 300 pixels, so the column just past its right edge
    // still shows the base colour.
    EXPECT_EQ(PixelColour(kBackScreen, (kGaugeX + kGaugeWidth) * scale - 1, y), kGaugeColour);
    EXPECT_EQ(PixelColour(kBackScreen, (kGaugeX + kGaugeWidth) * scale, y), kBaseColour);
    screen.Draw(kReleaseLoadingImages);
  }
}

TEST_F(LoadingScreenTest, LightGaugeIsTheFileWithoutTheTokenDrawnAdditively) {
  constexpr std::uint32_t kDarkBase = 0x200010;
  ASSERT_TRUE(WriteSolidPng(dir_.Path() / "Data/base.png", 320, 240, kDarkBase));
  gBasicInfo.texts[10] = "gau<LIGHT>ge.png";
  LoadingScreen screen;
  screen.Draw(kLoadLoadingImages);
  ASSERT_NE(screen.GaugeImage(), -1);
  EXPECT_TRUE(screen.AdditiveGauge());
  screen.Draw(100);
  // Additive drawing sums each channel: 0x200010 + 0x00C000 = 0x20C010, and no channel overflows
  // past 0xFF.
  EXPECT_EQ(PixelColour(kBackScreen, kGaugeX, kGaugeY), kDarkBase + kGaugeColour);
  // The flag stays for the life of the screen, whatever the next names are.
  screen.Draw(kReleaseLoadingImages);
  gBasicInfo.texts[10] = "gauge.png";
  screen.Draw(kLoadLoadingImages);
  EXPECT_TRUE(screen.AdditiveGauge());
}

TEST_F(LoadingScreenTest, FadesDarkenByTheirBits) {
  struct Case {
    int fades;  // option byte 33
    int value;
    int grey;  // expected grey of the base image outside the gauge
    bool gauge;
  };
  // Bit 1 turns on the fade-in over -100..0 and bit 2 the fade-out beyond 100, each scaling the
  // grey of 200 linearly: with both bits, -50 gives 200 * 50 / 100 = 100 and 130 gives 200 * (200
  // - 130) / 100 = 140, while a clear bit leaves 200.
  const Case cases[] = {
      {3, -100, 0, false}, {3, -50, 100, false}, {3, -1, 198, false},   {1, 130, 200, true},
      {3, 130, 140, true}, {2, 190, 20, true},   {0, -100, 200, false}, {2, -100, 200, false},
      {0, 190, 200, true}, {3, 100, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fades << " " << c.value);
    gBasicInfo.options[33] = static_cast<std::int8_t>(c.fades);
    LoadingScreen screen;
    screen.Draw(kLoadLoadingImages);
    screen.Draw(c.value);
    const std::uint32_t base = PixelColour(kBackScreen, 300, 200);
    EXPECT_NEAR(Channel(base, 16), c.grey, 1);
    EXPECT_NEAR(Channel(base, 0), c.grey, 1);
    // The gauge spot: drawn for values from 0, under the same black layer.
    const std::uint32_t spot = PixelColour(kBackScreen, kGaugeX, kGaugeY);
    if (c.gauge) {
      EXPECT_EQ(Channel(spot, 16), 0);
      // The gauge's green channel darkens by the same share as the base, for example 0xC0 * 140 /
      // 200 for the fade-out at 130.
      EXPECT_NEAR(Channel(spot, 8), 0xC0 * c.grey / 200, 1);
    } else {
      EXPECT_EQ(spot, base);
    }
    screen.Draw(kReleaseLoadingImages);
  }
}

TEST_F(LoadingScreenTest, RandomTokenPicksTheSameFileForTheWholeBuild) {
  const std::uint32_t colours[] = {0x110000, 0x002200, 0x000033};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WriteSolidPng(dir_.Path() / ("Data/load" + std::to_string(i + 1) + ".png"), 64, 64,
                              colours[i]));
  }
  gBasicInfo.texts[9] = "load<RAND3>.png";
  CrtSrand(4242);
  const int random = CrtRand();
  // Reseeding with the same value makes the screen's own draw from the generator return `random`,
  // so the test can predict which file it picks.
  CrtSrand(4242);
  LoadingScreen screen;
  screen.Draw(kLoadLoadingImages);
  EXPECT_EQ(screen.RandomValue(), random);
  screen.Draw(0);
  // The token resolves to load(random % 3 + 1).png, which was written in colours[random % 3].
  EXPECT_EQ(PixelColour(kBackScreen, 5, 5), colours[random % 3]);
}

TEST_F(LoadingScreenTest, MissingImagesAreNamedOnScreenForOneAndAHalfSeconds) {
  ManualClock clock;
  // The manual clock makes the message's wait measurable as a jump in the clock's time, checked
  // below.
  SetPlatformClock(&clock);
  gBasicInfo.texts[9] = "nobase.png";
  gBasicInfo.texts[10] = "nogauge.png";
  LoadingScreen screen;
  const std::int64_t start = clock.NowMicroseconds();
  screen.Draw(kLoadLoadingImages);
  // The two names stay on screen for at least 1.5 and under 1.6 seconds of clock time.
  EXPECT_GE(clock.NowMicroseconds() - start, 1'500'000);
  EXPECT_LT(clock.NowMicroseconds() - start, 1'600'000);
  EXPECT_EQ(screen.BaseImage(), -1);
  EXPECT_EQ(screen.GaugeImage(), -1);
  // Two lines, one empty line apart, from (10, 120) on.
  const auto inked = [](int top) {
    // Each line band is 14 rows high: rows 120..133 and 148..161 hold text, while 134..147 and
    // 162..175 are empty.
    for (int y = top; y < top + 14; ++y) {
      for (int x = 10; x < 300; ++x) {
        if (PixelColour(kBackScreen, x, y) != 0) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(120));
  EXPECT_FALSE(inked(134));
  EXPECT_TRUE(inked(148));
  EXPECT_FALSE(inked(162));
  // The screen goes on without them: black.
  screen.Draw(50);
  EXPECT_EQ(PixelColour(kBackScreen, 20, 125), 0u);
}

TEST_F(LoadingScreenTest, EmptyNamesMeanNoImageAndNoMessage) {
  ManualClock clock;
  SetPlatformClock(&clock);
  gBasicInfo.texts[9].clear();
  gBasicInfo.texts[10].clear();
  LoadingScreen screen;
  const std::int64_t start = clock.NowMicroseconds();
  screen.Draw(kLoadLoadingImages);
  // An empty name is skipped outright, so no message is shown and no 1.5-second wait passes.
  EXPECT_LT(clock.NowMicroseconds() - start, 1000);
  EXPECT_EQ(screen.BaseImage(), -1);
}

TEST_F(LoadingScreenTest, OtherValuesDoNothingAndReleaseFreesTheImages) {
  LoadingScreen screen;
  screen.Draw(kLoadLoadingImages);
  const int base = screen.BaseImage();
  (void)SetBlendModeForDrawing(0, 255);
  (void)DrawRectangleShape(0, 0, 640, 480, 0xFF0000, 1);
  // 200 and -101 lie just past 190 and -100, the extremes drawn in the other tests; at these
  // values the red rectangle stays untouched.
  for (int value : {250, -500, 200, -101}) {
    screen.Draw(value);
    EXPECT_EQ(PixelColour(kBackScreen, 5, 5), 0xFF0000u) << value;
  }
  screen.Draw(kReleaseLoadingImages);
  EXPECT_EQ(screen.BaseImage(), -1);
  EXPECT_EQ(screen.GaugeImage(), -1);
  int width = 0;
  int height = 0;
  // Once released, the handle is no longer valid, so querying its size returns -1.
  EXPECT_EQ(QueryGraphSize(base, &width, &height), -1);
}

}  // namespace
