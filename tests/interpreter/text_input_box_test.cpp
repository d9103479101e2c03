// The string input box: opened by a string operation, typed into through the
// platform's injected text events, stored by the interpreter's poll as base
// + text (a backslash in its compiled form), and drawn at the entry place.
#include "interpreter/text_input_box.h"

#include "platform/drawing/back_screen.h"
#include "platform/input/injected_events.h"
#include "platform/input/key_input.h"
#include "platform/system/platform.h"
#include "platform/window/messages.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "world/common_event_runner.h"
#include "world/game_event.h"

namespace {

using zark::test::InterpreterTest;
using zark::test::kStr0;
using zark::test::MakeCommand;

// The key code injected to end typing; the typed text sits only in the box until this press, and
// the frame after it stores it.
constexpr int kKeyEnter = 0x1C;

// Registered below for command 122, so running that command opens a box from the interpreter's
// current command, and the bool from SetUpTextInputBox becomes the command's result.
bool OpenBox(EventInterpreter& in) { return SetUpTextInputBox(in, *in.currentCommand); }

class TextInputBoxTest : public InterpreterTest {
 protected:
  // Restarts the platform so each test gets its own injected events and key-input handles. It also
  // points the variable store at gGameSystem, whose KeyEntryState and entry place the tests read.
  void SetUp() override {
    InterpreterTest::SetUp();
    ShutDownPlatform();
    ASSERT_EQ(InitializePlatform(), 0);
    gTextEntryAccess = PlatformTextEntryAccess();
    gVariableStore.systemState = &gGameSystem;
    gWindowScale = 1;
    SetCommandHandler(122, OpenBox, CommandKind::kResult);
    // Colour entries 10 (text, caret) to 12 of the system database.
    DatabaseTypeData colours;
    colours.fieldCodes = {1000, 1001, 1002};
    // Thirteen records so entries 10 to 12 exist; all are white (255, 255, 255) except entry 11,
    // which is (0, 0, 255).
    colours.records.assign(13, DatabaseRecord{});
    for (DatabaseRecord& record : colours.records) record.ints = {255, 255, 255};
    colours.records[11].ints = {0, 0, 255};
    gSystemDatabase.types[12] = colours;
    // The definition of type 12 gets field names and defaults matching the three fields, and one
    // data name for each of the 13 records.
    gSystemDatabase.definitions[12].fieldNames = {"r", "g", "b"};
    gSystemDatabase.definitions[12].fieldDefaults = {0, 0, 0};
    gSystemDatabase.definitions[12].dataNames.assign(13, "");
  }
  void TearDown() override {
    // Removes the handler so command 122 opens no box in later tests.
    SetCommandHandler(122, nullptr, CommandKind::kContinue);
    ShutDownPlatform();
    InterpreterTest::TearDown();
  }
  // Resets the shared step count, pumps window messages so injected events are taken in, then runs
  // one interpreter frame.
  static void Frame(EventInterpreter& in) {
    gCommandStepCount = 0;
    (void)ProcessWindowMessages();
    RunInterpreterFrame(in);
  }
};

TEST_F(TextInputBoxTest, TypedTextIsStoredAfterTheBaseWithBackslashesCompiled) {
  gVariableStore.stringVariables = {"pre"};
  EventInterpreter in;
  // String variable 0 is the target and 20 the asked limit; when the box opens, the variable's
  // current text "pre" is taken as the base.
  in.ownCommands = {MakeCommand(122, {kStr0, 0x1100, 20}), MakeCommand(-1)};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  Frame(in);
  ASSERT_NE(in.textInputHandle, 0);
  EXPECT_EQ(gGameSystem.KeyEntryState, 1);
  EXPECT_EQ(in.textInputBase, "pre");
  // A second box waits until the first has ended.
  EventInterpreter second;
  second.ownCommands = in.ownCommands;
  StartInterpreter(second, CommandListRef::Own(), -1, -1);
  Frame(second);
  EXPECT_EQ(second.textInputHandle, 0);

  // The text holds one backslash; the variable keeps its base after this frame because Enter has
  // not been pressed yet.
  ASSERT_TRUE(InjectTextInputEvent("a\\b"));
  Frame(in);
  EXPECT_EQ(gVariableStore.stringVariables[0], "pre");
  ASSERT_TRUE(InjectKeyEvent(kKeyEnter, true));
  Frame(in);
  // Base plus typed text, with the backslash stored as the byte run shown rather than as itself.
  EXPECT_EQ(gVariableStore.stringVariables[0],
            "prea\x01\x02\x01"
            "b");
  // Ending the box clears both the system's entry state and the app-wide flag that kept the second
  // box from opening.
  EXPECT_EQ(gGameSystem.KeyEntryState, 0);
  EXPECT_EQ(gAppState.textInputOpen, 0);
}

TEST_F(TextInputBoxTest, TheLimitWidensForOlderDataAndStaysWithinBounds) {
  struct Case {
    int version;
    std::int32_t asked;
    std::size_t fits;
  };
  // Version 320 keeps an asked 10; version 229 widens 10 to 15; an asked 1 is raised to 4 and
  // 99999 is capped at 5000.
  for (const Case& c :
       {Case{320, 10, 10}, Case{229, 10, 15}, Case{320, 1, 4}, Case{320, 99999, 5000}}) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    gBasicInfo.utf8 = 1;
    // The box opened in the previous round is never ended, so the flag is cleared by hand or this
    // round's box would wait.
    gAppState.textInputOpen = 0;
    EventInterpreter in;
    in.ownCommands = {MakeCommand(122, {kStr0, 0, c.asked}), MakeCommand(-1)};
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
    Frame(in);
    ASSERT_NE(in.textInputHandle, 0);
    (void)SetKeyInputText(in.textInputHandle, std::string(6000, 'x'));
    EXPECT_EQ(GetKeyInputText(in.textInputHandle).size(), c.fits) << c.version << " " << c.asked;
  }
}

