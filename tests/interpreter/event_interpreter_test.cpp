// The interpreter on small command lists with stand-in handlers: the order
// of the waits, messages, frame periods, children, the step limit, resets,
// the choice of the next event, text entries and copies.
#include <functional>
#include <memory>

#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace zark::test::event_interpreter {

// What the stand-ins saw: (frame, argument 1).
std::vector<std::pair<int, std::int32_t>> gLog;
// Counts frames through Frame(), which bumps it before running, so a Note logged in the first
// frame of a test carries 1; SetUp sets it back to 0.
int gFrame = 0;

// 106 notes argument 1; 1000 stores argument 2 into variable argument 1;
// 213 jumps back to the first command; 101 shows a message; 210 calls
// the list of common event argument 1 as a child, handing back variable
// argument 2 into variable argument 3.
bool Note(EventInterpreter& in) {
  // Returning true lets the next command run in the same frame, so Note(1), Note(2) in one list
  // both log with the same frame number.
  gLog.emplace_back(gFrame, in.currentCommand->arguments[1]);
  return true;
}
bool SetVariable(EventInterpreter& in) {
  // Argument 1 is the variable id and argument 2 the value, so MakeCommand(1000, {2000001, 55})
  // leaves 55 in variable 2000001.
  StoreVariableTraced(in, in.currentCommand->arguments[1], in.currentCommand->arguments[2]);
  return true;
}
bool JumpToStart(EventInterpreter& in) {
  // Setting pc to -1 makes the interpreter's next step land on command 0, so a list of Note(1) and
  // 213 loops without end; the step-limit test relies on this.
  in.pc = -1;
  return true;
}
bool Message(EventInterpreter& in) {
  // The frame holds while waitWindow is set; tests clear it by hand to act as the window closing.
  in.waitWindow = 1;
  in.advancePending = 0;
  return false;
}
bool Call(EventInterpreter& in) {
  // The child takes the caller's mainFlag and one more call level, and points back at the caller
  // through parent.
  EventInterpreter child;
  child.mainFlag = in.mainFlag;
  child.callDepth = in.callDepth + 1;
  child.parent = &in;
  const std::int32_t n = in.currentCommand->arguments[1];
  // The child runs common event n with event number -1 and common number n, the two numbers a
  // report names.
  StartInterpreter(child, CommandListRef::Common(n), -1, n);
  // The caller keeps where to copy from and to, so that when the child ends, variable argument 2
  // is copied into variable argument 3 (55 into 2000002 in the child test).
  in.returnSource = in.currentCommand->arguments[2];
  in.returnTarget = in.currentCommand->arguments[3];
  // The child is moved in after it has been started; the copy test checks that parent pointers
  // follow copies of the caller.
  in.children.push_back(std::move(child));
  return true;
}

class EventInterpreterTest : public InterpreterTest {
 protected:
  // Registers the five test handlers: 101 and 210 as result commands, the others as continue
  // commands.
  void SetUp() override {
    InterpreterTest::SetUp();
    gLog.clear();
    gFrame = 0;
    SetCommandHandler(106, Note, CommandKind::kContinue);
    SetCommandHandler(1000, SetVariable, CommandKind::kContinue);
    SetCommandHandler(213, JumpToStart, CommandKind::kContinue);
    SetCommandHandler(101, Message, CommandKind::kResult);
    SetCommandHandler(210, Call, CommandKind::kResult);
  }
  void TearDown() override {
    // Must list the same codes as SetUp, so that no handler from this fixture stays registered for
    // other tests.
    for (std::int32_t code : {106, 1000, 213, 101, 210}) {
      SetCommandHandler(code, nullptr, CommandKind::kContinue);
    }
    InterpreterTest::TearDown();
  }

