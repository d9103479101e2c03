// The key input commands on a prepared frame input: every device kind read
// into a variable, the waits over frames, automatic input and permissions.
#include <functional>

#include "platform/input/injected_events.h"
#include "platform/system/platform.h"
#include "platform/window/messages.h"

#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::InterpreterTest;
using zark::test::kVar0;
using zark::test::MakeCommand;

class KeyInputTest : public InterpreterTest {
 protected:
  // Starts on the interpreter's own list with -1 for both caller numbers.
  static void Start(EventInterpreter& in, std::vector<EventCommand> commands) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
  }
  static void Frame(EventInterpreter& in) {
    // Gives each frame a fresh step count.
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
  // Runs one key input without wait and gives what it stored.
  static std::int32_t ReadOnce(std::int32_t options, std::int32_t operand = 0) {
    // A sentinel: a command that stores nothing leaves 12345, which can be told apart from a
    // stored 0.
    gVariableStore.variableGroups[0][0] = 12345;
    EventInterpreter in;
    // Command 123 takes the target variable, the options and an operand. No wait bit is set, so
    // one frame finishes it.
    Start(in, {MakeCommand(123, {kVar0, options, operand}), MakeCommand(-1)});
    Frame(in);
    return gVariableStore.variableGroups[0][0];
  }
};

// Device kind above bit 8, part in the low byte; for example, Kind(4, 3) is 0x403. Option bits are
// ORed on top.
constexpr std::int32_t Kind(int kind, int part) { return (kind << 8) | part; }

TEST_F(KeyInputTest, EachDeviceKindReadsItsValue) {
  struct Case {
    const char* what;
    std::function<void(InputState&)> prepare;
    std::int32_t options;
    std::int32_t expected;
  };
  // Bits 0x10, 0x20 and 0x40 pick whether decide (10), cancel (11) and sub (12) count. Directions
  // read as keypad digits (8 up, 6 right, 2 down, 4 left). Stick angles are tenths of a degree
  // from right: right 0, down 900, up 2700. A (300, -400) stick gives length 500.
  const std::vector<Case> cases = {
      {"nothing pressed", [](InputState&) {}, Kind(0, 1) | 0x70, 0},
      {"decide held", [](InputState& i) { i.decide = 1; }, Kind(0, 1) | 0x10, 10},
      {"cancel before direction", [](InputState& i) { i.cancel = i.dir4 = 4; }, 0x21, 11},
      {"sub held", [](InputState& i) { i.sub = 1; }, 0x40, 12},
      {"four-way held", [](InputState& i) { i.dir4 = 6; }, Kind(0, 1), 6},
      {"eight-way held", [](InputState& i) { i.dir8 = 9; }, Kind(0, 2), 9},
      {"up held", [](InputState& i) { i.up = 1; }, Kind(0, 3), 8},
      {"right held", [](InputState& i) { i.right = 1; }, Kind(0, 6), 6},
      {"vertical", [](InputState& i) { i.vertical = 2; }, Kind(0, 7), 2},
      {"part 9", [](InputState& i) { i.dir4 = 6; }, Kind(0, 9), 0},
      {"mouse middle", [](InputState& i) { i.mouseMiddle = 1; }, Kind(3, 0) | 0x70, 22},
      {"mouse left unselected", [](InputState& i) { i.mouseLeft = 1; }, Kind(3, 0) | 0x20, 0},
      {"mouse x", [](InputState& i) { i.mouseX = 77; }, Kind(3, 1), 77},
      {"mouse wheel", [](InputState& i) { i.wheel = -2; }, Kind(3, 3), -2},
      {"stick right", [](InputState& i) { i.stickX = 1000; }, Kind(4, 3), 0},
      {"stick down", [](InputState& i) { i.stickY = 1000; }, Kind(4, 3), 900},
      {"stick left", [](InputState& i) { i.stickX = -1000; }, Kind(4, 3), 1800},
      {"stick up", [](InputState& i) { i.stickY = -1000; }, Kind(4, 3), 2700},
      {"stick centred angle", [](InputState&) {}, Kind(4, 3), 0},
      {"stick centred length", [](InputState&) {}, Kind(4, 4), 0},
      {"stick length", [](InputState& i) { i.stickX = 300, i.stickY = -400; }, Kind(4, 4), 500},
      {"rotation angle", [](InputState& i) { i.stickRx = -500; }, Kind(4, 7), 1800},
      {"trigger absent", [](InputState& i) { i.triggerLeft = -1; }, Kind(4, 9), -3},
      {"trigger full", [](InputState& i) { i.triggerRight = 255; }, Kind(4, 10), 1000},
      {"stick z", [](InputState& i) { i.stickZ = -9; }, Kind(4, 11), -9},
      {"hat centred", [](InputState& i) { i.hatRaw = -1; }, Kind(5, 3), 0},
      {"hat four-way", [](InputState& i) { i.hatRaw = 4500, i.hatDirection = 9000; }, Kind(5, 1),
       6},
      {"hat diagonal", [](InputState& i) { i.hatRaw = 4500; }, Kind(5, 2), 9},
      {"hat odd angle", [](InputState& i) { i.hatRaw = 1000; }, Kind(5, 2), 0},
      {"hat diagonal up", [](InputState& i) { i.hatRaw = 4500; }, Kind(5, 3), 8},
      {"hat diagonal right", [](InputState& i) { i.hatRaw = 4500; }, Kind(5, 6), 6},
      {"hat down-left", [](InputState& i) { i.hatRaw = 22500; }, Kind(5, 7), 2},
      {"hat down-left sideways", [](InputState& i) { i.hatRaw = 22500; }, Kind(5, 8), 4},
      {"touch absent", [](InputState&) {}, Kind(6, 1), -1},
      {"touch id absent", [](InputState&) {}, Kind(6, 3), -1},
      {"kind 7", [](InputState& i) { i.decide = 1; }, Kind(7, 0) | 0x10, 0},
  };
  for (const Case& c : cases) {
    // The input is reset before every case, so no state leaks between cases.
    gInput = InputState{};
    c.prepare(gInput);
    EXPECT_EQ(ReadOnce(c.options), c.expected) << c.what;
  }
}

