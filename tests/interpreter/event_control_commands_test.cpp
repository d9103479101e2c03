// The event-control commands on small command lists, with the map's erase
// fades and forced routes recorded by the stand-in world.
#include "data/basic_info.h"
#include "interpreter/commands/handlers.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::End;
using zark::test::gFakeWorld;
using zark::test::InterpreterTest;
using zark::test::kVar0;
using zark::test::MakeCommand;

struct Erase {
  const Game_Character* who;
  int frames;
  bool operator==(const Erase&) const = default;
};
std::vector<Erase> gErases;
struct Route {
  const Game_Character* who;
  std::uint8_t flags;
  bool resolveOperands;
};
std::vector<Route> gRoutes;
std::vector<const Game_Character*> gRefreshed;

class EventControlTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gErases.clear();
    gRoutes.clear();
    gRefreshed.clear();
    gFakeWorld.events[3].characterId = 3;
    gFakeWorld.events[5].characterId = 5;
    gWorldAccess.startEraseFade = [](Game_Character& c, int frames) {
      gErases.push_back({&c, frames});
    };
    gWorldAccess.setForcedMoveRoute = [](Game_Character& c, const MoveRoute& route, bool resolve) {
      gRoutes.push_back({&c, route.routeFlags, resolve});
      gFakeWorld.routes[&c] = true;
    };
    gWorldAccess.refreshCharacter = [](Game_Character& c) { gRefreshed.push_back(&c); };
  }

  // Starts `in` on its own list for map event `eventId` (-1 none) and
  // common event `commonId`.
  static void Start(EventInterpreter& in, std::vector<EventCommand> commands, int eventId,
                    int commonId = -1) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), eventId, commonId);
  }
  static void Frame(EventInterpreter& in) {
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
};

// A command that leaves a mark: wait for moves sets waitMoves.
EventCommand Mark() { return MakeCommand(202); }

// Another event fades out over its frames (never below 0); the running one
// goes on with its next command in the next frame. A target that names no
// event, also through a variable holding -1, erases nothing.
TEST_F(EventControlTest, ErasingAnotherEventGoesOnNextFrame) {
  AssignVariable(gVariableStore, kVar0, -1);
  AssignVariable(gVariableStore, kVar0 + 1, 5);
  struct Case {
    std::int32_t target;
    std::int32_t frames;
    std::vector<Erase> erased;
  };
  const Case cases[] = {
      {5, 30, {{&gFakeWorld.events[5], 30}}},
      {kVar0 + 1, -7, {{&gFakeWorld.events[5], 0}}},
      {kVar0, 30, {}},
      {9, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    gErases.clear();
    EventInterpreter in;
    Start(in, {MakeCommand(173, {c.target, c.frames}), Mark(), MakeCommand(180, {5}), End()}, 3);
    Frame(in);
    EXPECT_EQ(gErases, c.erased);
    EXPECT_EQ(in.pc, 1) << "the next command waits for the next frame";
    EXPECT_EQ(in.waitFrames, 0);
    Frame(in);
    EXPECT_EQ(in.waitFrames, 4);
  }
}

// Erasing the running event ends its run at once; the main interpreter
// picks its next event in the same frame. On a map that was left the run
// only ends.
TEST_F(EventControlTest, ErasingTheRunningEventEndsItsRun) {
  auto& in = gMainInterpreter;
  in.mainFlag = 1;
  gFakeWorld.requested.push_back({5, {MakeCommand(180, {7}), End()}});
  Start(in, {MakeCommand(173, {-1, 0}), MakeCommand(180, {9}), End()}, 3);
  Frame(in);
  EXPECT_EQ(gErases, (std::vector<Erase>{{&gFakeWorld.events[3], 0}}));
  EXPECT_EQ(in.mapEventId, 5);
  EXPECT_EQ(in.pc, 0);
  EXPECT_EQ(in.waitFrames, 0) << "the rest of the erased event does not run";
  Frame(in);
  EXPECT_EQ(in.waitFrames, 6);

  EventInterpreter left;
  Start(left, {MakeCommand(173, {-1, 0}), MakeCommand(180, {9}), End()}, 3);
  gMapState.mapId = 2;
  Frame(left);
  EXPECT_EQ(gErases.size(), 1u);
  EXPECT_FALSE(IsInterpreterRunning(left));
  EXPECT_EQ(left.waitFrames, 0);
}

// A common event cannot erase itself: one report, then the next command.
TEST_F(EventControlTest, ACommonEventCannotEraseItself) {
  EventInterpreter in;
  Start(in, {MakeCommand(173, {-1, 0}), Mark(), MakeCommand(180, {5}), End()}, -1, 2);
  const auto reports = Reports([&] {
    Frame(in);
    Frame(in);
    Frame(in);
  });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1,
            "【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。");
  EXPECT_EQ(reports[0].line2, "@location");
  EXPECT_TRUE(gErases.empty());
  EXPECT_EQ(in.pc, 3);
  EXPECT_EQ(in.waitFrames, 3);
}