  // Replaces the own list and starts it with event number -1 and common number -1; a report from
  // such a run names neither.
  static void Start(EventInterpreter& in, std::vector<EventCommand> commands) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
  }

  // `in` runs a short list, waiting on text entry `handle` for string
  // variable `target`, which held `base` when the entry opened.
  static void WaitOnEntry(EventInterpreter& in, int handle, bool owned, std::int32_t target,
                          std::string base);

  static void Frame(EventInterpreter& in) {
    ++gFrame;
    gCommandStepCount = 0;
    // The step count is reset before each frame because the step limit counts the steps of one
    // frame.
    RunInterpreterFrame(in);
  }

  static std::vector<std::int32_t> Noted() {
    std::vector<std::int32_t> values;
    for (const auto& [frame, value] : gLog) values.push_back(value);
    return values;
  }
};

// The value lands where Note reads argument 1; the indent matters only to branch skipping.
EventCommand Note(std::int32_t value, std::uint8_t indent = 0) {
  return MakeCommand(106, {value}, {}, indent);
}

void EventInterpreterTest::WaitOnEntry(EventInterpreter& in, int handle, bool owned,
                                       std::int32_t target, std::string base) {
  // The text-entry fields are set directly, as if an entry had opened, so the Note runs (and logs
  // once) only after the entry closes.
  Start(in, {Note(1), End()});
  in.textInputHandle = handle;
  in.ownsTextEntry = owned;
  in.textInputTarget = target;
  in.textInputBase = std::move(base);
}

TEST_F(EventInterpreterTest, ARunEndsWithPcMinusOne) {
  EventInterpreter in;
  Start(in, {End()});
  Frame(in);
  // An End command ends the run within the first frame and leaves pc at -1, the state that marks a
  // finished run.
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_EQ(in.pc, -1);

  // The same interpreter can be started again after it ends; both Notes run in one frame.
  Start(in, {Note(1), Note(2), End()});
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(in.pc, -1);
}

TEST_F(EventInterpreterTest, AListWithoutItsEndCommandEndsAtItsEnd) {
  EventInterpreter in;
  // Without an End command the run still stops after the last command, with pc at -1.
  Start(in, {Note(1), Note(2)});
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(in.pc, -1);
  // A new common event holds one command of code 0 and nothing else.
  StartInterpreter(in, CommandListRef::Common(0), -1, 0);
  Frame(in);
  EXPECT_FALSE(IsInterpreterRunning(in));
  // A common event that is gone ends the run too.
  StartInterpreter(in, CommandListRef::Common(99), -1, 99);
  Frame(in);
  EXPECT_EQ(in.pc, -1);
}

// Codes without a command, short commands and comments do nothing but count
// a step each, as any command does, and the next one runs at once.
TEST_F(EventInterpreterTest, UnknownAndShortCommandsDoNothingButCountAStep) {
  EventInterpreter bare;
  Start(bare, {Note(5), End()});
  Frame(bare);
  // bareSteps counts the steps of a list holding only Note(5) and End, as a baseline.
  const int bareSteps = gCommandStepCount;
  gLog.clear();
  EventInterpreter in;
  // Seven extra commands come before Note(5), so the count must come out at bareSteps + 7; a 180
  // without its frame argument sets no wait.
  Start(in, {MakeCommand(9999, {1}), MakeCommand(123456), MakeCommand(-77), MakeCommand(150),
             MakeCommand(180), MakeCommand(0), MakeCommand(103), Note(5), End()});
  const auto reports = Reports([&] { Frame(in); });
  // None of these commands may produce a report.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(in.waitFrames, 0);
  EXPECT_EQ(gCommandStepCount, bareSteps + 7);
}

TEST_F(EventInterpreterTest, WaitHoldsForItsFramesByThePeriod) {
  struct Case {
    int period;
    std::int32_t frames;
    int runsIn;
  };
  // Each case is {period, frames, frame the Note runs in}; the last column equals ceil(frames /
  // period) + 1, e.g. period 2 and 5 frames gives 3 + 1 = 4, and zero or negative waits hold for
  // no frame.
  const Case cases[] = {{1, 3, 4}, {2, 3, 3}, {2, 4, 3}, {2, 5, 4}, {1, 0, 1}, {1, -5, 1}};
  for (const Case& c : cases) {
    gFramePeriod = c.period;
    gLog.clear();
    gFrame = 0;
    EventInterpreter in;
    Start(in, {MakeCommand(180, {c.frames}), Note(1), End()});
    // Six frames cover the latest expected frame, 4.
    for (int i = 0; i < 6; ++i) Frame(in);
    // The Note must run exactly once, whatever the wait.
    ASSERT_EQ(gLog.size(), 1u) << c.period << " " << c.frames;
    EXPECT_EQ(gLog[0].first, c.runsIn) << c.period << " " << c.frames;
  }
}