TEST_F(KeyInputTest, KeyboardAndPadQueriesWithoutWait) {
  gInput.keys[44] = 1;  // Z
  // A key reads as its code plus 100: Z (44) gives 144.
  EXPECT_EQ(ReadOnce(Kind(1, 0)), 144);
  // With 0x1000 the operand names one key: 145 is not held and reads 0, while held 144 reads 144.
  EXPECT_EQ(ReadOnce(Kind(1, 0) | 0x1000, 145), 0);
  EXPECT_EQ(ReadOnce(Kind(1, 0) | 0x1000, 144), 144);
  gInput = InputState{};
  // Keys the any-key scan passes over: Escape, Backspace, Enter, Shift,
  // Space, Caps Lock, 112 and the arrows.
  for (int key : {1, 14, 28, 42, 54, 57, 58, 112, 200, 203}) gInput.keys[key] = 1;
  EXPECT_EQ(ReadOnce(Kind(1, 0)), 0);
  gInput.keys[146] = 1;
  // Key 146 is the only one the scan takes, giving 246.
  EXPECT_EQ(ReadOnce(Kind(1, 0)), 246);
  EXPECT_EQ(ReadOnce(Kind(1, 0) | 0x1000, 300), 300);
  gInput.padBits = 0x20;
  // Pad bit 0x20 reads as 302.
  EXPECT_EQ(ReadOnce(Kind(2, 0)), 302);
  EXPECT_EQ(ReadOnce(Kind(2, 0) | 0x1000, 301), 0);
}

TEST_F(KeyInputTest, AKeyboardWaitTakesOnlyAKeyPressedAfterTheCommand) {
  EventInterpreter in;
  gInput.keys[44] = 1;  // went down in the frame of the command
  // 0x80 makes the command wait for a key.
  Start(in, {MakeCommand(123, {kVar0, Kind(1, 0) | 0x80}), MakeCommand(-1)});
  Frame(in);
  EXPECT_EQ(in.keyWait, 1);
  for (int frame = 0; frame < 3; ++frame) {
    // Copying keys into lastKeys each frame keeps Z held, never newly pressed, so it cannot end
    // the wait.
    gInput.lastKeys = gInput.keys;
    Frame(in);
  }
  EXPECT_EQ(in.keyWait, 1);
  EXPECT_EQ(gVariableStore.variableGroups[0][0], 0);
  // Z released, then X goes down.
  gInput.lastKeys = gInput.keys;
  gInput.keys[44] = 0;
  Frame(in);
  gInput.lastKeys = gInput.keys;
  gInput.keys[45] = 1;
  Frame(in);
  EXPECT_EQ(in.keyWait, 0);
  // X (45) went down after the command and gives 145.
  EXPECT_EQ(gVariableStore.variableGroups[0][0], 145);
}

