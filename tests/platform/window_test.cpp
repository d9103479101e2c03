/*
 * Drives the window and display functions and reads the results back from SDL: the caption, the
 * window size for each scale, the full-screen flags, the mouse confinement rectangle and the
 * cursor. WindowTest runs on PlatformTest's window. DisplayTest shuts the platform down in SetUp,
 * so the displays are asked about with no window. In TearDown it shuts the platform down again and
 * calls ChooseDisplay(-1), so a chosen display does not carry into later tests.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/display.h"
#include "platform/window/messages.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

using WindowTest = PlatformTest;

SDL_Window* Window() { return static_cast<SDL_Window*>(GetMainWindow()); }

ScreenSize WindowSize() {
  ScreenSize size;
  SDL_GetWindowSize(Window(), &size.width, &size.height);
  return size;
}

TEST_F(WindowTest, TitleChangesTheCaption) {
  SetWindowTitle("スクリーンショット撮影中です");
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "スクリーンショット撮影中です");
}

TEST_F(WindowTest, ScaleSizesTheWindowFromTheBackScreen) {
  struct Case {
    double x, y;
    int result;
    WindowScale kept;
    ScreenSize size;
  } cases[] = {
      {2.0, -1.0, 0, {2.0, 2.0}, {1280, 960}},
      {1.001, -1.0, 0, {1.001, 1.001}, {640, 480}},  // whole pixels, the rate kept exactly
      {1.5, 0.0, 0, {1.5, 1.5}, {960, 720}},
      {1.0, 2.0, 0, {1.0, 2.0}, {640, 960}},
      {0.0, 1.0, -1, {1.0, 2.0}, {640, 960}},  // refused: nothing changes
      {-3.0, -1.0, -1, {1.0, 2.0}, {640, 960}},
      {NAN, -1.0, -1, {1.0, 2.0}, {640, 960}},
  };
  // The back screen is 640x480, and a y of -1 or 0 takes x. A rate of 1.001 gives 640.64 by
  // 480.48, which becomes 640x480 while the rate stays 1.001. A zero, negative or NaN x returns -1
  // and keeps the 1.0 by 2.0 of the case before.
  for (const Case& c : cases) {
    EXPECT_EQ(SetWindowScale(c.x, c.y), c.result) << c.x << ", " << c.y;
    EXPECT_EQ(GetWindowScale().x, c.kept.x) << c.x;
    EXPECT_EQ(GetWindowScale().y, c.kept.y) << c.x;
    EXPECT_EQ(WindowSize(), c.size) << c.x;
  }
}

TEST_F(WindowTest, UsersResizeChangesTheRates) {
  // 960/640 and 600/480 give the rates 1.5 and 1.25.
  SDL_SetWindowSize(Window(), 960, 600);  // as the user's dragging does
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_DOUBLE_EQ(GetWindowScale().x, 1.5);
  EXPECT_DOUBLE_EQ(GetWindowScale().y, 1.25);
}

// Mode 0 sets full-screen desktop and mode 1 clears it; the rate 2.0 set first brings the window
// back at 1280x960.
TEST_F(WindowTest, ModeSwitchesAfterInitAndTheWindowComesBackAtItsRate) {
  SetWindowScale(2.0, -1.0);
  EXPECT_EQ(ChangeWindowMode(0), 0);
  EXPECT_EQ(GetWindowMode(), 0);
  EXPECT_NE(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(ChangeWindowMode(1), 0);
  // Events of the full-screen size still queued must not change the rate.
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetWindowMode(), 1);
  EXPECT_EQ(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(GetWindowScale().x, 2.0);
  EXPECT_EQ(WindowSize(), (ScreenSize{1280, 960}));
}

TEST_F(WindowTest, WindowMovesWhereItIsAsked) {
  MoveMainWindow(30, 40);
  EXPECT_EQ(QueryWindowPosition(), (ScreenPoint{30, 40}));
  // The headless window has no frame: the client starts at the same place.
  EXPECT_EQ(GetClientOrigin(), (ScreenPoint{30, 40}));
}

TEST_F(WindowTest, CursorClipIsTakenRelativeToTheClientArea) {
  MoveMainWindow(100, 50);
  // The rectangle runs left, top, right, bottom in screen space. Less the client origin (100, 50),
  // it becomes 0, 0, 640, 480 for SDL, while GetCursorClip returns it in screen space.
  ClipCursor(ScreenRect{100, 50, 740, 530});
  const SDL_Rect* rect = SDL_GetWindowMouseRect(Window());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->x, 0);
  EXPECT_EQ(rect->y, 0);
  EXPECT_EQ(rect->w, 640);
  EXPECT_EQ(rect->h, 480);
  EXPECT_EQ(GetCursorClip(), (ScreenRect{100, 50, 740, 530}));

  ClipCursor(ScreenRect{200, 200, 200, 300});  // empty: no confinement
  EXPECT_EQ(SDL_GetWindowMouseRect(Window()), nullptr);
  // A clip set and then cleared with nullopt leaves neither SDL's rectangle nor a stored clip.
  ClipCursor(ScreenRect{110, 60, 120, 70});
  ClipCursor(std::nullopt);
  EXPECT_EQ(SDL_GetWindowMouseRect(Window()), nullptr);
  EXPECT_FALSE(GetCursorClip().has_value());
}

TEST_F(WindowTest, CursorShowsAndHides) {
  SetMouseCursorVisible(0);
  EXPECT_FALSE(IsMouseCursorShown());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SetMouseCursorVisible(1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowTest, NothingHappensWithoutAWindow) {
  // With the platform shut down, the queries give null, 0 and the zero point, the moves do
  // nothing, and the mode change still returns 0.
  ShutDownPlatform();
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_EQ(IsWindowActive(), 0);
  EXPECT_EQ(QueryWindowPosition(), (ScreenPoint{}));
  MoveMainWindow(10, 10);
  MaximizeMainWindow();
  RestoreMainWindow();
  EXPECT_EQ(ChangeWindowMode(1), 0);
}

// The displays are asked for before the window exists.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ShutDownPlatform(); }
  void TearDown() override {
    ShutDownPlatform();
    ChooseDisplay(-1);
  }
};

TEST_F(DisplayTest, MonitorsAreListedAndTheNearestIsFound) {
  const int count = GetDisplayCount();
  ASSERT_GE(count, 1);
  const std::vector<ScreenRect> rects = EnumerateMonitorRects();
  ASSERT_EQ(static_cast<int>(rects.size()), count);
  SDL_Rect bounds{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  EXPECT_EQ(rects[0], (ScreenRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h}));

  // A point inside the first display and two far outside it are each expected to resolve to the
  // first display's rectangle.
  for (ScreenPoint point : {ScreenPoint{bounds.x + 5, bounds.y + 5}, ScreenPoint{-100000, -5},
                            ScreenPoint{100000, 100000}}) {
    EXPECT_EQ(GetMonitorRectNearest(point), rects[0]) << point.x << ", " << point.y;
  }
  const ScreenPoint cursor = GetCursorScreenPosition();
  EXPECT_EQ(GetMonitorRectNearest(cursor), rects[0]);
}

TEST_F(DisplayTest, ChosenDisplayOutOfRangeFallsBackToTheFirst) {
  EXPECT_EQ(ChooseDisplay(-1), 0);
  EXPECT_EQ(ChooseDisplay(0), 0);
  // An index equal to the count is refused with -1 yet still read back by GetChosenDisplay, and
  // the window then opens on display 0.
  EXPECT_EQ(ChooseDisplay(GetDisplayCount()), -1);
  EXPECT_EQ(GetChosenDisplay(), GetDisplayCount());
  ASSERT_EQ(InitializePlatform(), 0);
  EXPECT_EQ(SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(GetMainWindow())), 0);
}

TEST_F(DisplayTest, ADesktopOfTwentyFourBitsReportsThirtyTwo) {
  SDL_DisplayMode mode{};
  ASSERT_EQ(GetDisplayCount() >= 1, true);
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  // The dummy display is RGB888, which SDL counts as 24 bits: the trap itself.
  ASSERT_EQ(SDL_BITSPERPIXEL(mode.format), 24u);
  EXPECT_EQ(GetDesktopColorDepth(), 32);
}

TEST_F(DisplayTest, FullScreenClientAreaIsThePrimaryUsableArea) {
  ASSERT_GE(GetDisplayCount(), 1);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  // The headless window has no title bar to take off.
  EXPECT_EQ(GetFullScreenClientSize(), (ScreenSize{usable.w, usable.h}));
}

}  // namespace
}  // namespace zark::test