TEST_F(EventInterpreterTest, AfterAMessageTheNextFrameOnlyStepsPastIt) {
  EventInterpreter in;
  Start(in, {Note(1), MakeCommand(101), Note(2), End()});
  // Frame 1 runs Note(1) and the message; frame 2 holds on the open window with pc still 1.
  Frame(in);
  Frame(in);
  EXPECT_EQ(in.pc, 1);
  in.waitWindow = 0;  // the window closed
  // The first frame after the window closes only moves pc past the message and runs nothing, so
  // Note(2) logs in frame 4.
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(in.pc, 2);
  Frame(in);
  EXPECT_EQ(gLog.back(), (std::pair<int, std::int32_t>{4, 2}));
}

TEST_F(EventInterpreterTest, EachWaitHoldsInItsOrder) {
  gMainInterpreter.mainFlag = 0;
  EventInterpreter in;
  // The awaited character: the player.
  Start(in, {MakeCommand(106, {-2}), End()});
  Game_Character& follower = gFakeWorld.followers[0];
  gFakeWorld.followerCount = 1;
  // Every wait is set at once, so each frame shows that only the first wait not yet released holds
  // the run.
  in.waitDownload = 1;
  in.waitWindow = 1;
  gAppState.transitionWaits = 1;
  gAppState.transitionRunning = 1;
  in.awaitedCharacter = -2;
  gFakeWorld.routes[&gPlayer] = true;
  in.waitMoves = 1;
  gFakeWorld.routes[&follower] = true;
  in.waitScroll = 1;
  gFakeWorld.scrolling = true;
  in.keyWait = 1;
  in.waitFrames = 1;
  // The transfer wait holds until transferMapId equals the current map id, which the last release
  // sets.
  gAppState.transferPending = 1;
  gAppState.transferMapId = 2;

  // Each step: the frame holds, nothing after that wait changed; then the
  // wait's condition is released.
  const std::vector<std::function<void()>> releases = {
      [&] { in.waitDownload = 0; },
      [&] { in.waitWindow = 0; },
      [&] { gAppState.transitionRunning = 0; },
      [&] {
        EXPECT_EQ(in.awaitedCharacter, -2);
        gFakeWorld.routes[&gPlayer] = false;
      },
      [&] {
        // Once the player's route ends, the awaited character is cleared while the follower wait
        // still holds.
        EXPECT_EQ(in.awaitedCharacter, kNoAwaitedCharacter);
        EXPECT_EQ(in.waitMoves, 1);
        gFakeWorld.routes[&follower] = false;
      },
      [&] {
        EXPECT_EQ(in.waitMoves, 0);
        EXPECT_EQ(in.waitScroll, 1);
        gFakeWorld.scrolling = false;
      },
      [&] {
        // The key-input step ran and ended the frame.
        EXPECT_EQ(in.waitScroll, 0);
        EXPECT_EQ(in.keyWait, 0);
        EXPECT_EQ(in.waitFrames, 1);
      },
      [&] { EXPECT_EQ(in.waitFrames, 0); },
      [&] { gAppState.transferMapId = gMapState.mapId; },
  };
  // Frame i gets only past the waits released before it; the log stays empty through every step,
  // and the frame after the transfer release runs the Note.
  for (std::size_t i = 0; i < releases.size(); ++i) {
    Frame(in);
    EXPECT_TRUE(gLog.empty()) << i;
    // keyWait holds through the first six frames; the seventh frame runs the key-input step, which
    // clears it and ends that frame.
    EXPECT_EQ(in.keyWait, i < 6 ? 1 : 0) << i;
    releases[i]();
  }
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{-2}));
}