// The fade length is read only where a fade starts: a length naming a
// variable that cannot be read reports nothing when no event is erased.
TEST_F(EventControlTest, AFadeLengthIsReadOnlyWhenAFadeStarts) {
  constexpr std::int32_t kUnreadable = 1500000;
  struct Case {
    std::int32_t target;
    int eventId;
    int commonId;
    std::size_t reports;
  };
  const Case cases[] = {
      {9, 3, -1, 0},   // no such event
      {5, 3, -1, 1},   // event 5 fades: its length is read
      {-1, -1, 2, 1},  // a common event's own erase: only its report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EventInterpreter in;
    Start(in, {MakeCommand(173, {c.target, kUnreadable}), End()}, c.eventId, c.commonId);
    const auto reports = Reports([&] { Frame(in); });
    EXPECT_EQ(reports.size(), c.reports);
  }
}

// A route with the wait flag holds the interpreter until the character's
// route ends; without the flag, or for a character that is not there,
// nothing waits. Map events select their page first.
TEST_F(EventControlTest, MoveRoutesAndTheirWait) {
  EventCommand waiting = MakeCommand(201, {-2});
  MoveRoute route;
  route.routeFlags = kRouteWaitsForEnd;
  waiting.route = route;
  EventCommand plain = MakeCommand(201, {5});
  plain.route = MoveRoute{};
  EventInterpreter in;
  Start(in, {waiting, MakeCommand(201, {77}), plain, Mark(), End()}, 3);
  Frame(in);
  ASSERT_EQ(gRoutes.size(), 1u);
  EXPECT_EQ(gRoutes[0].who, &gPlayer);
  EXPECT_TRUE(gRoutes[0].resolveOperands);
  EXPECT_TRUE(gRefreshed.empty()) << "the player selects no page";
  EXPECT_EQ(in.awaitedCharacter, -2);
  Frame(in);
  EXPECT_EQ(gRoutes.size(), 1u) << "still waiting";
  gFakeWorld.routes[&gPlayer] = false;
  Frame(in);
  ASSERT_EQ(gRoutes.size(), 2u);
  EXPECT_EQ(gRoutes[1].who, &gFakeWorld.events[5]);
  EXPECT_EQ(gRefreshed, (std::vector<const Game_Character*>{&gFakeWorld.events[5]}));
  EXPECT_EQ(in.awaitedCharacter, -1000);
  // The wait for every route: event 5's route still runs.
  EXPECT_TRUE(IsInterpreterRunning(in));
  gFakeWorld.routes.clear();
  Frame(in);
  EXPECT_FALSE(IsInterpreterRunning(in));

  // Before data version 230 the route's operands are taken as they are.
  gBasicInfo.values[kValueDataVersion] = 220;
  EventInterpreter older;
  Start(older, {plain, End()}, 3);
  Frame(older);
  ASSERT_EQ(gRoutes.size(), 3u);
  EXPECT_FALSE(gRoutes[2].resolveOperands);
}

// The stop request reaches only a running main interpreter.
TEST_F(EventControlTest, StopMainEventOnlyWhileItRuns) {
  EventInterpreter in;
  Start(in, {MakeCommand(1002), End()}, -1);
  Frame(in);
  EXPECT_EQ(gResetRequest, 0) << "the main interpreter is idle";
  Start(gMainInterpreter, {MakeCommand(180, {100}), End()}, 3);
  Start(in, {MakeCommand(1002), End()}, -1);
  Frame(in);
  EXPECT_EQ(gResetRequest, 1);
  gMainInterpreter.mainFlag = 1;
  Frame(gMainInterpreter);
  EXPECT_EQ(gResetRequest, 0);
  EXPECT_FALSE(IsInterpreterRunning(gMainInterpreter));
}

// The flags of the other commands, and the run they end.
TEST_F(EventControlTest, ScreenTitleAndMovementFlags) {
  EventInterpreter in;
  Start(in, {MakeCommand(230), MakeCommand(177), End()}, -1);
  Frame(in);
  EXPECT_EQ(gMoveDuringEvents, 1);
  EXPECT_EQ(gScreenLive, 0);
  Start(in, {MakeCommand(231), MakeCommand(178), End()}, -1);
  Frame(in);
  EXPECT_EQ(gMoveDuringEvents, 0);
  EXPECT_EQ(gScreenLive, 1);

  Start(in, {MakeCommand(174), Mark(), End()}, -1);
  gTitleReturnKind = 0;
  Frame(in);
  EXPECT_EQ(gSceneNumber, 0);
  EXPECT_EQ(gTitleReturnKind, 2);
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_EQ(in.waitMoves, 0);

  gSceneNumber = 1;
  Start(in, {MakeCommand(175), Mark(), End()}, -1);
  Frame(in);
  EXPECT_EQ(gSceneNumber, -1);
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_EQ(in.waitMoves, 0);
  gTitleReturnKind = 0;
}

}  // namespace
