// The mouse and the pad through the game's input poll.
#include <SDL.h>
#include <gtest/gtest.h>

#include "common/key_codes.h"
#include "tests/common/input_poll_fixture.h"
#include "tests/platform/virtual_pad.h"

namespace zark::test {
namespace {

// Window scale (how large the window shows the back screen) and game scale
// (gWindowScale: how large the game draws into the back screen) both come
// out: the game gets its own pixels, clamped to the screen.
TEST_F(InputPollTest, MouseInGamePixelsUnderBothScales) {
  struct Case {
    double windowScale;
    int gameScale;
    int windowX, windowY;
    int mouseX, mouseY;
    int clientX, clientY;
  } cases[] = {
      {1.0, 1, 100, 50, 100, 50, 100, 50},    {2.0, 1, 201, 99, 100, 49, 100, 49},
      {1.0, 2, 101, 51, 50, 25, 101, 51},     {2.0, 2, 1000, 500, 250, 125, 500, 250},
      {2.0, 2, 1500, -40, 320, 0, 750, -20},  // clamped to the screen
      {1.0, 1, 700, 479, 640, 479, 700, 479},
  };
  for (const Case& c : cases) {
    SetWindowScale(c.windowScale, -1.0);
    gWindowScale = c.gameScale;
    const int last_x = gInput.mouseX;
    PushMotion(c.windowX, c.windowY);
    Frame();
    EXPECT_EQ(gInput.mouseX, c.mouseX) << c.windowScale << " x " << c.gameScale;
    EXPECT_EQ(gInput.mouseY, c.mouseY) << c.windowScale << " x " << c.gameScale;
    EXPECT_EQ(gInput.mouseClientX, c.clientX);
    EXPECT_EQ(gInput.mouseClientY, c.clientY);
    EXPECT_EQ(gInput.mouseDX, c.mouseX - last_x);
    EXPECT_EQ(gInput.mouseLastX, c.mouseX);
  }
}

TEST_F(InputPollTest, ForcedMousePositionIsClampedAndScaledToo) {
  gWindowScale = 2;
  PushMotion(100, 100);
  Frame();
  gInput.forcedMouseX = 1000;
  gInput.forcedMouseY = kNoForcedValue;  // none
  Frame();
  EXPECT_EQ(gInput.mouseX, 320);
  EXPECT_EQ(gInput.mouseY, 50);
  Frame();
  EXPECT_EQ(gInput.forcedMouseX, kNoForcedValue);
  EXPECT_EQ(gInput.mouseX, 50);
}

TEST_F(InputPollTest, PressOutsideDoesNotCountDragOutsideKeepsTheButton) {
  PushMotion(-10, 20);
  PushMouseButton(SDL_BUTTON_LEFT, true);
  Frame();
  EXPECT_EQ(gInput.mouseLeft, 0);
  PushMouseButton(SDL_BUTTON_LEFT, false);
  Frame();

  PushMotion(30, 20);
  PushMouseButton(SDL_BUTTON_RIGHT, true);
  Frame();
  EXPECT_EQ(gInput.mouseRight, 1);
  EXPECT_EQ(gInput.mouseRightPressed, 1);
  PushMotion(900, 900);
  Frame();
  EXPECT_EQ(gInput.mouseRight, 1);
  EXPECT_EQ(gInput.mouseRightPressed, 0);
  PushMouseButton(SDL_BUTTON_RIGHT, false);
  Frame();
  EXPECT_EQ(gInput.mouseRight, 0);

  gInput.forcedMouseMiddle = 1;
  Frame();
  EXPECT_EQ(gInput.mouseMiddle, 1);
  EXPECT_EQ(gInput.mouseMiddlePressed, 1);
}

// Turns that come while the window is inactive, or in the first polls after
// it became active, are dropped.
TEST_F(InputPollTest, WheelCountsOnlyAfterTwoActivePolls) {
  PushWheel(3);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);
  PushWheel(1);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);
  PushWheel(-2);
  Frame();
  EXPECT_EQ(gInput.wheel, -2);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);

  PushFocus(false);
  PushWheel(5);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);
  PushFocus(true);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);
  PushWheel(1);
  Frame();
  EXPECT_EQ(gInput.wheel, 0);
  PushWheel(1);
  Frame();
  EXPECT_EQ(gInput.wheel, 1);

  gInput.forcedWheelSet = 1;
  gInput.forcedWheel = -4;
  Frame();
  EXPECT_EQ(gInput.wheel, -4);
}