TEST_F(EventInterpreterTest, AnEndingChildHandsBackItsValueInTheSameFrame) {
  // Common 1 stores 55 and ends at once; common 2 waits one frame before storing 66.
  gCommonEvents[1].commands = {MakeCommand(1000, {2000001, 55}), End()};
  gCommonEvents[2].commands = {MakeCommand(180, {1}), MakeCommand(1000, {2000001, 66}), End()};
  gCommonEvents[2].commands.front().arguments[1] = 1;
  EventInterpreter in;
  Start(in, {MakeCommand(210, {1, 2000001, 2000002}), Note(1),
             MakeCommand(210, {2, 2000001, 2000003}), Note(2), End()});
  // In frame 1, child 1 ends and hands back 55, Note(1) runs, and the second call leaves child 2
  // waiting.
  Frame(in);
  EXPECT_EQ(ReadVariable(gVariableStore, 2000002), 55);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(in.children.size(), 1u);
  EXPECT_EQ(in.children[0].parent, &in);
  Frame(in);
  // The child waited one frame and ended in this one; the caller went on.
  EXPECT_EQ(ReadVariable(gVariableStore, 2000003), 66);
  // The Note after the second call logs in frame 2, the frame in which child 2 ended.
  EXPECT_EQ(gLog.back(), (std::pair<int, std::int32_t>{2, 2}));
  EXPECT_TRUE(in.children.empty());
}

TEST_F(EventInterpreterTest, TheStepLimitReportsPausesThreeFramesAndGoesOn) {
  EventInterpreter in;
  // The list loops Note(1) forever, so every frame would run until the step limit.
  Start(in, {Note(1), MakeCommand(213), End()});
  std::vector<std::size_t> notes;
  std::vector<std::size_t> reports;
  for (int i = 0; i < 5; ++i) {
    gLog.clear();
    reports.push_back(Reports([&] { Frame(in); }).size());
    notes.push_back(gLog.size());
  }
  // Frame 1 runs to the limit, reports and starts its three-frame pause;
  // frames 2 and 3 rest; frame 4 goes on where it was.
  EXPECT_EQ(reports, (std::vector<std::size_t>{1, 0, 0, 1, 0}));
  // Over a million Notes run before the limit stops frame 1, and again in frame 4.
  EXPECT_GT(notes[0], 1000000u);
  EXPECT_EQ(notes[1] + notes[2], 0u);
  EXPECT_GT(notes[3], 1000000u);
  // RunInterpreterFrame is called directly, not through Frame, so the count already past the limit
  // is not reset and the report fires on the first step.
  gCommandStepCount = kCommandStepLimit + 1;
  const auto caught = Reports([&] { RunInterpreterFrame(in); });
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_NE(caught[0].line1.find("1フレームあたりの処理が500万回を越えました"), std::string::npos);
  EXPECT_EQ(caught[0].line3, "@location");
}

TEST_F(EventInterpreterTest, AResetDuringAMessageClosesItAndSkipsTheOpenBranches) {
  EventInterpreter& in = gMainInterpreter;
  InitInterpreter(in, true);
  // The message sits at indent 2, and branchMarks[2] holds 5 beforehand.
  Start(in, {Note(1), MakeCommand(101, {}, {}, 2), Note(9), End()});
  in.branchMarks[2] = 5;
  Frame(in);
  ASSERT_EQ(in.waitWindow, 1);
  // The interpreter is registered as the message waiter, so the reset must also clear that
  // registration.
  gAppState.SetMessageWaiter(1, &in);
  gResetRequest = 1;
  Frame(in);
  EXPECT_EQ(gResetRequest, 0);
  EXPECT_EQ(in.waitWindow, 0);
  EXPECT_FALSE(IsInterpreterRunning(in));
  // Marks below the message's indent become kBranchDone, while the mark at its own indent keeps 5.
  EXPECT_EQ(in.branchMarks[0], kBranchDone);
  EXPECT_EQ(in.branchMarks[1], kBranchDone);
  EXPECT_EQ(in.branchMarks[2], 5);
  EXPECT_EQ(gAppState.messageWaiter, nullptr);
  // Note(9) never runs, because the reset ended the run.
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1}));
  // Only the main interpreter takes the request.
  EventInterpreter runner;
  Start(runner, {MakeCommand(101), End()});
  Frame(runner);
  gResetRequest = 1;
  // A runner that is not the main interpreter keeps running and leaves the request in place; the
  // test clears it so it does not carry over.
  Frame(runner);
  EXPECT_TRUE(IsInterpreterRunning(runner));
  EXPECT_EQ(gResetRequest, 1);
  gResetRequest = 0;
}