TEST_F(TextInputBoxTest, TheBoxIsDrawnAtTheEntryPlace) {
  gGameSystem.KeyEntryX = 40;
  gGameSystem.KeyEntryY = 30;
  EventInterpreter in;
  in.ownCommands = {MakeCommand(122, {kStr0, 0x2000, 20}), MakeCommand(-1)};
  gVariableStore.stringVariables = {"M"};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  Frame(in);
  ASSERT_EQ(GetKeyInputText(in.textInputHandle), "M");
  BackScreen().Fill(0xFF000000);
  DrawTextInputBox(in);
  // Counts the pixels in a rectangle whose colour bits are not zero, ignoring alpha, against the
  // black fill.
  const auto lit = [](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += (BackScreen().Row(y)[x] & 0xFFFFFF) != 0 ? 1 : 0;
    }
    return count;
  };
  // Something is lit from the entry place across one font height, while rows 0 to 28 and columns 0
  // to 38 stay dark.
  EXPECT_GT(lit(40, 30, 80, 30 + gGameSystem.BaseFontSize), 0);
  EXPECT_EQ(lit(0, 0, 640, 29), 0);
  EXPECT_EQ(lit(0, 0, 39, 480), 0);
}

// Whether anything is lit on the back screen after `draw`.
template <typename Draw>
bool DrawsSomething(Draw draw) {
  BackScreen().Fill(0xFF000000);
  draw();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if ((BackScreen().Row(y)[x] & 0xFFFFFF) != 0) return true;
    }
  }
  return false;
}

TEST_F(TextInputBoxTest, MapEventsAndRunnersDrawTheBoxOfTheirInterpreter) {
  gGameSystem.KeyEntryX = 40;
  gGameSystem.KeyEntryY = 30;
  gVariableStore.stringVariables = {"M"};
  const auto open = [](EventInterpreter& in) {
    gAppState.textInputOpen = 0;  // one box at a time: the test opens a second
    in.ownCommands = {MakeCommand(122, {kStr0, 0x2000, 20}), MakeCommand(-1)};
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
    Frame(in);
    ASSERT_NE(in.textInputHandle, 0);
  };
  // Without an interpreter there is nothing to draw.
  Game_Event event;
  CommonEventRunner runner;
  EXPECT_FALSE(DrawsSomething([&] { DrawActiveTextInput(event); }));
  EXPECT_FALSE(DrawsSomething([&] { DrawRunnerTextInput(runner); }));

  // The event draws the box of its first page interpreter once that interpreter has a box open.
  event.pageInterpreters.emplace_back();
  open(event.pageInterpreters.front());
  EXPECT_TRUE(DrawsSomething([&] { DrawActiveTextInput(event); }));

  // The runner draws only when its interpreter has a box open.
  runner.interpreter = std::make_unique<EventInterpreter>();
  EXPECT_FALSE(DrawsSomething([&] { DrawRunnerTextInput(runner); })) << "no box open yet";
  open(*runner.interpreter);
  EXPECT_TRUE(DrawsSomething([&] { DrawRunnerTextInput(runner); }));
}

}  // namespace
