/*
 * Checks how the back screen reaches the main SDL window. Each test reopens the platform at a tiny
 * size through Open, draws into BackScreen, calls PresentScreen and reads the window surface back
 * pixel by pixel. WindowPixel turns a surface pixel into 0xRRGGBB, so each expectation masks off
 * the back screen's alpha byte. The cases cover a 1:1 copy that leaves the back screen unchanged,
 * nearest and smooth stretching, letterboxing after a resize and in full screen, and a present
 * with no window.
 */
#include "platform/window/present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

// Open sets the size and scale between a shutdown and a fresh InitializePlatform, so each test
// gets a window built with them.
class PresentTest : public PlatformTest {
 protected:
  // A small screen so that every window pixel can be checked.
  void Open(int width, int height, double scale) {
    ShutDownPlatform();
    ASSERT_EQ(SetScreenModeSize(width, height, 32, 60), 0);
    SetWindowScale(scale, -1.0);
    ASSERT_EQ(InitializePlatform(), 0);
  }
};

// GetMainWindow's handle is cast to the SDL_Window that SDL keeps the surface for.
SDL_Surface* WindowSurface() {
  return SDL_GetWindowSurface(static_cast<SDL_Window*>(GetMainWindow()));
}

// The window's pixel as 0xRRGGBB.
std::uint32_t WindowPixel(int x, int y) {
  SDL_Surface* surface = WindowSurface();
  // Rows are stepped by the surface pitch rather than width times 4, because rows may be padded.
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
  std::uint32_t value = 0;
  // memcpy reads the four bytes at column x without needing them aligned.
  std::memcpy(&value, row + x * 4, 4);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  // Decoding through the surface's own format keeps the result independent of the window's channel
  // order.
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

void DrawPattern() {
  BackScreenBuffer& screen = BackScreen();
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      // Each pixel gets its own colour under full alpha. For example, x=1, y=2 gives 0x1F0000 +
      // 0x4200 + 7 = 0x1F4207.
      screen.Row(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 0x1F0000 + y * 0x2100 + 7);
    }
  }
}

TEST_F(PresentTest, PresentKeepsTheBackScreensPixels) {
  Open(8, 6, 1.0);
  DrawPattern();
  // This snapshot shows that the two presents below leave the back screen untouched.
  const std::vector<std::uint32_t> before(BackScreen().Pixels().begin(),
                                          BackScreen().Pixels().end());
  ASSERT_EQ(PresentScreen(), 0);
  ASSERT_EQ(PresentScreen(), 0);
  EXPECT_EQ(std::vector<std::uint32_t>(BackScreen().Pixels().begin(), BackScreen().Pixels().end()),
            before);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The window carries only RGB, so alpha is masked off the expectation.
      EXPECT_EQ(WindowPixel(x, y), BackScreen().Row(y)[x] & 0xFFFFFF) << x << ", " << y;
    }
  }
}

TEST_F(PresentTest, NearestScaleRepeatsEachPixelAndIgnoresAlpha) {
  Open(8, 6, 2.0);
  DrawPattern();
  // An alpha byte of zero must still show red, so presenting must not weigh alpha.
  BackScreen().Row(0)[0] = 0x00FF0000;  // transparent red still shows red
  ASSERT_EQ(PresentScreen(), 0);
  ASSERT_EQ(WindowSurface()->w, 16);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Window pixel (x, y) comes from back pixel (x/2, y/2). For example, (5, 3) shows back pixel
      // (2, 1).
      EXPECT_EQ(WindowPixel(x, y), BackScreen().Row(y / 2)[x / 2] & 0xFFFFFF) << x << ", " << y;
    }
  }
}

TEST_F(PresentTest, StretchFilterChoosesBetweenNearestAndSmooth) {
  struct Case {
    int filter;
    bool blended;
  } cases[] = {{1, false}, {0, true}};
  for (const Case& c : cases) {
    // A 2x1 screen at scale 4 gives an 8x4 window, and row 2 crosses the black-to-white edge.
    Open(2, 1, 4.0);
    SetScreenStretchFilter(c.filter, 0);
    BackScreen().Row(0)[0] = 0xFF000000;
    BackScreen().Row(0)[1] = 0xFFFFFFFF;
    ASSERT_EQ(PresentScreen(), 0);
    bool saw_between = false;
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t pixel = WindowPixel(x, 2);
      // Any colour other than pure black or white proves the two pixels were blended.
      if (pixel != 0 && pixel != 0xFFFFFF) saw_between = true;
    }
    EXPECT_EQ(saw_between, c.blended) << "filter " << c.filter;
    // The outer pixels keep their colours: the edges are not faded.
    EXPECT_EQ(WindowPixel(0, 2), 0u) << "filter " << c.filter;
    EXPECT_EQ(WindowPixel(7, 2), 0xFFFFFFu) << "filter " << c.filter;
  }
}

TEST_F(PresentTest, WiderWindowIsLetterboxedAndShowsTheFrameAgainAfterTheResize) {
  Open(8, 6, 1.0);
  SetWindowResizable(1, 1);
  BackScreen().Fill(0xFF336699);
  ASSERT_EQ(PresentScreen(), 0);
  // Drawn after the present: the resize must show the presented frame.
  BackScreen().Fill(0xFFFFFFFF);
  // The back screen now holds white, so the resized window must show the presented blue, not the
  // current contents.
  SDL_SetWindowSize(static_cast<SDL_Window*>(GetMainWindow()), 16, 6);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  ASSERT_EQ(WindowSurface()->w, 16);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 16; ++x) {
      // An 8-wide frame centred in 16 columns leaves 4-pixel bars, so only columns 4 to 11 show
      // the colour.
      const std::uint32_t expected = (x >= 4 && x < 12) ? 0x336699u : 0u;
      EXPECT_EQ(WindowPixel(x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(PresentTest, FullScreenShowsTheScreenScaledIntoTheDesktop) {
  Open(8, 2, 1.0);  // wider than any desktop: bars above and below
  ASSERT_EQ(ChangeWindowMode(0), 0);
  BackScreen().Fill(0xFF102030);
  ASSERT_EQ(PresentScreen(), 0);
  SDL_Surface* surface = WindowSurface();
  // A width under 4 times the height means the 8:2 frame fills the width and leaves bars above and
  // below.
  ASSERT_LT(surface->w * 2, surface->h * 8);
  EXPECT_EQ(WindowPixel(surface->w / 2, surface->h / 2), 0x102030u);
  // The left edge at mid height lies inside the image, because the width is filled.
  EXPECT_EQ(WindowPixel(0, surface->h / 2), 0x102030u);
  EXPECT_EQ(WindowPixel(surface->w / 2, 0), 0u);
  EXPECT_EQ(WindowPixel(surface->w / 2, surface->h - 1), 0u);
}

TEST(PresentWithoutWindow, Fails) {
  ShutDownPlatform();
  // With the platform shut down there is no window, and PresentScreen reports -1.
  EXPECT_EQ(PresentScreen(), -1);
}

}  // namespace
}  // namespace zark::test
