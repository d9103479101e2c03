// The message, choice and debug-text commands on small event lists, run
// frame by frame with the real message and choice windows after the
// interpreter, as the frame step orders them: what the commands hand over,
// how the interpreter waits, and what the windows give back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "interpreter/commands/handlers.h"
#include "platform/window/message_box.h"
#include "presentation/font_cache.h"
#include "presentation/message_windows.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/event_writer.h"

namespace zark::test::message_commands {

// Arguments noted by Note, in the order the commands ran. SetUp clears it, so a test reads exactly
// which later commands ran and when, relative to the windows closing.
std::vector<std::int32_t> gNotes;

// Code 1000 stands in for any later command: it notes its argument.
bool Note(EventInterpreter& in) {
  // Index 1 is the first number given to MakeCommand: NoteOf(7) leads to gNotes holding {7}.
  gNotes.push_back(in.currentCommand->arguments[1]);
  // With the kContinue kind set in SetUp, a true result moves the interpreter on within the same
  // frame. CloseCommandsRaiseTheRequests relies on this when it runs three commands in one
  // RunInterpreterFrame.
  return true;
}

EventCommand Message(std::string text) { return MakeCommand(101, {}, {std::move(text)}); }
// As the tests use options, the low nibble is the choice count, the next nibble is the cancel
// setting (0x100 left, 0x200 right, 0x400 close request). Indent picks the branchMarks slot that
// receives the result.
EventCommand Choices(std::int32_t options, std::vector<std::string> texts,
                     std::uint8_t indent = 0) {
  // Every text becomes a string argument; the choice window joins them with newlines, as
  // "A\nB\nC\n".
  return MakeCommand(102, {options}, std::move(texts), indent);
}
EventCommand NoteOf(std::int32_t value) { return MakeCommand(1000, {value}); }
EventCommand DebugText(std::string text) { return MakeCommand(106, {}, {std::move(text)}); }

// Builds a real platform and real windows for each test: fixed fonts and game-system values, Note
// registered for code 1000, and one message window and one choice window driven by Frame.
class MessageCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Shutting down first means an earlier test's platform state never reaches this one; ASSERT_EQ
    // ends the test at once if initialisation fails.
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    ASSERT_EQ(InitializePlatform(), 0);
    gFontHandleCache = FontHandleCache();
    gFontHandleCache.defaultFace = "IPAGothic";
    // All four slots use the same face, so whatever slot a text asks for, it draws with a known
    // font.
    gFontHandleCache.slotFaces.assign(4, "IPAGothic");
    ResetFontCache();
    gGameSystem.BaseFontSize = 24;
    gGameSystem.MessageSpeed = 3000;
    // A test can override this; AMessageWaitsUntilItsWindowCloses sets 2 and reads it back as
    // messageTextValue.
    gGameSystem.MessageWait = 0;
    // A fixed data version keeps every version-dependent path the same from run to run.
    gBasicInfo.values[kValueDataVersion] = 320;
    gNotes.clear();
    gWatchedPictureNumbers.clear();
    SetCommandHandler(1000, Note, CommandKind::kContinue);
    message_ = std::make_unique<MessageWindow>();
    choice_ = std::make_unique<ChoiceWindow>();
    // Both drawers start with one colour, already marked applied.
    for (TextDrawer* drawer : {&message_->drawer, &choice_->drawer}) {
      drawer->colours = {0xFFFFFF};
      drawer->coloursDirty = 0;
    }
  }
  void TearDown() override {
    // Teardown runs in reverse: the windows go while the platform still exists, Note is
    // unregistered, and the platform goes last.
    choice_.reset();
    message_.reset();
    SetCommandHandler(1000, nullptr, CommandKind::kContinue);
    gWatchedPictureNumbers.clear();
    ResetFontCache();
    gFontHandleCache = FontHandleCache();
    InterpreterTest::TearDown();
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
  }

  // An id of -1 means the interpreter has no map event or common event; DebugTextTest passes real
  // ids to get a place suffix.
  static void Start(EventInterpreter& in, std::vector<EventCommand> commands,
                    std::int32_t mapEventId = -1, std::int32_t commonEventId = -1) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), mapEventId, commonEventId);
  }
  // One frame: the interpreters, then the choice and the message window,
  // with the presses of this frame.
  void Frame(std::vector<EventInterpreter*> interpreters, std::uint8_t InputState::*press = nullptr,
             int direction = 0) {
    // Input is rebuilt every frame, so a press lasts exactly one frame and never repeats into the
    // next.
    gInput = InputState();
    if (press != nullptr) gInput.*press = 1;
    // A direction of 2 moves the choice cursor down one: after Frame(in, nullptr, 2),
    // lastChoiceIndex goes from 0 to 1.
    gInput.dir4Repeat = direction;
    for (EventInterpreter* in : interpreters) {
      // The step count is reset before each interpreter, so one interpreter's count does not carry
      // into the next.
      gCommandStepCount = 0;
      RunInterpreterFrame(*in);
    }
    // The choice window updates before the message window, so a decided choice closes first and
    // its message closes in that same frame.
    choice_->Update();
    message_->Update();
    gInput = InputState();
  }
  void Frame(EventInterpreter& in, std::uint8_t InputState::*press = nullptr, int direction = 0) {
    Frame(std::vector<EventInterpreter*>{&in}, press, direction);
  }
  // Frames without presses until the choices take input.
  void UntilChoicesTakeInput(EventInterpreter& in) {
    // Up to 20 empty frames pass while the choice window is not yet open, still counting down
    // openDelay, or has no index. The assert then fails the test if the window never opened.
    for (int frame = 0; frame < 20 && !(choice_->open != 0 && choice_->openDelay <= 0 &&
                                        gAppState.lastChoiceIndex >= 0);
         ++frame) {
      Frame(in);
    }
    ASSERT_EQ(choice_->open, 1);
  }

  std::unique_ptr<MessageWindow> message_;
  std::unique_ptr<ChoiceWindow> choice_;
};

