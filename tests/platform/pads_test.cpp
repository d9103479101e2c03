/*
 * Tests the pad layer at two levels. First, the pure mapping functions are checked against tables
 * of cases: axis scaling with a dead zone, hats in hundredths of a degree, button bits and trigger
 * bytes. Then SDL virtual pads are driven through PlatformTest, which starts a fresh platform for
 * each test. Every change to a virtual pad becomes visible only after ProcessWindowMessages has
 * handled SDL's events. After that, ReadPadButtons, ReadPadDirectInputState and ReadPadXInputState
 * report the pad by a number that starts at 1 and follows connection order.
 */
#include "platform/input/pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/pad_mapping.h"
#include "platform/window/messages.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/virtual_pad.h"

namespace zark::test {
namespace {

using PadsTest = PlatformTest;

// Raw axis values map to −1000..1000 after the dead zone. 16384 is about 0.5 of full scale, and
// (0.5 − 0.15) / 0.85 ≈ 0.41 gives 411. 4915 sits at the edge of the zone and gives 0. A zone of
// 1.0 leaves nothing. Negative and NaN zones act like 0, so 16384 gives 500.
TEST(PadMapping, AxisScaleWithDeadZone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int raw;
    double zone;
    int scaled;
  } cases[] = {
      {0, 0.15, 0},     {32767, 0.15, 1000}, {-32768, 0.15, -1000}, {4915, 0.15, 0},
      {-4915, 0.15, 0}, {16384, 0.15, 411},  {-16384, 0.15, -411},  {16384, 0.0, 500},
      {32767, 1.0, 0},  {16384, -0.5, 500},  {16384, nan, 500},     {6000, 0.15, 38},
  };
  // Each failure prints the raw value and the zone, so the failing row can be identified.
  for (const Case& c : cases) {
    EXPECT_EQ(ScalePadAxis(c.raw, c.zone), c.scaled) << c.raw << " in " << c.zone;
  }
}

// Hats count clockwise from up, in hundredths of a degree, so 4500 is up-right (45°) and 27000 is
// left.
TEST(PadMapping, HatsInHundredthsOfADegree) {
  struct Case {
    bool up, down, left, right;
    std::uint32_t hat;
  } cases[] = {
      {false, false, false, false, kPadHatCentred},
      {true, false, false, false, 0},
      {true, false, false, true, 4500},
      {false, false, false, true, 9000},
      {false, true, false, true, 13500},
      {false, true, false, false, 18000},
      {false, true, true, false, 22500},
      {false, false, true, false, 27000},
      {true, false, true, false, 31500},
      {true, true, false, false, kPadHatCentred},  // opposites cancel
      {true, true, false, true, 9000},
  };
  // With up and down together the vertical part cancels, so adding right leaves plain right, 9000.
  for (const Case& c : cases) {
    EXPECT_EQ(HatFromDirections(c.up, c.down, c.left, c.right), c.hat);
  }
  EXPECT_EQ(HatFromSdlHat(SDL_HAT_LEFTUP), 31500u);
  EXPECT_EQ(HatFromSdlHat(SDL_HAT_CENTERED), kPadHatCentred);
}

// Button number n sets bit n + 3: 1 gives 0x10, 12 gives 0x8000 and 28 gives bit 31. Numbers
// outside 1..28 give no bit.
TEST(PadMapping, ButtonsTriggersAndNumbering) {
  EXPECT_EQ(PadButtonBit(1), 0x10u);
  EXPECT_EQ(PadButtonBit(11), 0x4000u);
  EXPECT_EQ(PadButtonBit(12), 0x8000u);
  EXPECT_EQ(PadButtonBit(15), 0x40000u);
  EXPECT_EQ(PadButtonBit(28), 0x80000000u);
  EXPECT_EQ(PadButtonBit(0), 0u);
  EXPECT_EQ(PadButtonBit(29), 0u);

  // Triggers scale 0..32767 to 0..255, with negatives clamped to 0. 1285 × 255 / 32767 ≈ 10.0,
  // while 1220 gives ≈ 9.49, so 9.
  EXPECT_EQ(TriggerByte(0), 0);
  EXPECT_EQ(TriggerByte(-7), 0);
  EXPECT_EQ(TriggerByte(32767), 255);
  EXPECT_EQ(TriggerByte(1285), 10);  // the game's trigger threshold
  EXPECT_EQ(TriggerByte(1220), 9);

  // Each button has a 1-based pad number and an XInput slot. D-pad buttons get number 0 because
  // they are reported as a hat. Guide and paddles have no XInput slot, shown as −1.
  struct Case {
    SDL_GameControllerButton button;
    int number;
    int xinput;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 1, 12},           {SDL_CONTROLLER_BUTTON_B, 2, 13},
      {SDL_CONTROLLER_BUTTON_X, 3, 14},           {SDL_CONTROLLER_BUTTON_Y, 4, 15},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 5, 8}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 6, 9},
      {SDL_CONTROLLER_BUTTON_BACK, 7, 5},         {SDL_CONTROLLER_BUTTON_START, 8, 4},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 9, 6},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 10, 7},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0},      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 3},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0, -1},       {SDL_CONTROLLER_BUTTON_PADDLE1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControllerButtonNumber(c.button), c.number) << c.button;
    EXPECT_EQ(ControllerXInputIndex(c.button), c.xinput) << c.button;
  }
}

