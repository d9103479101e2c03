// The parallel common-event runners, the auto-run choice of the idle main
// interpreter and the start conditions of map-event pages, on small lists
// run by stand-in handlers.
#include "data/event_page.h"
#include "interpreter/common_event_runners.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/temp_dir.h"
#include "world/map_state.h"

namespace zark::test::common_event_runners {

// Argument 1 of every note command run, in order.
std::vector<std::int32_t> gNoted;

bool Note(EventInterpreter& in) {
  gNoted.push_back(in.currentCommand->arguments[1]);
  return true;
}
// Shows a message: waits for the window, which names the interpreter.
bool Message(EventInterpreter& in) {
  in.waitWindow = 1;
  in.advancePending = 0;
  gAppState.SetMessageWaiter(1, &in);
  return false;
}

EventCommand NoteCommand(std::int32_t value) { return MakeCommand(106, {value}); }
EventCommand MessageCommand() { return MakeCommand(101, {0}, {"text"}); }

class CommonEventRunnerTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gNoted.clear();
    SetCommandHandler(106, Note, CommandKind::kContinue);
    SetCommandHandler(101, Message, CommandKind::kResult);
  }
  void TearDown() override {
    SetCommandHandler(106, nullptr, CommandKind::kContinue);
    SetCommandHandler(101, nullptr, CommandKind::kContinue);
    InterpreterTest::TearDown();
  }

  // Common event n: start kind, compare kind, condition variable 0 and
  // compare value, commands.
  static void SetEvent(int n, int start, int compare, std::int32_t value,
                       std::vector<EventCommand> commands) {
    CommonEvent& event = gCommonEvents[static_cast<std::size_t>(n)];
    event.trigger = static_cast<std::uint8_t>(compare << 4 | start);
    event.conditionVariable = kVar0;
    event.compareValue = value;
    event.commands = std::move(commands);
  }
  // The map load's runner list: built only while empty, one runner per
  // parallel common event in list order.
  static void LoadMapRunners() {
    if (!gMapState.parallelCommonEvents.empty()) return;
    for (const CommonEvent& common : gCommonEvents) {
      const int kind = common.trigger & 0x0F;
      if (kind == 2 || kind == 3) gMapState.parallelCommonEvents.emplace_back(common.id);
    }
  }
  static void Step(CommonEventRunner& runner) {
    gCommandStepCount = 0;
    StepCommonEventRunner(runner);
  }
};

TEST_F(CommonEventRunnerTest, AConditionalRunnerStoppedMidWaitStartsAgainFromTheTop) {
  SetEvent(0, 2, 0, 0, {NoteCommand(1), MessageCommand(), NoteCommand(2), End()});
  CommonEventRunner stopped(0);
  EXPECT_FALSE(stopped.interpreter) << "variable 0 is not above 0";

  AssignVariable(gVariableStore, kVar0, 1);
  CommonEventRunner runner(0);
  ASSERT_TRUE(runner.interpreter);
  EXPECT_EQ(runner.interpreter->parallelFlag, 1);
  EXPECT_EQ(runner.interpreter->mainFlag, 0);
  EXPECT_FALSE(IsInterpreterRunning(*runner.interpreter)) << "armed, not started";
  Step(runner);
  Step(runner);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(gAppState.messageWaiter, runner.interpreter.get());

  // The condition still holds: an update leaves the waiting run alone.
  EventInterpreter* const running = runner.interpreter.get();
  UpdateCommonEventRunner(runner);
  EXPECT_EQ(runner.interpreter.get(), running);
  EXPECT_EQ(running->waitWindow, 1);

  AssignVariable(gVariableStore, kVar0, 0);
  UpdateCommonEventRunner(runner);
  EXPECT_FALSE(runner.interpreter);
  // The window no longer names the stopped interpreter.
  EXPECT_EQ(gAppState.messageWaiter, nullptr);
  gAppState.ReleaseMessageWaiter();
  Step(runner);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{1}));

  AssignVariable(gVariableStore, kVar0, 5);
  UpdateCommonEventRunner(runner);
  Step(runner);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{1, 1}));
}