TEST_F(KeyInputTest, AButtonWaitStoresNothingUntilPressed) {
  EventInterpreter in;
  // 0x90 is the wait bit with decide selected. The 7 shows that nothing is stored while waiting.
  gVariableStore.variableGroups[0][0] = 7;
  Start(in, {MakeCommand(123, {kVar0, Kind(0, 0) | 0x90}), MakeCommand(-1)});
  Frame(in);
  gInput.decide = 1;  // held, not newly pressed
  Frame(in);
  EXPECT_EQ(gVariableStore.variableGroups[0][0], 7);
  // Only a new press ends the wait, storing decide's 10.
  gInput.decidePressed = 1;
  Frame(in);
  EXPECT_EQ(gVariableStore.variableGroups[0][0], 10);
  EXPECT_EQ(in.keyWait, 0);
}

TEST_F(KeyInputTest, AutomaticInputSetsTheForcedEntries) {
  EventInterpreter in;
  // Key codes 99 and 500 land on the first and last key slots. The mouse entries take the 40, 50
  // and -3 operands.
  Start(in, {MakeCommand(125, {0x13}), MakeCommand(125, {0x10000000, 99}),
             MakeCommand(125, {0x10000000, 500}), MakeCommand(125, {0x2000000D, 40, 50}),
             MakeCommand(125, {0x20000010, -3}), MakeCommand(125, {0x30000001}), MakeCommand(-1)});
  Frame(in);
  EXPECT_EQ(gInput.forcedDecide, 1);
  EXPECT_EQ(gInput.forcedCancel, 1);
  EXPECT_EQ(gInput.forcedSub, 0);
  EXPECT_EQ(gInput.forcedDown, 1);
  EXPECT_EQ(gInput.forcedKeys[0], 1);
  EXPECT_EQ(gInput.forcedKeys[255], 1);
  EXPECT_EQ(gInput.forcedMouseLeft, 1);
  EXPECT_EQ(gInput.forcedMouseMiddle, 1);
  EXPECT_EQ(gInput.forcedMouseX, 40);
  EXPECT_EQ(gInput.forcedMouseY, 50);
  EXPECT_EQ(gInput.forcedWheelSet, 1);
  EXPECT_EQ(gInput.forcedWheel, -3);
}

// A key code from a variable far below the keys' range is the first key, as
// any code below 100 is; the lowest ones must not wrap round to the last key.
TEST_F(KeyInputTest, AKeyCodeFarBelowTheRangeIsTheFirstKey) {
  for (const std::int32_t code : {INT32_MIN, INT32_MIN + 99, -5}) {
    // Labels any failure with the code being tried.
    SCOPED_TRACE(code);
    gInput = InputState{};
    gVariableStore.variableGroups[0][0] = code;
    EventInterpreter in;
    // Command 125 forces the key from variable 0, and command 126 disables it from the same
    // variable; both must reach slot 0.
    Start(in, {MakeCommand(125, {0x10000000, kVar0}), MakeCommand(126, {0x10000100, kVar0}),
               MakeCommand(-1)});
    Frame(in);
    EXPECT_EQ(gInput.forcedKeys[0], 1);
    EXPECT_EQ(gInput.forcedKeys[255], 0);
    EXPECT_EQ(gInput.keyEnabled[0], 0);
    EXPECT_EQ(gInput.keyEnabled[255], 1);
  }
}