// With the cursor option 0 the poll hides the cursor over the game and
// shows it over the title bar and while the window is inactive.
TEST_F(InputPollTest, CursorOptionHidesTheCursorOverTheGame) {
  Frame();
  EXPECT_TRUE(IsMouseCursorShown());  // option 1: left alone
  LiveInputSettings().MouseCursorShown = 0;
  struct Step {
    int y;
    bool focus;
    bool shown;
  } steps[] = {
      {10, true, false}, {-1, true, false}, {-2, true, true},  {-1, true, true},
      {0, true, false},  {20, false, true}, {20, true, false},
  };
  for (const Step& step : steps) {
    PushMotion(50, step.y);
    PushFocus(step.focus);
    Frame();
    EXPECT_EQ(IsMouseCursorShown(), step.shown) << step.y << (step.focus ? "" : " inactive");
  }
}

TEST_F(InputPollTest, PadButtonsFollowTheKeyConfiguration) {
  VirtualPad pad(true);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  Frame();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_EQ(gInput.padBits, 0x10u);
  EXPECT_EQ(gInput.decide, 1);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  Frame();
  EXPECT_EQ(gInput.cancel, 1);

  SetKeyConfig(302, kSlotDecide, false);  // button 2 decides, button 1 cancels
  Frame();
  EXPECT_EQ(gInput.decide, 1);
  EXPECT_EQ(gInput.cancel, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_B, false);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_EQ(gInput.decide, 0);
  EXPECT_EQ(gInput.cancel, 1);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);

  // The left trigger is button 11; the right one adds its bit only.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame();
  EXPECT_EQ(gInput.padBits, 0x4000u | 0x8000u);
  EXPECT_EQ(gInput.button11, 1);
  EXPECT_EQ(gInput.button11Pressed, 1);
  EXPECT_EQ(gInput.triggerLeft, 255);
  EXPECT_EQ(gInput.triggerRight, 255);

  // The game switched the pad off.
  gInput.inputEnabled[kEnableJoypad] = 0;
  Frame();
  EXPECT_EQ(gInput.padBits, 0u);
  EXPECT_EQ(gInput.button11, 0);
  EXPECT_EQ(gInput.triggerLeft, -1);
}

TEST_F(InputPollTest, StickAndHatGiveDirections) {
  VirtualPad pad(true);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  DetectJoypad(gInput);
  EXPECT_EQ(gInput.hatTrusted, 1);

  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Frame();
  EXPECT_EQ(gInput.stickX, -1000);
  EXPECT_EQ(gInput.left, 1);
  LiveInputSettings().StickDirections = 0;
  Frame();
  EXPECT_EQ(gInput.left, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

  // Hat at 0, then 4500: the right was added last and counts.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Frame();
  EXPECT_EQ(gInput.hatDirection, 0);
  EXPECT_EQ(gInput.up, 1);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Frame();
  EXPECT_EQ(gInput.hatRaw, 4500);
  EXPECT_EQ(gInput.hatDirection, 9000);
  EXPECT_EQ(gInput.up, 1);
  EXPECT_EQ(gInput.right, 1);
  EXPECT_EQ(gInput.dir8, 9);

  // A hat resting off centre when the frame loop starts gives nothing until
  // it has been centred once.
  DetectJoypad(gInput);
  EXPECT_EQ(gInput.hatTrusted, 0);
  Frame();
  EXPECT_EQ(gInput.up, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Frame();
  EXPECT_EQ(gInput.hatTrusted, 1);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Frame();
  EXPECT_EQ(gInput.down, 1);
  LiveInputSettings().PovDirections = 0;
  Frame();
  EXPECT_EQ(gInput.down, 0);
  EXPECT_EQ(gInput.hatRaw, 18000);

  // The game switches the pad off with the hat still held: what events read
  // of the hat is centred, as every other pad input is 0.
  gInput.inputEnabled[kEnableJoypad] = 0;
  Frame();
  EXPECT_EQ(gInput.hatRaw, -1);
  EXPECT_EQ(gInput.hatDirection, -1);
}

}  // namespace
}  // namespace zark::test