TEST_F(EventInterpreterTest, PickNextEventTakesReservedThenMapEventThenAutoRun) {
  // The autorun condition compares variable 2000000 with 0; the event sets that variable to 1, so
  // it runs once.
  gCommonEvents[1].trigger = static_cast<std::uint8_t>((2 << 4) | kCommonEventAutoRun);
  gCommonEvents[1].conditionVariable = 2000000;
  gCommonEvents[1].compareValue = 0;
  gCommonEvents[1].commands = {Note(1), MakeCommand(1000, {2000000, 1}), End()};
  gCommonEvents[2].commands = {Note(2), End()};
  gFakeWorld.events[4];
  // Map event 4 has a requested run with its own list, which notes 4.
  gFakeWorld.requested.push_back({4, {Note(4), End()}});
  EventInterpreter& in = gMainInterpreter;
  InitInterpreter(in, true);
  ASSERT_EQ(in.autoRunEvents.size(), 1u);
  gPendingCommonCall = 2;
  Frame(in);
  // One frame runs the reserved common event first, then the requested map event, then the autorun
  // event.
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{2, 4, 1}));
  EXPECT_EQ(gFakeWorld.restoredTalk, (std::vector<int>{4}));
  EXPECT_EQ(gPendingCommonCall, -1);
  EXPECT_FALSE(IsInterpreterRunning(in));

  // A reserved number beyond the list is dropped and the search goes on.
  gLog.clear();
  AssignVariable(gVariableStore, 2000000, 0);
  // Common event 7 lies beyond the list, so the call is dropped, the pending call is cleared, and
  // the search goes on to the autorun event, re-armed by setting the variable back to 0.
  gPendingCommonCall = 7;
  Frame(in);
  EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(gPendingCommonCall, -1);
}

TEST_F(EventInterpreterTest, TextEntryConfirmsOrCancels) {
  struct Case {
    const char* name;
    int state;
    bool escape;
    std::int32_t noCancel;
    int version;
    // Expected: still open, the stored text, the key-entry state.
    bool open;
    std::string stored;
    int keyEntryState;
  };
  // Each case gives the entry state, the escape key, the no-cancel flag and the data version;
  // escape cancels despite no-cancel on version 202 data, and with escape pressed a confirmed
  // entry (state 1) also ends as a cancel.
  const Case cases[] = {
      {"confirm", 1, false, 0, 320, false,
       "abc\x01\x02\x01"
       "de",
       0},
      {"typing", 0, false, 0, 320, true, "", 1},
      {"escape", 0, true, 0, 320, false, "ab", -1},
      {"cancelled", 2, false, 0, 320, false, "ab", -1},
      {"escape refused", 0, true, 1, 320, true, "", 1},
      {"escape on old data", 0, true, 1, 202, false, "ab", -1},
      {"escape after typing", 1, true, 1, 320, false, "ab", -1},
  };
  // The values are static so the capture-free callbacks below can reach them.
  static int state = 0;
  static std::vector<int> destroyed;
  gTextEntryAccess.state = [](int) { return state; };
  // On confirm, the stored text is the base "ab" followed by this text in converted form.
  gTextEntryAccess.text = [](int) {
    return std::string(
        "c\\d\x01"
        "e");
  };
  gTextEntryAccess.destroy = [](int handle) { destroyed.push_back(handle); };
  for (const Case& c : cases) {
    state = c.state;
    destroyed.clear();
    gLog.clear();
    gVariableStore.stringVariables.clear();
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    gInput.escPressed = c.escape ? 1 : 0;
    // Both are set to 1 before each case, so the expectations show only what the frame changed.
    gGameSystem.KeyEntryState = 1;
    gAppState.textInputOpen = 1;
    EventInterpreter in;
    WaitOnEntry(in, 5, true, 3000000, "ab");
    in.textInputNoCancel = c.noCancel;
    Frame(in);
    EXPECT_EQ(in.textInputHandle != 0, c.open) << c.name;
    EXPECT_EQ(gAppState.textInputOpen, c.open ? 1 : 0) << c.name;
    EXPECT_EQ(ReadStringVariable(gVariableStore, 3000000), c.stored) << c.name;
    EXPECT_EQ(gGameSystem.KeyEntryState, c.keyEntryState) << c.name;
    EXPECT_EQ(gLog.size(), c.open ? 0u : 1u) << c.name;
    EXPECT_EQ(destroyed, c.open ? std::vector<int>{} : std::vector<int>{5}) << c.name;
    if (!c.open) {
      // A cancel clears the no-cancel flag; a confirm keeps it.
      EXPECT_EQ(in.textInputNoCancel, c.keyEntryState == -1 ? 0 : c.noCancel) << c.name;
    }
    // Dropping ownership keeps the destructor from ending an entry that a case left open.
    in.ownsTextEntry = false;
  }
}