TEST_F(CommonEventRunnerTest, AnAlwaysRunnerStartsAgainInTheFrameAfterItEnds) {
  // The condition (never holding) is not tested for start kind 3.
  SetEvent(1, 3, 7, 0, {NoteCommand(4), NoteCommand(5), End()});
  CommonEventRunner runner(1);
  ASSERT_TRUE(runner.interpreter);
  Step(runner);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{4, 5}));
  EXPECT_FALSE(IsInterpreterRunning(*runner.interpreter));
  Step(runner);
  Step(runner);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{4, 5, 4, 5, 4, 5}));
  UpdateCommonEventRunner(runner);
  EXPECT_TRUE(runner.interpreter);
}

TEST_F(CommonEventRunnerTest, StartKindsAndMissingEvents) {
  struct Case {
    int start;
    bool armed;
  };
  AssignVariable(gVariableStore, kVar0, 1);
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true},
                        Case{4, false}, Case{15, false}}) {
    SetEvent(0, c.start, 0, 0, {End()});
    CommonEventRunner runner(0);
    EXPECT_EQ(static_cast<bool>(runner.interpreter), c.armed) << c.start;
    EXPECT_EQ(GetCommonEventTrigger(runner), c.start);
  }
  CommonEventRunner gone(7);
  EXPECT_FALSE(gone.interpreter);
  EXPECT_FALSE(CheckCommonEventCondition(gone));
  EXPECT_EQ(GetCommonEventCommands(gone), nullptr);
  Step(gone);
  CommonEventRunner negative(-1);
  EXPECT_FALSE(negative.interpreter);
}

TEST_F(CommonEventRunnerTest, RunnersAreKeptAcrossATransferAndBuiltAgainAfterAReset) {
  ResizeCommonEventList(gCommonEvents, 5);
  SetEvent(0, 0, 0, 0, {End()});
  SetEvent(1, 3, 0, 0, {NoteCommand(1), MessageCommand(), End()});
  SetEvent(2, 2, 1, 0, {End()});
  SetEvent(3, 1, 0, 0, {End()});
  SetEvent(4, 3, 0, 0, {End()});
  LoadMapRunners();
  auto& runners = gMapState.parallelCommonEvents;
  ASSERT_EQ(runners.size(), 3u);
  EXPECT_EQ(runners[0].commonEventId, 1);
  EXPECT_EQ(runners[1].commonEventId, 2);
  EXPECT_EQ(runners[2].commonEventId, 4);
  Step(runners[0]);
  EventInterpreter* const waiting = runners[0].interpreter.get();
  ASSERT_EQ(waiting->waitWindow, 1);

  LoadMapRunners();
  ASSERT_EQ(runners.size(), 3u);
  // Growing the list moves the runners, never their interpreters.
  runners.reserve(runners.capacity() + 8);
  EXPECT_EQ(runners[0].interpreter.get(), waiting);
  EXPECT_EQ(gAppState.messageWaiter, waiting);
  EXPECT_EQ(waiting->waitWindow, 1);
  EXPECT_EQ(waiting->pc, 1);

  // A copy holds its own interpreter with the same state.
  const CommonEventRunner copy = runners[0];
  ASSERT_TRUE(copy.interpreter);
  EXPECT_NE(copy.interpreter.get(), waiting);
  EXPECT_EQ(copy.interpreter->pc, 1);

  // Applying a saved game empties the list; the next load builds it anew.
  gMapState.Reset();
  EXPECT_EQ(gAppState.messageWaiter, nullptr);
  LoadMapRunners();
  ASSERT_EQ(gMapState.parallelCommonEvents.size(), 3u);
  EXPECT_FALSE(IsInterpreterRunning(*gMapState.parallelCommonEvents[0].interpreter));
}

TEST_F(CommonEventRunnerTest, TheRefreshTestsTheConditionsAgain) {
  SetEvent(0, 2, 2, 3, {NoteCommand(9), End()});
  LoadMapRunners();
  ASSERT_EQ(gMapState.parallelCommonEvents.size(), 1u);
  EXPECT_FALSE(gMapState.parallelCommonEvents[0].interpreter);
  AssignVariable(gVariableStore, kVar0, 3);
  gMapState.refreshEvents = 1;
  InitInterpreter(gMainInterpreter, true);
  RunInterpreterFrame(gMainInterpreter);
  EXPECT_EQ(gMapState.refreshEvents, 0);
  Step(gMapState.parallelCommonEvents[0]);
  EXPECT_EQ(gNoted, (std::vector<std::int32_t>{9}));
}