TEST_F(MessageCommandTest, AMessageWaitsUntilItsWindowCloses) {
  // Two here shows up as messageTextValue below.
  gGameSystem.MessageWait = 2;
  EventInterpreter in;
  Start(in, {Message("Hello"), NoteOf(7), End()});
  Frame(in);
  EXPECT_EQ(gAppState.pendingMessage, "Hello");
  EXPECT_EQ(gAppState.lastMessageText, "Hello");
  EXPECT_EQ(gAppState.messageTextValue, 2);
  EXPECT_EQ(gAppState.messageWaitKind, 1);
  EXPECT_EQ(gAppState.messageWaiter, &in);
  EXPECT_EQ(in.waitWindow, 1);
  // pc stays on the command after the message; Note does not run until the wait ends.
  EXPECT_EQ(in.pc, 1);
  EXPECT_EQ(message_->open, 1);
  for (int frame = 0; frame < 5; ++frame) Frame(in);
  EXPECT_TRUE(gNotes.empty());
  EXPECT_EQ(gAppState.messageState2, 1);
  // Decide closes the window and clears both the waiter and its waitWindow within this frame.
  Frame(in, &InputState::decidePressed);
  EXPECT_EQ(in.waitWindow, 0);
  EXPECT_EQ(message_->open, 0);
  EXPECT_EQ(gAppState.messageWaiter, nullptr);
  // The interpreter runs before the windows in each frame, so the release only takes effect on the
  // next frame; that is when Note runs.
  Frame(in);
  EXPECT_EQ(gNotes, (std::vector<std::int32_t>{7}));
}

TEST_F(MessageCommandTest, AnEmptyMessageStillOpensWithASpace) {
  EventInterpreter in;
  Start(in, {Message(""), End()});
  Frame(in);
  // The window gets a single space so it still opens, while lastMessageText keeps the empty text.
  EXPECT_EQ(gAppState.pendingMessage, " ");
  EXPECT_EQ(gAppState.lastMessageText, "");
  EXPECT_EQ(message_->open, 1);
}