// Setting the interpreter up again (the title, a load) closes an entry it
// left open, and stores nothing of it; one it does not own stays.
TEST_F(EventInterpreterTest, SettingUpAgainClosesTheEntryItOwns) {
  static std::vector<int> destroyed;
  gTextEntryAccess.destroy = [](int handle) { destroyed.push_back(handle); };
  for (const bool owned : {true, false}) {
    destroyed.clear();
    gVariableStore.stringVariables.clear();
    gAppState.textInputOpen = 1;
    EventInterpreter in;
    WaitOnEntry(in, 6, owned, 3000000, "base");
    // A second setup clears the handle and ownership either way; only an owned entry is destroyed
    // and marks the entry closed, and neither stores its base.
    InitInterpreter(in, true);
    EXPECT_EQ(in.textInputHandle, 0);
    EXPECT_FALSE(in.ownsTextEntry);
    EXPECT_EQ(destroyed, owned ? std::vector<int>{6} : std::vector<int>{}) << owned;
    EXPECT_EQ(gAppState.textInputOpen, owned ? 0 : 1) << owned;
    EXPECT_EQ(ReadStringVariable(gVariableStore, 3000000), "") << owned;
  }
}

// A game that is gone forgets its entries, its called events' too: the
// platform entries close, and destroying the interpreters later stores
// nothing and leaves the key entry state alone.
TEST_F(EventInterpreterTest, ForgottenEntriesCloseAndStoreNothingWhenDestroyed) {
  static std::vector<int> destroyed;
  destroyed.clear();
  gTextEntryAccess.destroy = [](int handle) { destroyed.push_back(handle); };
  gVariableStore.stringVariables.clear();
  gGameSystem.KeyEntryState = 0;
  {
    EventInterpreter in;
    WaitOnEntry(in, 6, true, 3000000, "base");
    in.children.emplace_back();
    WaitOnEntry(in.children.back(), 7, true, 3000001, "child");
    // Both the caller's entry and its child's are destroyed at once, in that order.
    ForgetTextEntries(in);
    EXPECT_EQ(destroyed, (std::vector<int>{6, 7}));
  }
  // Destroying the forgotten records destroys nothing more, stores no base, and leaves
  // KeyEntryState at 0.
  EXPECT_EQ(destroyed, (std::vector<int>{6, 7}));
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000000), "");
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "");
  EXPECT_EQ(gGameSystem.KeyEntryState, 0);
}