TEST_F(CommonEventRunnerTest, TheFirstAutoRunEventWhoseConditionHoldsWins) {
  const auto runs = [](std::int32_t note) {
    return std::vector<EventCommand>{NoteCommand(note), MakeCommand(180, {1}), End()};
  };
  const auto frames = [](int count) {
    gNoted.clear();
    for (int frame = 0; frame < count; ++frame) {
      gCommandStepCount = 0;
      RunInterpreterFrame(gMainInterpreter);
    }
    return gNoted;
  };
  ResizeCommonEventList(gCommonEvents, 4);
  SetEvent(0, 0, 0, 0, runs(10));
  SetEvent(1, 1, 2, 1, runs(11));
  SetEvent(2, 1, 1, 0, runs(12));
  SetEvent(3, 1, 1, 0, runs(13));
  AssignVariable(gVariableStore, kVar0, 1);
  InitInterpreter(gMainInterpreter, true);
  ASSERT_EQ(gMainInterpreter.autoRunEvents.size(), 3u);
  // Each run ends and the next idle frame picks the same event again.
  EXPECT_EQ(frames(6), (std::vector<std::int32_t>(6, 11)));
  AssignVariable(gVariableStore, kVar0, 2);
  EXPECT_EQ(frames(4), (std::vector<std::int32_t>(4, 12)));
  EXPECT_EQ(gMainInterpreter.commonEventId, 2);
}

TEST_F(CommonEventRunnerTest, TheTestPlayReloadSetsTheMainInterpreterUpFromTheNewCommonEvents) {
  // A run in the middle of an auto-run event of the data before the reload:
  // its copy and its place in the old list must not outlive the reload.
  ResizeCommonEventList(gCommonEvents, 1);
  SetEvent(0, 1, 2, 0, {NoteCommand(1), MessageCommand(), End()});
  gCommonEvents[0].name = "stale";
  InitInterpreter(gMainInterpreter, true);
  gCommandStepCount = 0;
  RunInterpreterFrame(gMainInterpreter);
  ASSERT_EQ(gMainInterpreter.commonEventId, 0);
  ASSERT_EQ(gMainInterpreter.waitWindow, 1);

  TempDir dir;
  WriteLeastGame(dir);
  WriteAutoRunCommonEvent(dir, {NoteCommand(2), MakeCommand(180, {1})}, "fresh");
  ScopedCurrentDir inside(dir.Path());
  const std::string keptFolder = gDataFolder;
  const std::string keptPath = gGameDataPath;
  gDataFolder = gGameDataPath = "Data/";
  gMapState.mapId = 0;
  ReloadTestPlayData();
  gDataFolder = keptFolder;
  gGameDataPath = keptPath;
  ASSERT_EQ(gSceneNumber, 1);
  // The message window of the old run is gone with the screen it stood on.
  gAppState = AppState{};
  gSceneNumber = 1;

  ASSERT_EQ(gMainInterpreter.autoRunEvents.size(), 1u);
  EXPECT_EQ(gMainInterpreter.autoRunEvents[0].name, "fresh");
  EXPECT_EQ(gMainInterpreter.commonEventId, -1);
  EXPECT_EQ(gMainInterpreter.waitWindow, 0);
  gNoted.clear();
  // The message's one-frame pause is left from the old run.
  for (int frame = 0; frame < 2; ++frame) {
    gCommandStepCount = 0;
    RunInterpreterFrame(gMainInterpreter);
  }
  EXPECT_EQ(gNoted, std::vector<std::int32_t>{2});
}