// A is number 1 (0x10), Start is 8 (1 << 11 = 0x800) and the right stick is 10 (0x2000). The d-pad
// and the trigger add nothing to the button bits.
TEST_F(PadsTest, ControllerButtonsInThePadNumbering) {
  VirtualPad pad(true);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  ASSERT_EQ(GetPadCount(), 1);
  EXPECT_EQ(ReadPadButtons(1), 0u);

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);  // a hat, not a button
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);   // only through the XInput state
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(ReadPadButtons(1), 0x10u | 0x800u | 0x2000u);
  // Pad 2 was never connected and pad 0 lies outside the 1-based numbering, so both read as no
  // buttons.
  EXPECT_EQ(ReadPadButtons(2), 0u);
  EXPECT_EQ(ReadPadButtons(0), 0u);
}

TEST_F(PadsTest, ControllerStates) {
  VirtualPad pad(true);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  EXPECT_EQ(ProcessWindowMessages(), 0);  // connected at rest
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Left stick X is at its negative end, so x is −1000. A Y of 16384 gives y 411, because
  // DirectInput keeps SDL's direction.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 16384);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  // The virtual pad's triggers span the whole axis: its middle is half way.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_EQ(ProcessWindowMessages(), 0);

  PadDirectInputState state;
  ASSERT_EQ(ReadPadDirectInputState(1, state), 0);
  EXPECT_EQ(state.x, -1000);
  EXPECT_EQ(state.y, 411);
  EXPECT_EQ(state.rx, 0);
  EXPECT_EQ(state.ry, -1000);
  EXPECT_EQ(state.z, 411);  // left trigger full, right half way
  // Down plus right gives 13500. Only one hat exists, so the second stays centred.
  EXPECT_EQ(state.hats[0], 13500u);
  EXPECT_EQ(state.hats[1], kPadHatCentred);
  // The buttons array is 0-based, so B, pad number 2, is at index 1; a pressed button reads 128.
  EXPECT_EQ(state.buttons[1], 128);
  EXPECT_EQ(state.buttons[0], 0);

  // With no dead zone, 16384 becomes the plain half, 500. Setting the zone for pad 0 fails because
  // no such pad exists. The zone is put back to 0.15 for the XInput checks.
  ASSERT_EQ(SetPadDeadZone(1, 0.0), 0);
  ASSERT_EQ(ReadPadDirectInputState(1, state), 0);
  EXPECT_EQ(state.y, 500);
  EXPECT_EQ(SetPadDeadZone(0, 0.5), -1);
  ASSERT_EQ(SetPadDeadZone(1, 0.15), 0);

  PadXInputState xinput;
  ASSERT_EQ(ReadPadXInputState(1, xinput), 0);
  EXPECT_EQ(xinput.leftTrigger, 255);
  // The right trigger sat at the middle of its whole axis, which gives half of 255 here.
  EXPECT_EQ(xinput.rightTrigger, 127);
  EXPECT_EQ(xinput.thumbLX, -32768);
  EXPECT_EQ(xinput.thumbLY, -16384);  // XInput's Y grows upward
  // Flipping −32768 would give +32768, which does not fit, so the result is 32767.
  EXPECT_EQ(xinput.thumbRY, 32767);
  // Indices follow ControllerXInputIndex: B is 13, d-pad down is 1, d-pad right is 3 and A is 12.
  EXPECT_EQ(xinput.buttons[13], 1);  // B
  EXPECT_EQ(xinput.buttons[1], 1);   // d-pad down
  EXPECT_EQ(xinput.buttons[3], 1);   // d-pad right
  EXPECT_EQ(xinput.buttons[12], 0);
}