TEST_F(EventInterpreterTest, OnlyTheOwnerOfAnEntryEndsIt) {
  static std::vector<int> destroyed;
  destroyed.clear();
  gTextEntryAccess.destroy = [](int handle) { destroyed.push_back(handle); };
  gAppState.textInputOpen = 1;
  auto live = std::make_unique<EventInterpreter>();
  WaitOnEntry(*live, 8, true, 3000001, "kept");
  { EventInterpreter snapshot = *live; }
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(gAppState.textInputOpen, 1);
  EXPECT_EQ(live->textInputHandle, 8);

  // A move takes the entry over; the moved-from record no longer ends it.
  EventInterpreter moved = std::move(*live);
  // The moved-from record no longer owns the entry, so destroying it ends nothing.
  live.reset();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_TRUE(moved.ownsTextEntry);
  {
    std::vector<EventInterpreter> holder;
    holder.push_back(std::move(moved));
    // Growing the vector moves the record again; the entry ends once, when the vector goes away,
    // and that end stores the base "kept".
    holder.resize(40);
  }
  EXPECT_EQ(destroyed, std::vector<int>{8});
  EXPECT_EQ(gAppState.textInputOpen, 0);
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "kept");
}

TEST_F(EventInterpreterTest, CopiesRelinkTheirChildrenAndCommands) {
  // The child waits 5 frames, so it is still present after one frame.
  gCommonEvents[2].commands = {MakeCommand(180, {5}), End()};
  EventInterpreter in;
  Start(in, {MakeCommand(210, {2, 0, 0}), Note(3), End()});
  Frame(in);
  ASSERT_EQ(in.children.size(), 1u);
  EventInterpreter copy = in;
  EXPECT_EQ(copy.children[0].parent, &copy);
  EXPECT_EQ(in.children[0].parent, &in);
  // Three copies, then a reallocation by reserve; each element's child must point at that element.
  std::vector<EventInterpreter> list(3, copy);
  list.reserve(100);
  for (const EventInterpreter& item : list) EXPECT_EQ(item.children[0].parent, &item);
  // A copied current command must point into the copy's own list at pc, not into the original's.
  if (copy.currentCommand != nullptr) {
    EXPECT_EQ(copy.currentCommand, &copy.ownCommands[static_cast<std::size_t>(copy.pc)]);
  }
}

TEST_F(EventInterpreterTest, SkipToBranchEndAndCharacterOperands) {
  EventInterpreter in;
  // The Notes sit at indents 1, 2, 3 and 1; the skip is expected to succeed and leave pc at 2.
  Start(in, {Note(0, 1), Note(1, 2), Note(2, 3), Note(3, 1), End()});
  EXPECT_TRUE(SkipToBranchEnd(in));
  EXPECT_EQ(in.pc, 2);
  gFakeWorld.events[3];
  gFakeWorld.followerCount = 2;
  in.mapEventId = 3;
  // -2 is the player; -3 and -4 are followers 0 and 1; -5 is past followerCount 2, so it gives
  // nullptr.
  EXPECT_EQ(ResolveCharacterOperand(in, -2), &gPlayer);
  EXPECT_EQ(ResolveCharacterOperand(in, -3), &gFakeWorld.followers[0]);
  EXPECT_EQ(ResolveCharacterOperand(in, -4), &gFakeWorld.followers[1]);
  EXPECT_EQ(ResolveCharacterOperand(in, -5), nullptr);
  // -1 is the interpreter's own map event, and a non-negative operand names a map event by id; ids
  // not present, and -1 with no map event, give nullptr.
  EXPECT_EQ(ResolveCharacterOperand(in, -1), &gFakeWorld.events[3]);
  EXPECT_EQ(ResolveCharacterOperand(in, 3), &gFakeWorld.events[3]);
  EXPECT_EQ(ResolveCharacterOperand(in, 4), nullptr);
  EXPECT_EQ(ResolveCharacterOperand(in, -8), nullptr);
  in.mapEventId = -1;
  EXPECT_EQ(ResolveCharacterOperand(in, -1), nullptr);
}

}  // namespace zark::test::event_interpreter