TEST_F(CommonEventRunnerTest, CommonConditionsCompareByKindWithTheRelativeSelfForm) {
  struct Case {
    int kind;
    std::int32_t variable;
    std::int32_t value;
    bool holds;
  };
  const Case cases[] = {
      {0, 5, 4, true},  {0, 4, 4, false}, {1, 4, 4, true},   {2, 4, 4, true},  {2, 3, 4, false},
      {3, 4, 4, true},  {3, 5, 4, false}, {4, 3, 4, true},   {4, 4, 4, false}, {5, 3, 4, true},
      {5, 4, 4, false}, {6, 5, 0, true},  {6, 7, 5, true},   {6, 13, 5, true}, {6, -1, 5, true},
      {6, 4, 5, false}, {7, 4, 4, false}, {15, 4, 4, false},
  };
  CommonEvent& event = gCommonEvents[2];
  // Self variable 3 of the event itself, named by the relative form.
  event.conditionVariable = 1600003;
  for (const Case& c : cases) {
    AssignVariable(gVariableStore, 15000203, c.variable);
    event.trigger = static_cast<std::uint8_t>(c.kind << 4 | 2);
    event.compareValue = c.value;
    EXPECT_EQ(TestCommonEventCondition(event), c.holds)
        << c.kind << " " << c.variable << " " << c.value;
  }
}

TEST_F(CommonEventRunnerTest, PageConditions) {
  // Self variables of map 1: event 7's slot 3 is 5, event 5's slot 3 is 1;
  // event 7's slot 1 is 5.
  AssignVariable(gVariableStore, 1000073, 5);
  AssignVariable(gVariableStore, 1000053, 1);
  AssignVariable(gVariableStore, 1000071, 5);
  AssignVariable(gVariableStore, kVar0, 5);
  struct Condition {
    std::uint8_t compare;
    std::int32_t variable;
    std::int32_t value;
  };
  struct Case {
    const char* name;
    std::vector<Condition> conditions;
    bool holds;
  };
  const Case cases[] = {
      {"nothing in use", {}, true},
      {"absolute self id of event 5 reads event 7's", {{0x21, 1000053, 5}}, true},
      {"relative self id", {{0x21, 1100003, 5}}, true},
      {"a value in the relative self form is this event's", {{0x21, kVar0, 1100001}}, true},
      {"a value in the absolute self form is not rebased", {{0x21, kVar0, 1000053}}, false},
      {"first unused ends the test", {{0x20, kVar0, 99}, {0x21, kVar0, 99}}, true},
      {"a later unused ends the test", {{0x21, kVar0, 5}, {0x20, 0, 0}, {0x21, kVar0, 9}}, true},
      {"all used must hold", {{0x21, kVar0, 5}, {0x01, kVar0, 9}}, false},
      {"kind 6 with mask 0", {{0x61, kVar0, 0}}, true},
      {"kind 6 with mask 5", {{0x61, kVar0, 5}}, true},
      {"kind 6 with mask 6", {{0x61, kVar0, 6}}, false},
      {"kind above 6 fails", {{0x71, kVar0, 5}}, false},
      {"literal compare", {{0x41, kVar0, 6}}, true},
  };
  for (const Case& c : cases) {
    EventPageCondition condition;
    condition.compareBytes = {0, 0, 0, 0};
    for (std::size_t i = 0; i < c.conditions.size(); ++i) {
      condition.compareBytes[i] = c.conditions[i].compare;
      condition.variables[i] = c.conditions[i].variable;
      condition.values[i] = c.conditions[i].value;
    }
    EXPECT_EQ(CheckEventPageConditions(condition, 7), c.holds) << c.name;
  }
  // Kind 6 with mask 5 over several variables.
  for (const auto& [variable, holds] : std::vector<std::pair<std::int32_t, bool>>{
           {5, true}, {7, true}, {13, true}, {-1, true}, {4, false}, {1, false}}) {
    AssignVariable(gVariableStore, kVar0, variable);
    EventPageCondition condition;
    condition.compareBytes = {0x61, 0, 0, 0};
    condition.variables[0] = kVar0;
    condition.values[0] = 5;
    EXPECT_EQ(CheckEventPageConditions(condition, 7), holds) << variable;
  }
  EXPECT_TRUE(zark::test::gInterpreterReports.empty());
}

}  // namespace zark::test::common_event_runners