TEST_F(KeyInputTest, PermissionsSwitchButtonsKeysMouseAndPad) {
  EventInterpreter in;
  // Decide read but not usable by the player; up neither.
  Start(in, {MakeCommand(126, {0x101}), MakeCommand(126, {0x280}),
             MakeCommand(126, {0x10000100, 144}), MakeCommand(126, {0x10000101}), MakeCommand(-1)});
  Frame(in);
  EXPECT_EQ(gInput.inputEnabled[kEnableDecide], 1);
  EXPECT_EQ(gInput.inputEnabled[kEnablePlayerDecide], 0);
  EXPECT_EQ(gInput.inputEnabled[kEnableUp], 0);
  EXPECT_EQ(gInput.inputEnabled[kEnableUp + kEnablePlayerDecide], 0);
  EXPECT_EQ(gInput.inputEnabled[kEnableCancel], 1);
  EXPECT_EQ(gInput.keyEnabled[44], 0);
  EXPECT_EQ(gInput.keyEnabled[45], 1);
  EXPECT_EQ(gInput.inputEnabled[kEnableMouse], 0);
  EXPECT_EQ(gInput.inputEnabled[kEnableJoypad], 1);

  // Reuses the interpreter with a new list. The permissions set by the first list stay in gInput
  // unless this list changes them.
  Start(in, {MakeCommand(126, {0x10000003}), MakeCommand(126, {0x10000100, -1}), MakeCommand(-1)});
  Frame(in);
  EXPECT_EQ(gInput.inputEnabled[kEnableMouse], 1);
  EXPECT_EQ(gInput.keyEnabled[45], 0);
  EXPECT_EQ(gInput.keyEnabled[44], 0);
}

}  // namespace

namespace {

// Through the platform and the frame's input poll.
class PolledKeyInputTest : public KeyInputTest {
 protected:
  void SetUp() override {
    KeyInputTest::SetUp();
    // Shut down first, so a platform left running by an earlier test does not make initialization
    // fail.
    ShutDownPlatform();
    ASSERT_EQ(InitializePlatform(), 0);
  }
  void TearDown() override {
    ShutDownPlatform();
    KeyInputTest::TearDown();
  }
  static void Poll() {
    (void)ProcessWindowMessages();
    PollInput(gInput);
  }
};

TEST_F(PolledKeyInputTest, AutomaticInputLastsOnePoll) {
  EventInterpreter in;
  Start(in, {MakeCommand(125, {0x1}), MakeCommand(125, {0x10000000, 144}), MakeCommand(-1)});
  Frame(in);
  // One poll turns the forced entries into real input and clears them, so a second poll finds
  // nothing.
  Poll();
  EXPECT_EQ(gInput.decide, 1);
  EXPECT_EQ(gInput.keys[44], 1);
  EXPECT_EQ(gInput.forcedDecide, 0);
  Poll();
  EXPECT_EQ(gInput.decide, 0);
  EXPECT_EQ(gInput.keys[44], 0);
}

TEST_F(PolledKeyInputTest, AKeyboardWaitOverInjectedKeys) {
  EventInterpreter in;
  // Z is already down before the command starts, so only the later X can end the wait.
  ASSERT_TRUE(InjectKeyEvent(44, true));
  Poll();
  Start(in, {MakeCommand(123, {kVar0, Kind(1, 0) | 0x80}), MakeCommand(-1)});
  Frame(in);
  Poll();
  Frame(in);
  EXPECT_EQ(in.keyWait, 1);
  ASSERT_TRUE(InjectKeyEvent(45, true));
  Poll();
  Frame(in);
  EXPECT_EQ(in.keyWait, 0);
  EXPECT_EQ(gVariableStore.variableGroups[0][0], 145);
  // Releases both keys, so later tests start with nothing held.
  ASSERT_TRUE(InjectKeyEvent(44, false));
  ASSERT_TRUE(InjectKeyEvent(45, false));
  Poll();
}

TEST_F(PolledKeyInputTest, ButtonsKeptForCommandsOnlyStillReachKeyInput) {
  EventInterpreter in;
  // Decide is withheld from the player but forced by command 125.
  Start(in, {MakeCommand(126, {0x101}), MakeCommand(125, {0x1}), MakeCommand(-1)});
  Frame(in);
  Poll();
  EXPECT_EQ(gInput.inputEnabled[kEnablePlayerDecide], 0);
  // A fresh interpreter still reads decide as 10: the player-only switch does not block key input
  // commands.
  EXPECT_EQ(ReadOnce(Kind(0, 0) | 0x10), 10);
}

}  // namespace