namespace zark::test::event_interpreter {

TEST_F(EventInterpreterTest, WindowsReleaseTheWaiterAndDeliverTheChoice) {
  EventInterpreter in;
  in.waitWindow = 1;
  gAppState.SetMessageWaiter(1, &in);
  gAppState.ReleaseMessageWaiter();
  EXPECT_EQ(in.waitWindow, 0);
  // A slot beyond the marks stores nothing but still releases.
  for (const int slot : {3, kBranchMarkCount}) {
    in.waitWindow = 1;
    gAppState.SetChoiceTarget(slot, &in);
    gAppState.DeliverChoice(4);
    EXPECT_EQ(in.waitWindow, 0) << slot;
  }
  EXPECT_EQ(in.branchMarks[3], 4);
}

}  // namespace zark::test::event_interpreter

namespace zark::test::event_interpreter {

bool StopInterpreters(EventInterpreter&) {
  gStopInterpreters = 1;
  return true;
}
bool EndScene(EventInterpreter& in) {
  // Argument 1 becomes the scene number; the cases use 0 and -1, which end the loop.
  gSceneNumber = in.currentCommand->arguments[1];
  return true;
}
bool ReadMissingCell(EventInterpreter& in) {
  (void)OperandValue(in, 1000990000);
  return true;
}
// A missing cell read, then a stop, as a load that the same command applies.
bool ReadMissingCellThenStop(EventInterpreter& in) {
  (void)OperandValue(in, 1000990000);
  gStopInterpreters = 1;
  return true;
}

TEST_F(EventInterpreterTest, AStopOrAnEndedSceneEndsTheLoopAtOnce) {
  struct Case {
    CommandHandler handler;
    std::int32_t scene;
  };
  // The stop case keeps the scene at 1, so only the stop flag ends the loop.
  const Case cases[] = {{StopInterpreters, 1}, {EndScene, 0}, {EndScene, -1}};
  for (const Case& c : cases) {
    gLog.clear();
    gStopInterpreters = 0;
    gSceneNumber = 1;
    SetCommandHandler(125, c.handler, CommandKind::kContinue);
    EventInterpreter in;
    Start(in, {Note(1), MakeCommand(125, {c.scene}), Note(2), End()});
    Frame(in);
    EXPECT_EQ(Noted(), (std::vector<std::int32_t>{1})) << c.scene;
    // The loop ends right after command 125, so pc stays at 1 and Note(2) never runs.
    EXPECT_EQ(in.pc, 1) << c.scene;
  }
  gStopInterpreters = 0;
  SetCommandHandler(125, nullptr, CommandKind::kContinue);
}

TEST_F(EventInterpreterTest, ADatabaseErrorIsReportedOnceWithTheCommand) {
  SetCommandHandler(125, ReadMissingCell, CommandKind::kResult);
  EventInterpreter in;
  in.ownCommands = {Note(1), MakeCommand(125), End()};
  // Starting with event number 7 and common number 2 makes the report name both, with the failing
  // command at list position 1.
  StartInterpreter(in, CommandListRef::Own(), 7, 2);
  const auto reports = Reports([&] { Frame(in); });
  SetCommandHandler(125, nullptr, CommandKind::kContinue);
  // The database error comes last among the reports, and the error flag is cleared once it is
  // reported.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.back().line1, "Ev7 Common2 Line1 DBの存在しない部分を読みに行こうとしました");
  EXPECT_EQ(gDatabaseAccessError, 0);
}

TEST_F(EventInterpreterTest, ADatabaseErrorEndsWithAStoppedRun) {
  // The error is raised in a run that the same command also stops, as a load would.
  SetCommandHandler(125, ReadMissingCellThenStop, CommandKind::kContinue);
  EventInterpreter stopped;
  Start(stopped, {MakeCommand(125), End()});
  Frame(stopped);
  SetCommandHandler(125, nullptr, CommandKind::kContinue);
  gStopInterpreters = 0;
  // The next frame: an event of the loaded game is not blamed for it.
  EventInterpreter next;
  Start(next, {Note(1), End()});
  // A new run in the next frame must not be reported for the earlier database error, and the flag
  // must be back to 0.
  const auto reports = Reports([&] { Frame(next); });
  for (const CaughtReport& report : reports) {
    EXPECT_EQ(report.line1.find("DBの存在しない部分"), std::string::npos) << report.line1;
  }
  EXPECT_EQ(gDatabaseAccessError, 0);
}

}  // namespace zark::test::event_interpreter
