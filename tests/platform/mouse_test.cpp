#include "platform/input/mouse.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/pushed_events.h"

namespace zark::test {
namespace {

using MouseTest = PlatformTest;

void PushButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = MainWindowId();
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushPreciseWheel(float notches, bool flipped = false) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = MainWindowId();
  event.wheel.y = static_cast<Sint32>(notches);
  event.wheel.preciseY = notches;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

std::pair<int, int> Position() {
  int x = -999;
  int y = -999;
  GetMousePosition(&x, &y);
  return {x, y};
}

TEST_F(MouseTest, ButtonsInTheGamesBitOrder) {
  EXPECT_EQ(GetMouseButtons(), 0);
  PushButton(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseButtons(), kMouseButtonLeft);
  PushButton(SDL_BUTTON_RIGHT, true);
  PushButton(SDL_BUTTON_X1, true);  // no bit of its own
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseButtons(), kMouseButtonLeft | kMouseButtonRight);
  PushButton(SDL_BUTTON_MIDDLE, true);
  PushButton(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseButtons(), kMouseButtonRight | kMouseButtonMiddle);
  EXPECT_EQ(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle, 7);
}

// The position is in back-screen pixels whatever the window's scale, and
// runs on past the edges, negative included.
TEST_F(MouseTest, PositionThroughTheWindowScale) {
  struct Case {
    double scale;
    int windowX, windowY;
    int x, y;
  } cases[] = {
      {1.0, 100, 50, 100, 50}, {1.0, 639, 479, 639, 479},  {1.0, -4, -2, -4, -2},
      {2.0, 201, 99, 100, 49}, {2.0, 1279, 959, 639, 479}, {2.0, -3, -5, -2, -3},
      {2.0, 1300, 0, 650, 0},
  };
  for (const Case& c : cases) {
    SetWindowScale(c.scale, -1.0);
    PushMotion(c.windowX, c.windowY);
    EXPECT_EQ(ProcessWindowMessages(), 0);
    EXPECT_EQ(Position(), std::make_pair(c.x, c.y))
        << c.scale << ": " << c.windowX << ", " << c.windowY;
  }
}

// A window twice as wide as tall a scale shows the screen in its middle
// with bars left and right.
TEST_F(MouseTest, PositionThroughTheLetterbox) {
  SetWindowScale(2.0, 1.0);  // 1280 x 480 for a 640 x 480 screen
  struct Case {
    int windowX, windowY;
    int x, y;
  } cases[] = {
      {320, 0, 0, 0},  {959, 479, 639, 479}, {319, 10, -1, 10},
      {0, 0, -320, 0}, {640, 240, 320, 240},
  };
  for (const Case& c : cases) {
    PushMotion(c.windowX, c.windowY);
    EXPECT_EQ(ProcessWindowMessages(), 0);
    EXPECT_EQ(Position(), std::make_pair(c.x, c.y)) << c.windowX << ", " << c.windowY;
  }
}

// A window that moves (maximised, restored, dragged) under a pointer that
// stays still gets no motion: the pointer's place on the desktop holds, so
// its place in the window moves the other way.
TEST_F(MouseTest, PositionFollowsAWindowMovedUnderAStillPointer) {
  SetWindowScale(1.0, -1.0);
  PushMotion(100, 50);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  SDL_Window* window = SDL_GetWindowFromID(MainWindowId());
  ASSERT_NE(window, nullptr);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_SetWindowPosition(window, x + 40, y + 20);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(Position(), std::make_pair(60, 30));
  // A motion after the move is taken as it comes.
  PushMotion(100, 50);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(Position(), std::make_pair(100, 50));
  SDL_SetWindowPosition(window, x, y);
}

TEST_F(MouseTest, WheelCountsWholeNotchesAndClearsOnRead) {
  EXPECT_EQ(GetMouseWheelMove(), 0);
  PushPreciseWheel(1.0F);
  PushPreciseWheel(1.0F);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseWheelMove(), 2);
  EXPECT_EQ(GetMouseWheelMove(), 0);

  PushPreciseWheel(1.0F, /*flipped=*/true);  // a flipped report is turned back
  PushPreciseWheel(-3.0F);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseWheelMove(), -4);

  // A smooth wheel's parts add up; the rest waits for the next read.
  PushPreciseWheel(0.5F);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseWheelMove(), 0);
  PushPreciseWheel(0.75F);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseWheelMove(), 1);
  PushPreciseWheel(0.75F);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetMouseWheelMove(), 1);
}

TEST(MouseBeforeInit, ReadsNothing) {
  ShutDownPlatform();
  int x = 5;
  int y = 5;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(GetMouseButtons(), 0);
  EXPECT_EQ(GetMouseWheelMove(), 0);
}

}  // namespace
}  // namespace zark::test