TEST_F(PadsTest, PlainJoystickButtonsCountFromOne) {
  VirtualPad pad(false);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  // Plain joystick buttons count from 1: index 0 is button 1 (0x10), 10 is 11 (0x4000), 27 is 28
  // (bit 31), and 28 would be 29, which has no bit.
  pad.Button(0, true);
  pad.Button(10, true);
  pad.Button(27, true);
  pad.Button(28, true);  // beyond button 28: no bit
  pad.Axis(2, 32767);
  pad.Hat(SDL_HAT_RIGHTUP);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(ReadPadButtons(1), 0x10u | 0x4000u | 0x80000000u);
  PadDirectInputState state;
  ASSERT_EQ(ReadPadDirectInputState(1, state), 0);
  EXPECT_EQ(state.z, 1000);
  EXPECT_EQ(state.hats[0], 4500u);
  // The DirectInput array still reports the button that has no bit in ReadPadButtons.
  EXPECT_EQ(state.buttons[28], 128);
  PadXInputState xinput;
  // Pre-filled so the test can show that a failed XInput read on a plain joystick clears the
  // state.
  xinput.leftTrigger = 9;
  EXPECT_EQ(ReadPadXInputState(1, xinput), -1);
  EXPECT_EQ(xinput.leftTrigger, 0);
}

TEST_F(PadsTest, PadsComeAndGoInConnectionOrder) {
  auto first = std::make_unique<VirtualPad>(true);
  VirtualPad second(true);
  ASSERT_TRUE(first->Ok() && second.Ok()) << SDL_GetError();
  second.Button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  ASSERT_EQ(GetPadCount(), 2);
  EXPECT_EQ(ReadPadButtons(1), 0u);
  // Y is number 4, so its bit is 1 << 7 = 0x80; the first pad, which has nothing pressed, is pad
  // 1.
  EXPECT_EQ(ReadPadButtons(2), 0x80u);

  first.reset();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetPadCount(), 1);
  // Once the first pad is gone, the second is renumbered to 1.
  EXPECT_EQ(ReadPadButtons(1), 0x80u);

  second.Detach();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetPadCount(), 0);
  EXPECT_EQ(ReadPadButtons(1), 0u);
  PadDirectInputState state;
  // Non-rest values, so the failed read below can be seen resetting x to 0 and the hat to centred.
  state.x = 5;
  state.hats[0] = 0;
  EXPECT_EQ(ReadPadDirectInputState(1, state), -1);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.hats[0], kPadHatCentred);
}

// A pad connected before the platform starts is there from the start.
TEST(PadsAtStart, PadsAlreadyConnectedAreOpened) {
  // Shuts the platform down and starts only the joystick subsystem, so the virtual pad exists
  // before InitializePlatform looks for pads.
  ShutDownPlatform();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  VirtualPad pad(true);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  ASSERT_EQ(InitializePlatform(), 0);
  EXPECT_EQ(GetPadCount(), 1);
  pad.Detach();  // before the shutdown ends SDL under it
  ShutDownPlatform();
}

TEST_F(PadsTest, VibrationReachesThePad) {
  // Clears the rumble log so that the index checks below count only this test's calls.
  gRumbles.clear();
  EXPECT_EQ(StartPadVibration(1, 500, 100), -1);  // no pad yet
  // The second argument is what gRumbles records as the pad field, checked below.
  VirtualPad pad(true, 7);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(StartPadVibration(1, 500, 100), 0);
  EXPECT_EQ(StartPadVibration(1, 5000, -1), 0);
  EXPECT_EQ(StopPadVibration(1), 0);
  ASSERT_EQ(gRumbles.size(), 3u);
  EXPECT_EQ(gRumbles[0].pad, 7);
  // The first argument appears to run up to 1000, since 500 gives half of 65535. 5000 saturates at
  // 65535, a duration of −1 is accepted, and stopping sends 0.
  EXPECT_EQ(gRumbles[0].low, 32767);
  EXPECT_EQ(gRumbles[0].high, 32767);
  EXPECT_EQ(gRumbles[1].low, 65535);
  EXPECT_EQ(gRumbles[2].low, 0);
}

}  // namespace
}  // namespace zark::test