TEST_F(MessageCommandTest, AMessageWithChoicesHandsBothOverInOneFrame) {
  EventInterpreter in;
  Start(in, {Message("Which?"), Choices(3, {"A", "B", "C"}), NoteOf(1), End()});
  Frame(in);
  // pc 2 shows the message and the choices were both handed over in a single frame.
  EXPECT_EQ(in.pc, 2);
  EXPECT_EQ(gAppState.pendingMessage, "Which?");
  EXPECT_EQ(gAppState.pendingChoice, "A\nB\nC\n");
  EXPECT_EQ(gAppState.messageWithChoices, 1);
  EXPECT_EQ(gAppState.messageFlag2, 0);
  EXPECT_EQ(gAppState.choiceCount, 3);
  // Options 3 has cancel nibble 0, which gives nibble - 2 = -2.
  EXPECT_EQ(gAppState.choiceCancelKind, -2);
  EXPECT_EQ(gAppState.choiceTargetSlot, 0);
  EXPECT_EQ(gAppState.choiceTarget, &in);
  EXPECT_EQ(gAppState.lastChoiceTexts[2], "C");
  EXPECT_EQ(message_->open, 1);
  UntilChoicesTakeInput(in);
  EXPECT_EQ(message_->open, 1);
  EXPECT_EQ(message_->cursorVisible, 0);
  Frame(in, nullptr, 2);
  EXPECT_EQ(gAppState.lastChoiceIndex, 1);
  // Cursor index 1 plus 2 gives marker 3.
  Frame(in, &InputState::decidePressed);
  // The choice closes first and the message after it in the same frame.
  EXPECT_EQ(in.branchMarks[0], 3);
  EXPECT_EQ(choice_->open, 0);
  EXPECT_EQ(message_->open, 0);
  EXPECT_EQ(in.waitWindow, 0);
  EXPECT_TRUE(gAppState.pendingMessage.empty());
  EXPECT_TRUE(gAppState.pendingChoice.empty());
  Frame(in);
  EXPECT_EQ(gNotes, (std::vector<std::int32_t>{1}));
}

TEST_F(MessageCommandTest, ASecondMessageRunsAgainEveryFrameUntilTheFirstCloses) {
  EventInterpreter first;
  EventInterpreter second;
  Start(first, {Message("one"), End()});
  Start(second, {Message("two"), NoteOf(2), End()});
  Frame({&first, &second});
  for (int frame = 0; frame < 4; ++frame) {
    // While the first message is up, the second interpreter retries its message every frame
    // without moving pc or setting a wait.
    EXPECT_EQ(second.pc, 0) << frame;
    EXPECT_EQ(second.waitWindow, 0) << frame;
    EXPECT_EQ(gAppState.pendingMessage, "one") << frame;
    Frame({&first, &second});
  }
  // Decide releases the first interpreter; the second hands its text over on the next frame.
  Frame({&first, &second}, &InputState::decidePressed);
  EXPECT_EQ(first.waitWindow, 0);
  Frame({&first, &second});
  EXPECT_EQ(gAppState.pendingMessage, "two");
  EXPECT_EQ(gAppState.messageWaiter, &second);
  EXPECT_EQ(second.waitWindow, 1);
  EXPECT_EQ(message_->open, 1);
}

// With every text empty nothing shows: the cancel nibble lands in the marker
// of the command's indent at once and the event runs on.
TEST_F(MessageCommandTest, ChoicesWithoutTextsDeliverTheCancelNibbleAtOnce) {
  // Each nibble is put in the options above a count of 2, with indent 2. The preset 77 shows slot
  // 2 gets overwritten. The marker receives the raw nibble while choiceCancelKind is nibble - 2
  // (nibble 5 gives marker 5 and kind 3).
  for (const std::int32_t nibble : {0, 1, 5}) {
    EventInterpreter in;
    gNotes.clear();
    Start(in, {Choices((nibble << 4) | 2, {"", ""}, 2), NoteOf(nibble), End()});
    in.branchMarks[2] = 77;
    Frame(in);
    EXPECT_EQ(in.branchMarks[2], nibble) << nibble;
    EXPECT_EQ(in.waitWindow, 0) << nibble;
    EXPECT_TRUE(gAppState.pendingChoice.empty()) << nibble;
    EXPECT_EQ(gAppState.choiceCloseRequest, 1) << nibble;
    EXPECT_EQ(gAppState.choiceCancelKind, nibble - 2) << nibble;
    EXPECT_EQ(gNotes, (std::vector<std::int32_t>{nibble})) << nibble;
    EXPECT_EQ(choice_->open, 0) << nibble;
  }
}

