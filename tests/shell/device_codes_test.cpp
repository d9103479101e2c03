// The keyboard and the pad as events read them: each key or button pressed
// as the window system reports it, taken in by the window's events and the
// input poll, and read by the key-input command, by its own code, by the
// scan for any key or button and as the virtual buttons and directions.
#include <SDL.h>
#include <gtest/gtest.h>

#include "common/input_settings.h"
#include "common/input_state.h"
#include "common/key_codes.h"
#include "platform/system/platform.h"
#include "platform/window/messages.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/pushed_events.h"
#include "tests/platform/virtual_pad.h"

namespace zark::test::device_codes {

// Key input options: the device kind in bits 8-11; bit 12 asks for one code.
constexpr std::int32_t kKeyboardAny = 1 << 8;
constexpr std::int32_t kKeyboardOne = (1 << 8) | 0x1000;
constexpr std::int32_t kPadAny = 2 << 8;
constexpr std::int32_t kPadOne = (2 << 8) | 0x1000;
// The virtual buttons (decide, cancel, sub) before the eight-way direction.
constexpr std::int32_t kButtonsThenEightWay = 0x70 | 2;

class DeviceCodesTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    ASSERT_EQ(InitializePlatform(), 0);
    gInput = InputState{};
    ResetInputState();
    LiveInputSettings() = InputSettings{};
  }
  void TearDown() override {
    LiveInputSettings() = InputSettings{};
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    InterpreterTest::TearDown();
  }
  static void Frame() {
    ASSERT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
  }
  // One key input without wait, as an event runs it; what it stored.
  static std::int32_t Read(std::int32_t options, std::int32_t code = 0) {
    gVariableStore.variableGroups[0][0] = -1;
    EventInterpreter in;
    in.ownCommands = {MakeCommand(123, {kVar0, options, code}), MakeCommand(-1)};
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
    return gVariableStore.variableGroups[0][0];
  }
};

TEST_F(DeviceCodesTest, EachKeyReadsAsItsCode) {
  struct Key {
    SDL_Scancode scancode;
    int code;     // 100 + the key's number
    bool found;   // by the scan for any key
    int buttons;  // 10 decide, 11 cancel, 12 sub, else the eight-way direction
  };
  const Key keys[] = {
      {SDL_SCANCODE_Z, 144, true, 10},
      {SDL_SCANCODE_X, 145, true, 11},
      {SDL_SCANCODE_C, 146, true, 12},
      {SDL_SCANCODE_A, 130, true, 0},
      {SDL_SCANCODE_1, 102, true, 0},
      {SDL_SCANCODE_0, 111, true, 0},
      {SDL_SCANCODE_ESCAPE, 101, false, 11},
      {SDL_SCANCODE_BACKSPACE, 114, false, 11},
      {SDL_SCANCODE_TAB, 115, true, 0},
      {SDL_SCANCODE_RETURN, 128, false, 10},
      {SDL_SCANCODE_SPACE, 157, false, 10},
      {SDL_SCANCODE_CAPSLOCK, 158, false, 0},
      {SDL_SCANCODE_LSHIFT, 142, false, 12},
      {SDL_SCANCODE_RSHIFT, 154, false, 12},
      {SDL_SCANCODE_LCTRL, 129, true, 0},
      {SDL_SCANCODE_RCTRL, 257, false, 0},
      {SDL_SCANCODE_LALT, 156, true, 0},
      {SDL_SCANCODE_RALT, 284, false, 0},
      {SDL_SCANCODE_F1, 159, true, 0},
      {SDL_SCANCODE_F10, 168, true, 0},
      {SDL_SCANCODE_F11, 187, true, 0},
      {SDL_SCANCODE_F12, 188, true, 0},
      {SDL_SCANCODE_NUMLOCKCLEAR, 169, true, 0},
      {SDL_SCANCODE_KP_8, 172, true, 8},
      {SDL_SCANCODE_KP_2, 180, true, 2},
      {SDL_SCANCODE_KP_4, 175, true, 4},
      {SDL_SCANCODE_KP_6, 177, true, 6},
      {SDL_SCANCODE_KP_5, 176, true, 0},
      {SDL_SCANCODE_KP_0, 182, true, 11},
      {SDL_SCANCODE_KP_PERIOD, 183, true, 0},
      {SDL_SCANCODE_KP_MULTIPLY, 155, true, 0},
      {SDL_SCANCODE_KP_DIVIDE, 281, false, 0},
      {SDL_SCANCODE_KP_ENTER, 256, false, 10},
      {SDL_SCANCODE_UP, 300, false, 8},
      {SDL_SCANCODE_DOWN, 308, false, 2},
      {SDL_SCANCODE_LEFT, 303, false, 4},
      {SDL_SCANCODE_RIGHT, 305, false, 6},
      {SDL_SCANCODE_INSERT, 310, false, 11},
      {SDL_SCANCODE_DELETE, 311, false, 0},
      {SDL_SCANCODE_HOME, 299, false, 0},
      {SDL_SCANCODE_PAGEDOWN, 309, false, 0},
      {SDL_SCANCODE_PRINTSCREEN, 283, false, 0},
      {SDL_SCANCODE_PAUSE, 297, false, 0},
      {SDL_SCANCODE_LGUI, 319, false, 0},
  };
  const std::size_t count = std::size(keys);
  for (std::size_t i = 0; i < count; ++i) {
    const Key& key = keys[i];
    SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
    PushKey(key.scancode, true);
    Frame();
    EXPECT_EQ(Read(kKeyboardOne, key.code), key.code);
    // Asked for another key's code, this one does not answer.
    EXPECT_EQ(Read(kKeyboardOne, keys[(i + 1) % count].code), 0);
    EXPECT_EQ(Read(kKeyboardAny), key.found ? key.code : 0);
    EXPECT_EQ(Read(kButtonsThenEightWay), key.buttons);
    PushKey(key.scancode, false);
    Frame();
    EXPECT_EQ(Read(kKeyboardOne, key.code), 0);
  }
}

// A joystick plugged in while the game runs: its buttons 1 to 15 read as the
// pad codes 301 to 315; those past them give no code, yet one the game
// assigned by code 316 decides.
TEST_F(DeviceCodesTest, PadButtonsReadAsTheirCodes) {
  Frame();
  VirtualPad pad(false);
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  Frame();
  for (int button = 0; button < 17; ++button) {
    SCOPED_TRACE(button + 1);
    const int code = button < 15 ? 301 + button : 0;
    pad.Button(button, true);
    Frame();
    EXPECT_EQ(Read(kPadAny), code);
    if (code != 0) {
      EXPECT_EQ(Read(kPadOne, code), code);
      EXPECT_EQ(Read(kPadOne, code == 301 ? 302 : 301), 0);
    }
    pad.Button(button, false);
    Frame();
  }

  SetKeyConfig(316, kSlotDecide, false);
  EXPECT_EQ(GetPadConfig(kSlotDecide, false), 0);
  pad.Button(15, true);
  Frame();
  EXPECT_EQ(Read(kButtonsThenEightWay), 10);
  pad.Button(15, false);
  Frame();
  EXPECT_EQ(Read(kButtonsThenEightWay), 0);
}

}  // namespace zark::test::device_codes
