// The transfer command on small command lists: the request it leaves for the
// frame step, characters it places at once, the wait while a request is
// pending, its transitions, and arguments it does not store.
#include "interpreter/commands/handlers.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::gFakeWorld;
using zark::test::InterpreterTest;
using zark::test::kVar0;
using zark::test::MakeCommand;

class TransferCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gMapState.mapData.header.width = 20;
    gMapState.mapData.header.height = 15;
    // The location list: map, x, y; entry 1 names its map through variable 4.
    DatabaseTypeData locations;
    locations.fieldCodes = {1000, 1001, 1002};
    locations.records.clear();
    locations.records.push_back({{4, 5, 6}, {}});
    locations.records.push_back({{kVar0 + 4, 2, 3}, {}});
    gSystemDatabase.types[7] = locations;
    gFakeWorld.events[3].direction = 4;
    gFakeWorld.events[8];
    gFakeWorld.followerCount = 2;
  }

  // Runs the command's handler alone, as the command loop would.
  static bool Run(EventInterpreter& in, const EventCommand& command) {
    in.currentCommand = &command;
    return CmdTransfer(in);
  }
};

TEST_F(TransferCommandTest, APlayerTransferLeavesItsRequestInHalfTiles) {
  struct Case {
    std::vector<std::int32_t> args;
    int map;
    int x;
    int y;
  };
  const Case cases[] = {
      // The current map, whole tiles.
      {{-1, 3, 4, -1}, 1, 6, 8},
      {{-1, 3, 4, 7}, 7, 6, 8},
      {{-1, 3, 4, 7, 0}, 7, 6, 8},
      {{-1, 3, 4, 7, 1}, 7, 3, 4},
      // Variables give the place and the map.
      {{-1, kVar0 + 1, kVar0 + 2, kVar0 + 3}, 9, 10, 12},
      // The player named through a variable stays on the current map.
      {{kVar0, 3, 4, 7}, 1, 6, 8},
      // Location 0 and location 1, whose map cell names a variable.
      {{-10001, 0, 0, 0}, 4, 10, 12},
      {{-10001, 1, 0, 0}, 11, 4, 6},
      // A huge position stays in range for the placement to report.
      {{-1, kVar0 + 5, 0, 0}, 0, 2147483647, 0},
  };
  AssignVariable(gVariableStore, kVar0, -2);
  AssignVariable(gVariableStore, kVar0 + 1, 5);
  AssignVariable(gVariableStore, kVar0 + 2, 6);
  AssignVariable(gVariableStore, kVar0 + 3, 9);
  AssignVariable(gVariableStore, kVar0 + 4, 11);
  AssignVariable(gVariableStore, kVar0 + 5, 2000000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + c.args[2]);
    gAppState.transferPending = 0;
    std::vector<std::int32_t> args = c.args;
    EventInterpreter in;
    EXPECT_TRUE(Run(in, MakeCommand(130, args)));
    EXPECT_EQ(gAppState.transferPending, 1);
    EXPECT_EQ(gAppState.transferMapId, c.map);
    EXPECT_EQ(gAppState.transferX, c.x);
    EXPECT_EQ(gAppState.transferY, c.y);
    EXPECT_EQ(in.waitFrames, 1);
    EXPECT_EQ(gAppState.transitionRunning, 0);
  }
}

TEST_F(TransferCommandTest, CharactersArePlacedAtOnce) {
  struct Case {
    std::vector<std::int32_t> args;
    Game_Character* who;
    int x;
    int y;
  };
  AssignVariable(gVariableStore, kVar0, 8);
  const Case cases[] = {
      {{-2, 3, 4, 0}, &gFakeWorld.events[3], 6, 8},
      {{-2, 3, 4, 0, 1}, &gFakeWorld.events[3], 3, 4},
      {{8, 2, 1, 0}, &gFakeWorld.events[8], 4, 2},
      {{kVar0, 2, 1, 0}, &gFakeWorld.events[8], 4, 2},
      {{-3, 1, 1, 0}, &gFakeWorld.followers[0], 2, 2},
      {{-4, 5, 7, 0, 1}, &gFakeWorld.followers[1], 5, 7},
      // Through an operand -1 is the event itself.
      {{kVar0 + 1, 9, 9, 0}, &gFakeWorld.events[3], 18, 18},
  };
  AssignVariable(gVariableStore, kVar0 + 1, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EventInterpreter in;
    in.mapEventId = 3;
    in.startMap = gMapState.mapId;  // started on the current map
    EXPECT_TRUE(Run(in, MakeCommand(130, c.args)));
    EXPECT_EQ(c.who->x, c.x);
    EXPECT_EQ(c.who->y, c.y);
    EXPECT_EQ(gAppState.transferPending, 0);
    EXPECT_EQ(in.waitFrames, 0);
  }
  // Placing keeps the direction.
  EXPECT_EQ(gFakeWorld.events[3].direction, 4);
}