// The empty choices clear the wait that the message set: the event runs on
// while the message still shows, and the message's close finds it running.
TEST_F(MessageCommandTest, AMessageBeforeEmptyChoicesLetsTheEventRunOn) {
  EventInterpreter in;
  // 0x11 means one empty text with cancel nibble 1, so marker 1 goes into slot 0.
  Start(in, {Message("Hm"), Choices(0x11, {""}), NoteOf(3), End()});
  Frame(in);
  EXPECT_EQ(in.branchMarks[0], 1);
  EXPECT_EQ(gAppState.messageWithChoices, 0);
  EXPECT_EQ(in.waitWindow, 0);
  Frame(in);
  EXPECT_EQ(gNotes, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(message_->open, 1);
  EXPECT_EQ(gAppState.pendingMessage, "Hm");
  Frame(in, &InputState::decidePressed);
  EXPECT_EQ(message_->open, 0);
  EXPECT_EQ(in.waitWindow, 0);
  EXPECT_EQ(gNotes, (std::vector<std::int32_t>{3}));
}

TEST_F(MessageCommandTest, CloseCommandsRaiseTheRequests) {
  EventInterpreter in;
  Start(in, {MakeCommand(104), MakeCommand(105), NoteOf(4), End()});
  gCommandStepCount = 0;
  RunInterpreterFrame(in);
  EXPECT_EQ(gAppState.choiceCloseRequest, 1);
  EXPECT_EQ(gAppState.messageState3, 1);
  EXPECT_EQ(gNotes, (std::vector<std::int32_t>{4}));
}

// Each way out of the choices, as the marker receives it (index + 2).
TEST_F(MessageCommandTest, ChoiceResultsArriveInTheMarkerPlusTwo) {
  // One way out of the choices, with the marker it should leave in branchMarks[0].
  struct Case {
    const char* name;
    std::int32_t options;
    std::uint8_t InputState::*press;
    bool closeRequest;
    std::int32_t marker;
  };
  // 0x43 has nibble 4, so cancel picks index 2, giving marker 4. Left, right and the close request
  // give 100, 101 and 102 only when options hold 0x100, 0x200 or 0x400. A close request without
  // 0x400 delivers the cursor's index 0, giving marker 2.
  const Case cases[] = {
      {"decide", 0x03, &InputState::decidePressed, false, 2},
      {"cancel picks its choice", 0x43, &InputState::cancelPressed, false, 4},
      {"cancel gives -2", 0x03, &InputState::cancelPressed, false, 0},
      {"left", 0x113, &InputState::leftPressed, false, 100},
      {"right", 0x213, &InputState::rightPressed, false, 101},
      {"close request with its option", 0x413, nullptr, true, 102},
      {"close request without it", 0x013, nullptr, true, 2},
  };
  for (const Case& c : cases) {
    EventInterpreter in;
    Start(in, {Choices(c.options, {"A", "B", "C"}), End()});
    UntilChoicesTakeInput(in);
    if (c.closeRequest) {
      EventInterpreter closer;
      // The closer runs after the waiting interpreter in the same frame, so its command-104
      // request is raised before the choice window updates.
      Start(closer, {MakeCommand(104), End()});
      Frame({&in, &closer});
    } else {
      Frame(in, c.press);
    }
    EXPECT_EQ(in.branchMarks[0], c.marker) << c.name;
    EXPECT_EQ(in.waitWindow, 0) << c.name;
    EXPECT_EQ(choice_->open, 0) << c.name;
    EXPECT_EQ(gAppState.choiceTarget, nullptr) << c.name;
  }
  // Cancel while cancelling is off (nibble 1) and left or right without
  // their options change nothing.
  EventInterpreter in;
  // Nibble 1 gives cancel kind -1; with no 0x100 or 0x200, left and right are ignored as well.
  Start(in, {Choices(0x13, {"A", "B", "C"}), End()});
  UntilChoicesTakeInput(in);
  for (auto press :
       {&InputState::cancelPressed, &InputState::leftPressed, &InputState::rightPressed}) {
    Frame(in, press);
  }
  EXPECT_EQ(choice_->open, 1);
  EXPECT_EQ(in.waitWindow, 1);
}

TEST_F(MessageCommandTest, DecideAndCancelInOneFrameDeliverTheDecidedChoice) {
  EventInterpreter in;
  Start(in, {Choices(0x53, {"A", "B", "C"}), End()});
  UntilChoicesTakeInput(in);
  // Moving the cursor to index 1 first makes decide's result (marker 3) differ from cancel's,
  // which nibble 5 sets to index 3.
  Frame(in, nullptr, 2);
  // Frame takes only one press, so this frame is stepped by hand to hold decide and cancel
  // together.
  gInput = InputState();
  gInput.decidePressed = 1;
  gInput.cancelPressed = 1;
  gCommandStepCount = 0;
  RunInterpreterFrame(in);
  choice_->Update();
  message_->Update();
  EXPECT_EQ(in.branchMarks[0], 3);
  EXPECT_EQ(choice_->open, 0);
  // The cancel path still ran: it found nobody waiting.
  EXPECT_EQ(gAppState.lastChoiceIndex, 3);
}

TEST_F(MessageCommandTest, ChoicesPastTheTenthShowButAreNotKept) {
  std::vector<std::string> texts;
  for (int i = 0; i < 12; ++i) texts.push_back("c" + std::to_string(i));
  EventInterpreter in;
  Start(in, {Choices(12, texts), End()});
  Frame(in);
  // Only indices 0 to 9 are kept in lastChoiceTexts; the twelfth text still reaches the window
  // through pendingChoice.
  EXPECT_EQ(gAppState.lastChoiceTexts[9], "c9");
  EXPECT_NE(gAppState.pendingChoice.find("c11\n"), std::string::npos);
}

TEST_F(MessageCommandTest, AWaiterThatIsGoneIsNotReleasedAndAMovedOneIs) {
  auto in = std::make_unique<EventInterpreter>();
  Start(*in, {Message("gone"), End()});
  Frame(*in);
  ASSERT_EQ(gAppState.messageWaiter, in.get());
  // Moving an interpreter carries the message registration over to the target, and destroying the
  // moved-from shell leaves it in place.
  EventInterpreter moved = std::move(*in);
  EXPECT_EQ(gAppState.messageWaiter, &moved);
  in.reset();
  EXPECT_EQ(gAppState.messageWaiter, &moved);
  // Decide is pressed on two frames before the wait of the moved interpreter is found cleared.
  Frame(moved, &InputState::decidePressed);
  Frame(moved, &InputState::decidePressed);
  EXPECT_EQ(moved.waitWindow, 0);

  {
    EventInterpreter shortLived;
    Start(shortLived, {Choices(3, {"A", "B", "C"}), End()});
    Frame(shortLived);
    ASSERT_EQ(gAppState.choiceTarget, &shortLived);
  }
  // Destroying the target at the end of the scope clears choiceTarget.
  EXPECT_EQ(gAppState.choiceTarget, nullptr);
  // The window closes without anyone to deliver to.
  choice_->Close();
  EXPECT_EQ(choice_->open, 0);
}

// Runs one interpreter frame with no window updates and reads the debug log, which is held in the
// game's code page, converted to UTF-8.
class DebugTextTest : public MessageCommandTest {
 protected:
  static std::string Log() { return CodePageToUtf8(gDebugLogText, GameLocale()); }
  void Run(std::vector<EventCommand> commands, std::int32_t mapEventId = -1,
           std::int32_t commonEventId = -1) {
    EventInterpreter in;
    Start(in, std::move(commands), mapEventId, commonEventId);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
};

TEST_F(DebugTextTest, PlainTextGoesToTheOpenWindowWithItsPlace) {
  gDebugWindow = 1;
  Run({NoteOf(0), DebugText("a\nb\\c[2]c"), End()}, 7, 3);
  EXPECT_EQ(Log(), "a\r\nbc -->[MapEv7/ｺﾓﾝ3/1行]\r\n");
  EXPECT_EQ(gDebugWindowDirty, 1);
  gDebugLogText.clear();
  Run({DebugText("x"), End()});
  EXPECT_EQ(Log(), "x -->[0行]\r\n");
  gDebugWindow = 0;
  gDebugLogText.clear();
  // With the debug window closed, nothing is logged.
  Run({DebugText("x"), End()});
  EXPECT_EQ(gDebugLogText, "");
}

TEST_F(DebugTextTest, AMessageBoxTextAlsoReachesTheWindow) {
  gDebugWindow = 1;
  Run({DebugText("MessageBox:hello"), End()});
  EXPECT_EQ(Log(), "MessageBox:hello -->[0行]\r\n");
}

TEST_F(DebugTextTest, PictureWatchSwitchesOnOnlyWithOn) {
  gDebugWindow = 1;
  // \v[0] resolves to 0 before being added. Each ON= adds a number and writes a start line.
  Run({DebugText("PictureWatch:ON=12"), DebugText("PictureWatch:ON=\\v[0]"), End()});
  EXPECT_EQ(gWatchedPictureNumbers, (std::vector<std::int32_t>{12, 0}));
  EXPECT_EQ(Log(), "# 開始 ﾋﾟｸﾁｬ番号監視 12\r\n# 開始 ﾋﾟｸﾁｬ番号監視 0\r\n");
  gDebugLogText.clear();
  // Without ON=, and with OFF=, a number is removed; the log writes an end line for each.
  Run({DebugText("PictureWatch:12"), DebugText("PictureWatch:OFF=0"), End()});
  EXPECT_TRUE(gWatchedPictureNumbers.empty());
  EXPECT_EQ(Log(), "# 終了 ﾋﾟｸﾁｬ番号監視 12\r\n# 終了 ﾋﾟｸﾁｬ番号監視 0\r\n");
  // The watch changes with the window closed too; only the line is left out.
  gDebugWindow = 0;
  gDebugLogText.clear();
  Run({DebugText("PictureWatch:ON=5"), End()});
  EXPECT_EQ(gWatchedPictureNumbers, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(gDebugLogText, "");
}

TEST_F(DebugTextTest, ValWatchRebasesRelativeIds) {
  gDebugWindow = 1;
  // The ids are rebased on map event 7 and common event 2, as the expected list shows. 1100003
  // becomes 1000073 (1000000 + 7*10 + 3), 1600005 becomes 15000205 (15000000 + 2*100 + 5) and
  // 9190002 becomes 9100072. 2000001 is left as it is.
  Run({DebugText("ValWatch:ON=1100003"), DebugText("ValWatch:ON=1600005"),
       DebugText("ValWatch:ON=9190002"), DebugText("ValWatch:ON=2000001"), End()},
      7, 2);
  EXPECT_EQ(gWatchedVariableIds, (std::vector<std::int32_t>{1000073, 15000205, 9100072, 2000001}));
  EXPECT_EQ(Log(),
            "# 開始 変数監視=> 1000073\r\n# 開始 変数監視=> 15000205\r\n"
            "# 開始 変数監視=> 9100072\r\n# 開始 変数監視=> 2000001\r\n");
  gDebugLogText.clear();
  // OFF= removes the rebased id, and a plain id does too; the log prints the rebased form.
  Run({DebugText("ValWatch:OFF=1600005"), DebugText("ValWatch:2000001"), End()}, 7, 2);
  EXPECT_EQ(gWatchedVariableIds, (std::vector<std::int32_t>{1000073, 9100072}));
  EXPECT_EQ(Log(), "# 停止 変数監視=> 15000205\r\n# 停止 変数監視=> 2000001\r\n");
}

TEST_F(DebugTextTest, ValWatchOfAMapSelfWithoutMapEventIsReported) {
  const std::vector<CaughtReport> reports = Reports([&] {
    // The map-self form with no map event writes one report and adds nothing to the watch.
    Run({DebugText("ValWatch:ON=1100003"), End()}, -1, 2);
  });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1,
            "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => "
            "1100003");
  EXPECT_EQ(reports[0].line2, "@location");
  EXPECT_TRUE(gWatchedVariableIds.empty());
}

TEST_F(DebugTextTest, ClearEmptiesTheOpenWindowOnly) {
  gDebugLogText = "old";
  gDebugWindowDirty = 0;
  // With the window closed, 107 leaves the log alone; with it open, it empties the log and marks
  // the window dirty.
  Run({MakeCommand(107), End()});
  EXPECT_EQ(gDebugLogText, "old");
  gDebugWindow = 1;
  Run({MakeCommand(107), End()});
  EXPECT_EQ(gDebugLogText, "");
  EXPECT_EQ(gDebugWindowDirty, 1);
}

}  // namespace zark::test::message_commands
