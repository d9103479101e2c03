/*
 * Runs move routes on a placed event and checks what each command code does. It also checks how
 * commands share one RunEventMoveRoute frame, and how blocked steps, repeats, forced routes and
 * out-of-range positions hold or end a route. A further test checks how ids in arguments are bound
 * to the character running the route. Command and Route build a route from codes, arguments and
 * flags. Arrive snaps a moving character onto its cell so that the next frame can go on. The
 * fixture places one event starting at (10, 10), with the player elsewhere, and most tests reuse
 * that event through Event.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "common/error_report.h"
#include "common/int_range.h"
#include "tests/world/event_pages_test.h"
#include "world/move_route_runner.h"

namespace zark::test {
namespace {

// The arguments are appended in the order given.
MoveCommand Command(std::uint8_t code, std::vector<std::int32_t> arguments = {}) {
  MoveCommand command;
  command.code = code;
  for (std::int32_t a : arguments) command.arguments.push_back(a);
  return command;
}

// Skipping blocked moves is the default, so a one-command case whose step is blocked still
// finishes instead of waiting on the step.
MoveRoute Route(std::vector<MoveCommand> commands, std::uint8_t flags = kRouteSkipsBlockedMoves) {
  MoveRoute route;
  route.commands = std::move(commands);
  route.routeFlags = flags;
  return route;
}

// Walks the character's drawn position onto its cell.
void Arrive(Game_Character& c) {
  // Each pass puts the drawn position on the pixel of the cell and slide, at x * gTileSize * 2 +
  // slideX * 4, and clears the jump. This makes UpdateMovingFlag and IsJumping turn false; the cap
  // of 200 passes ends the loop if they do not.
  for (int i = 0; i < 200 && (c.UpdateMovingFlag() || c.IsJumping()); ++i) {
    c.pixelX = c.x * gTileSize * 2 + c.slideX * 4;
    c.pixelY = c.y * gTileSize * 2 + c.slideY * 4;
    c.jumpFramesLeft = 0;
  }
}

class MoveRouteTest : public EventWorldTest {
 protected:
  void SetUp() override {
    EventWorldTest::SetUp();
    // The event's only page is built with mark 10, the mark held here.
    gHoldingMarks = {10};
    Place(Record(5, 5, 5, {MarkedPage(10, kTriggerConfirmKey)}));
    PlacePlayer(30, 30);
  }
  static Game_Event& Event() { return gMapState.events.back(); }
};

TEST_F(MoveRouteTest, EveryCodeDoesItsOne) {
  struct Case {
    MoveCommand command;
    std::function<bool(const Game_Character&)> holds;
  };
  // An argument naming variable 2000001 reads its value, 3. This shows in code 21, which lands 3
  // below y 10 plus 2 to the right, and in codes 45 and 47.
  gRouteVariables[2000001] = 3;
  const Case cases[] = {
      {Command(0), [](auto& c) { return c.x == 10 && c.y == 11; }},
      {Command(1), [](auto& c) { return c.x == 9 && c.y == 10; }},
      {Command(2), [](auto& c) { return c.x == 11 && c.y == 10; }},
      {Command(3), [](auto& c) { return c.x == 10 && c.y == 9; }},
      {Command(4), [](auto& c) { return c.x == 9 && c.y == 11; }},
      {Command(5), [](auto& c) { return c.x == 11 && c.y == 11; }},
      {Command(6), [](auto& c) { return c.x == 9 && c.y == 9; }},
      {Command(7), [](auto& c) { return c.x == 11 && c.y == 9; }},
      {Command(8), [](auto& c) { return c.direction == 2; }},
      {Command(9), [](auto& c) { return c.direction == 4; }},
      {Command(10), [](auto& c) { return c.direction == 6; }},
      {Command(11), [](auto& c) { return c.direction == 8; }},
      {Command(16), [](auto& c) { return c.x != 10 || c.y != 10; }},
      {Command(17), [](auto& c) { return c.x == 11 && c.y == 11; }},
      {Command(18), [](auto& c) { return c.x == 9 && c.y == 9; }},
      {Command(19), [](auto& c) { return c.x == 10 && c.y == 9; }},
      {Command(20), [](auto& c) { return c.x == 10 && c.y == 11; }},
      {Command(21, {2, 2000001}), [](auto& c) { return c.x == 12 && c.y == 13 && c.IsJumping(); }},
      {Command(22), [](auto& c) { return c.direction == 9; }},
      {Command(23), [](auto& c) { return c.direction == 7; }},
      {Command(26),
       [](auto& c) { return c.direction == 3 || c.direction == 2 || c.direction == 6; }},
      {Command(27),
       [](auto& c) { return c.direction == 7 || c.direction == 8 || c.direction == 4; }},
      {Command(29, {5}), [](auto& c) { return c.moveSpeed == 5; }},
      {Command(30, {-300}), [](auto& c) { return c.moveFrequency == -300; }},
      {Command(31, {4}), [](auto& c) { return c.animationSpeed == 4; }},
      {Command(32), [](auto& c) { return c.stepAnimation == 1; }},
      {Command(33), [](auto& c) { return c.stepAnimation == 0; }},
      {Command(34), [](auto& c) { return c.moveAnimation == 1; }},
      {Command(35), [](auto& c) { return c.moveAnimation == 0; }},
      {Command(36), [](auto& c) { return c.directionFixed == 1; }},
      {Command(37), [](auto& c) { return c.directionFixed == 0; }},
      {Command(38), [](auto& c) { return c.through == 1; }},
      {Command(39), [](auto& c) { return c.through == 0; }},
      {Command(40), [](auto& c) { return c.aboveAll == 1; }},
      {Command(41), [](auto& c) { return c.aboveAll == 0; }},
      {Command(45, {400}), [](auto& c) { return c.opacity == 255; }},
      {Command(45, {2000001}), [](auto& c) { return c.opacity == 3; }},
      {Command(47, {2000001}), [](auto& c) { return c.routeWait == 3; }},
      {Command(48), [](auto& c) { return c.stepSize == 1; }},
      {Command(49), [](auto& c) { return c.stepSize == 2; }},
      {Command(50), [](auto& c) { return c.restingPattern == 0; }},
      {Command(51), [](auto& c) { return c.restingPattern == 1; }},
      {Command(52), [](auto& c) { return c.restingPattern == 2; }},
      {Command(56), [](auto& c) { return c.restingPattern == 3; }},
      {Command(57), [](auto& c) { return c.restingPattern == 4; }},
      {Command(53, {-2}), [](auto& c) { return c.x == 11 && c.y == 11; }},
      {Command(53, {77}), [](auto& c) { return c.x == 10 && c.y == 10; }},
      {Command(54, {5, 0}), [](auto& c) { return c.x == 10 && c.y == 9; }},
      {Command(58, {-12}), [](auto& c) { return c.heightOffset == -12; }},
  };
  // Each case clears the events and places the event and the player again, so an earlier case's
  // move or facing cannot leak into the next. Facing 8 is why the forward and backward steps,
  // codes 19 and 20, land at y 9 and y 11.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command.code));
    gMapState.events.clear();
    Game_Event& event = Place(Record(5, 5, 5, {MarkedPage(10, kTriggerConfirmKey)}));
    event.direction = 8;
    PlacePlayer(30, 30);
    event.route = Route({c.command});
    RunEventMoveRoute(event);
    EXPECT_TRUE(c.holds(event));
  }
}

TEST_F(MoveRouteTest, VariableCodesStoreAndAskForAPageRefresh) {
  gRouteVariables[2000002] = 40;
  Game_Event& event = Event();
  // The first two commands leave 7 in variable 2000001 and then combine it with the 40 held in
  // 2000002, giving 47; the literal -5 ends up in 2000003.
  event.route = Route(
      {Command(28, {2000001, 7}), Command(55, {2000001, 2000002}), Command(55, {2000003, -5})});
  RunEventMoveRoute(event);
  EXPECT_EQ(gRouteVariables[2000001], 47);
  EXPECT_EQ(gRouteVariables[2000003], -5);
  // Three writes leave refreshEvents at 1.
  EXPECT_EQ(gMapState.refreshEvents, 1);
}

TEST_F(MoveRouteTest, SettingsRunOnAMovementEndsTheFrameAWaitStopsIt) {
  Game_Event& event = Event();
  // The two variable commands and the first step all run in one frame. Position 3 then points at
  // the wait, because the movement ended the frame.
  event.route = Route({Command(28, {2000001, 1}), Command(28, {2000002, 2}), Command(0),
                       Command(47, {30}), Command(0)});
  RunEventMoveRoute(event);
  EXPECT_EQ(gRouteVariables[2000001], 1);
  EXPECT_EQ(gRouteVariables[2000002], 2);
  EXPECT_EQ(event.y, 11);
  EXPECT_EQ(event.routePosition, 3);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routePosition, 3) << "nothing runs while the event moves";
  // The route only goes on once the event stands on its cell.
  Arrive(event);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routeWait, 30);
  EXPECT_EQ(event.routePosition, 4);
  // With 30 frames of wait the step at position 4 does not run.
  RunEventMoveRoute(event);
  EXPECT_EQ(event.y, 11) << "the wait holds the route";

  // A facing command ends the frame too.
  event.route = Route({Command(9), Command(10)});
  event.routePosition = 0;
  event.routeWait = 0;
  RunEventMoveRoute(event);
  EXPECT_EQ(event.direction, 4);
  EXPECT_EQ(event.routePosition, 1);
}

// A tile position from a variable may lie beyond the integer range once
// doubled into half tiles; the step still goes the target's way.
TEST_F(MoveRouteTest, AStepTowardAFarTilePositionGoesItsWay) {
  const struct {
    std::int32_t tileX;
    int x;
  } cases[] = {{1500000000, 11}, {2147483647, 11}, {-1500000000, 9}, {-2147483647 - 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tileX);
    gMapState.events.clear();
    Game_Event& event = Place(Record(5, 5, 5, {MarkedPage(10, kTriggerConfirmKey)}));
    gRouteVariables[2000001] = c.tileX;
    event.route = Route({Command(54, {2000001, 5})});
    RunEventMoveRoute(event);
    EXPECT_EQ(event.x, c.x);
    EXPECT_EQ(event.y, 10);
  }
}

// A height from a variable raises the figure on screen by that much, in the
// game's 32-bit arithmetic, whatever the number.
TEST_F(MoveRouteTest, AnyHeightFromAVariableRaisesTheFigureOnScreen) {
  Game_Event& event = Event();
  const int ground = event.ScreenY(false);
  for (const std::int32_t height : {-2147483647 - 1, -2147483647, -1000000, 2147483647}) {
    SCOPED_TRACE(height);
    gRouteVariables[2000001] = height;
    event.route = Route({Command(58, {2000001})});
    event.routePosition = 0;
    RunEventMoveRoute(event);
    EXPECT_EQ(event.ScreenY(false), WrapToInt32(std::int64_t{ground} - height));
  }
}

TEST_F(MoveRouteTest, ABlockedStepWaitsUnlessTheSkipBitIsSet) {
  // 0x0F is a full wall chip under the event's next cell.
  SetChip(0, 5, 6, 1, 0x0F);  // a wall below the event
  for (const std::uint8_t flags : {std::uint8_t{0}, kRouteSkipsBlockedMoves}) {
    Game_Event& event = Event();
    // through is cleared so the wall takes effect.
    event.through = 0;
    event.route = Route({Command(0), Command(11)}, flags);
    event.routePosition = 0;
    RunEventMoveRoute(event);
    EXPECT_EQ(event.y, 10);
    // The blocked step ends the frame in both cases, since the facing after it does not run. The
    // skip bit only decides whether the position moves past the step.
    EXPECT_EQ(event.routePosition, flags == 0 ? 0 : 1) << static_cast<int>(flags);
  }
}

TEST_F(MoveRouteTest, ARepeatingRouteRestartsAndAPageRouteEndsAtRest) {
  Game_Event& event = Event();
  event.route = Route({Command(9)}, kRouteRepeats);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routePosition, 1);
  RunEventMoveRoute(event);
  // Reaching the end of a repeating route sets the position back to 0 without running a command
  // that frame; the next call runs it again.
  EXPECT_EQ(event.routePosition, 0);
  RunEventMoveRoute(event);
  EXPECT_EQ(event.routePosition, 1);

  event.route = Route({Command(9)});
  event.routePosition = 0;
  RunEventMoveRoute(event);
  event.moveCounter = 50;
  RunEventMoveRoute(event);
  // A route without the repeat flag stays at its end, and each later frame resets moveCounter to
  // 0.
  EXPECT_EQ(event.moveCounter, 0);
  EXPECT_EQ(event.routePosition, 1);
}

TEST_F(MoveRouteTest, TheEndOfAForcedRouteRestoresThePageRouteWhereItWas) {
  Game_Event& event = Event();
  const MoveRoute page = Route({Command(9), Command(10), Command(11)}, kRouteRepeats);
  event.route = page;
  event.routePosition = 2;
  event.SetForcedMoveRoute(Route({Command(8), Command(10)}));
  EXPECT_EQ(event.direction, 2) << "the first command runs at once";
  EXPECT_EQ(event.forcedRoute, 1);
  // A second forced route does not overwrite the kept page route.
  event.SetForcedMoveRoute(Route({Command(10)}));
  EXPECT_EQ(event.pageRoute, page);
  // The forced route is already at its end, so this run puts back the page route and its position
  // and empties pageRoute.
  RunMoveRoute(event);
  EXPECT_EQ(event.forcedRoute, 0);
  EXPECT_EQ(event.route, page);
  EXPECT_EQ(event.routePosition, 2);
  EXPECT_TRUE(event.pageRoute.commands.empty());
}

TEST_F(MoveRouteTest, APositionOutsideTheListCountsAsItsEnd) {
  Game_Event& event = Event();
  for (const std::int16_t position : {std::int16_t{-32768}, std::int16_t{-1}, std::int16_t{7}}) {
    event.route = Route({Command(9)});
    event.routePosition = position;
    event.moveCounter = 9;
    // A position below 0 or past the list's end is treated as the end: the route resets
    // moveCounter and runs no command.
    RunEventMoveRoute(event);
    EXPECT_EQ(event.moveCounter, 0) << position;
    EXPECT_EQ(event.direction, 2) << "no command read outside the list";
  }
}

TEST_F(MoveRouteTest, SelfIdsBindToTheCharacterRunningTheRoute) {
  std::vector<std::string> reports;
  static std::vector<std::string>* sink = nullptr;
  sink = &reports;
  // The handler lambda captures nothing, so it reaches the local list through the static pointer.
  SetErrorReportHandler([](std::string a, std::string, std::string, bool) { sink->push_back(a); });
  struct Case {
    std::int32_t characterId;
    std::int32_t id;
    std::int32_t bound;
    bool reported;
  };
  const Case cases[] = {
      {5, 1100003, 1000053, false},
      {5, 1199999, 1000059, false},
      {5, 9190002, 9100052, false},
      {5, 1600001, 0, true},
      {5, 1000003, 1000003, false},
      {-2, 1100003, 0, true},
      {-2, 9190002, 9180002, false},
      {-3, 9190004, 9180014, false},
      {-7, 9190000, 9180050, false},
      {-4, 1600050, 0, true},
      {5, 77, 77, false},
  };
  for (const Case& c : cases) {
    reports.clear();
    Game_Character character;
    character.characterId = c.characterId;
    MoveCommand command = Command(28, {c.id, c.id});
    BindMoveCommand(character, command);
    EXPECT_EQ(command.arguments[0], c.bound) << c.characterId << " " << c.id;
    EXPECT_EQ(command.arguments[1], c.bound);
    // Both arguments carry the same id, so an id that cannot be bound reports twice and is set to
    // 0. Ids that need no binding, such as 77 and 1000003, stay as they are.
    EXPECT_EQ(reports.size(), c.reported ? 2u : 0u);
  }
  // Clearing the handler stops later reports from writing to reports, which goes out of scope when
  // this test ends.
  SetErrorReportHandler(nullptr);
}

TEST_F(MoveRouteTest, ARestingPatternShowsAtOnceFromVersion306) {
  for (int version : {305, 306}) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version);
    Game_Event& event = Event();
    event.pattern = 1;
    event.route = Route({Command(50)});
    event.routePosition = 0;
    RunEventMoveRoute(event);
    EXPECT_EQ(event.restingPattern, 0);
    // Code 50 sets the resting pattern under both data versions, but only version 306 also shows
    // it at once.
    EXPECT_EQ(event.pattern, version == 305 ? 1 : 0) << version;
  }
}

TEST_F(MoveRouteTest, AnEventsRouteStepTestsTheTouchOfTheEvent) {
  gMapState.events.clear();
  Game_Event& event = Place(Record(5, 5, 5, {MarkedPage(10, kTriggerEventTouch)}));
  event.ClearStartRequest();
  // The player stands on the cell right below the event.
  PlacePlayer(10, 11);
  event.route = Route({Command(0)});
  event.through = 0;
  RunEventMoveRoute(event);
  EXPECT_EQ(event.y, 10) << "the player blocks the way";
  // The failed step against the player asks the event to start, because its page starts on touch.
  EXPECT_EQ(event.startRequested, 1);

  // A forced route on the same event, run as any character's, tests nothing.
  event.ClearStartRequest();
  event.SetForcedMoveRoute(Route({Command(0)}));
  // The forced route's first step runs at once and is blocked by the player in the same way, yet
  // it leaves no start request.
  EXPECT_EQ(event.startRequested, 0);
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

TEST_F(MoveRouteTest, CodesWithoutMeaningRunOnAndRandomFacingsFaceSomewhere) {
  Game_Event& event = Event();
  event.route = Route({Command(42), Command(43), Command(99), Command(255), Command(9)});
  RunEventMoveRoute(event);
  EXPECT_EQ(event.direction, 4);
  // Codes 42, 43, 99 and 255 change nothing and do not end the frame, so the facing at the end
  // runs in the same call.
  EXPECT_EQ(event.routePosition, 5);

  for (const std::uint8_t code : {std::uint8_t{24}, std::uint8_t{25}}) {
    event.direction = 8;
    event.route = Route({Command(code), Command(9)});
    event.routePosition = 0;
    RunEventMoveRoute(event);
    EXPECT_EQ(event.routePosition, 1) << "a facing ends the frame";
    EXPECT_TRUE(event.direction >= 1 && event.direction <= 9 && event.direction != 5);
    if (code == 24) {
      // From facing 8, code 24 turns to 7 or 9.
      EXPECT_TRUE(event.direction == 7 || event.direction == 9);
    }
  }
}

}  // namespace
}  // namespace zark::test