TEST_F(TransferCommandTest, NothingToMoveDoesNothing) {
  AssignVariable(gVariableStore, kVar0, -1000);
  AssignVariable(gVariableStore, kVar0 + 1, -8);
  for (const std::int32_t who : {kVar0, kVar0 + 1, 5, -2, -1000, -5}) {
    SCOPED_TRACE(who);
    EventInterpreter in;  // no event of its own
    const auto reports = Reports([&] {
      EXPECT_TRUE(Run(in, MakeCommand(130, {who, 1, 1, 0, 0x10})));
    });
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(gAppState.transferPending, 0);
    EXPECT_EQ(gAppState.transitionRunning, 0);
  }
}

TEST_F(TransferCommandTest, APlaceOffTheMapIsReportedAndKeptOnIt) {
  EventInterpreter in;
  in.mapEventId = 3;
  in.startMap = gMapState.mapId;  // started on the current map
  const auto reports = Reports([&] { EXPECT_TRUE(Run(in, MakeCommand(130, {-2, 25, 4, 0}))); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(gFakeWorld.events[3].x, 38);
  EXPECT_EQ(gFakeWorld.events[3].y, 8);
}

// While one request is pending another transfer runs again each frame; a
// request to another map holds the interpreter until the frame step took it.
TEST_F(TransferCommandTest, ASecondTransferWaitsForThePendingOne) {
  auto& in = gMainInterpreter;
  in.ownCommands = {MakeCommand(130, {-1, 1, 1, -1}), MakeCommand(130, {-1, 2, 2, 5}),
                    MakeCommand(130, {-1, 3, 3, -1}), MakeCommand(-1)};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  const auto frame = [&] {
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  };
  frame();  // the first request, then the frame it waits
  EXPECT_EQ(in.pc, 1);
  EXPECT_EQ(gAppState.transferX, 2);
  frame();  // the second finds the first pending
  EXPECT_EQ(in.pc, 1);
  EXPECT_EQ(gAppState.transferX, 2);
  gAppState.transferPending = 0;  // the frame step took it
  frame();
  EXPECT_EQ(gAppState.transferMapId, 5);
  EXPECT_EQ(gAppState.transferX, 4);
  frame();  // pending to another map: everything waits
  frame();
  EXPECT_EQ(in.pc, 2);
  gAppState.transferPending = 0;
  gMapState.mapId = 5;
  frame();
  frame();
  EXPECT_EQ(gAppState.transferMapId, 5);
  EXPECT_EQ(gAppState.transferX, 6);
}

TEST_F(TransferCommandTest, TransitionsStartUnlessAWindowIsUpOrOneRuns) {
  struct Case {
    std::int32_t options;
    std::uint8_t window;
    std::uint8_t running;
    std::uint8_t startsTransition;
    std::uint8_t captureAgain;
  };
  const Case cases[] = {
      {0x00, 0, 0, 0, 0},
      {0x10, 0, 0, 1, 0},
      {0x21, 0, 0, 1, 1},
      {0x30, 0, 0, 0, 0},
      {0x10, 1, 0, 0, 0},
      // Kind 2 under a window neither starts a transition nor leaves the
      // second-phase flag for the next one.
      {0x20, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    gAppState = AppState{};
    gAppState.windowShown = c.window;
    gAppState.transitionFrames = 30;
    EventInterpreter in;
    EXPECT_TRUE(Run(in, MakeCommand(130, {-1, 2, 2, -1, c.options})));
    EXPECT_EQ(gAppState.transferPending, 1) << "the transfer happens in every case";
    EXPECT_EQ(gAppState.transitionRunning, c.startsTransition);
    EXPECT_EQ(gAppState.transitionCaptureAgain, c.captureAgain);
    if (c.startsTransition != 0) {
      EXPECT_EQ(gAppState.transitionRemaining, 30);
      EXPECT_EQ(gAppState.transitionPrepared, 0);
    }
  }
  // A player transfer waits while a transition runs; a placement goes on
  // without starting another.
  gAppState = AppState{};
  gAppState.transitionRunning = 1;
  EventInterpreter in;
  in.mapEventId = 3;
  in.startMap = gMapState.mapId;  // started on the current map
  EXPECT_FALSE(Run(in, MakeCommand(130, {-1, 2, 2, -1, 0x10})));
  EXPECT_EQ(gAppState.transferPending, 0);
  EXPECT_TRUE(Run(in, MakeCommand(130, {-2, 2, 2, 0, 0x20})));
  EXPECT_EQ(gFakeWorld.events[3].x, 4);
  EXPECT_EQ(gAppState.transitionCaptureAgain, 0);
}

// The command loop skips a transfer that stores fewer than its map argument.
TEST_F(TransferCommandTest, AShortCommandDoesNothing) {
  auto& in = gMainInterpreter;
  in.ownCommands = {MakeCommand(130, {-1, 3, 4}), MakeCommand(-1)};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  RunInterpreterFrame(in);
  EXPECT_EQ(gAppState.transferPending, 0);
  EXPECT_FALSE(IsInterpreterRunning(in));
}

}  // namespace
