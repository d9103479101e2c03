/*
 * Tests how the player's update and the idle interpreter start map events: how far an overlap
 * reaches for each trigger kind, what the decide key reaches in front, across a counter and over a
 * loop seam, how walking, standing and sliding start touch events, how input is shaped or held,
 * how the camera follows, and how parallel pages, bound move routes and forced routes run. The
 * fixture rebuilds a 20 by 20 map with the player at half tile (10, 10); events and the player are
 * placed in half tiles, at 64 pixel units each, while SetChip takes whole tiles. Tests call
 * UpdatePlayerTriggers with (1, 0) on frames where they press a direction or the decide key and
 * with (0, 1) on the frames after.
 */
#include <gtest/gtest.h>

#include "interpreter/map_event_triggers.h"
#include "interpreter/map_world_access.h"
#include "interpreter/move_route_binding.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "world/world_options.h"

namespace zark::test {
namespace {

// The attribute of chip n sits at kChip + n, so the attribute and tag tables cover chips 0 to 31.
constexpr int kChip = 32;

// A page started by `trigger` with a sheet unless `sheet` is empty; its
// conditions always hold.
EventPage TriggerPage(std::uint8_t trigger, const std::string& sheet = "a.png") {
  EventPage page;
  page.condition.triggerKind = trigger;
  page.graphic.graphicFile = sheet;
  page.route.options = 0x03;
  page.commands = {MakeCommand(180, {1}), MakeCommand(0)};
  return page;
}

class MapEventTriggersTest : public InterpreterTest {
 protected:
  // The player at half tiles (10, 10) is on tile (5, 5); the tile size and the 640 by 480 screen
  // are what the camera tests measure scroll positions against.
  void SetUp() override {
    InterpreterTest::SetUp();
    gWorldAccess = MapWorldAccess();
    InstallMapEventServices();
    gTileSize = 32;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    MakeMap(20, 20);
    PlacePlayer(10, 10);
  }

  static void MakeMap(int width, int height) {
    gMapState.mapId = 1;
    gMapState.mapData.header.width = width;
    gMapState.mapData.header.height = height;
    ResizeMapLayers(gMapState.mapData);
    for (std::int32_t& cell : gMapState.mapData.layers[0].Cells()) cell = 0;
    gMapState.chipAttributes.assign(kChip + 32, 0);
    gMapState.chipTags.assign(kChip + 32, 0);
    gMapState.events.clear();
    gMapState.mapData.events.clear();
  }

  // Takes tile coordinates, not half tiles: SetChip(5, 4, ...) covers half tiles (10, 8) to (11,
  // 9), the tile above a player at (10, 10).
  static void SetChip(int tx, int ty, int chip, std::int32_t attributes) {
    gMapState.mapData.layers[0][static_cast<std::size_t>(tx)][static_cast<std::size_t>(ty)] = chip;
    gMapState.chipAttributes[static_cast<std::size_t>(kChip + chip)] = attributes;
  }

  // Pixel positions run 64 units to a half tile, so a tile of 32 is 128 units and a 30-tile looped
  // map is 3840 units long.
  static void PlacePlayer(int x, int y) {
    gPlayer.x = x;
    gPlayer.y = y;
    gPlayer.pixelX = x * 64;
    gPlayer.pixelY = y * 64;
  }

  // An event at (x, y) in half tiles.
  static Game_Event& Add(int id, int x, int y, const EventPage& page) {
    MapEvent record;
    record.id = id;
    record.pages = {page};
    gMapState.events.emplace_back(1, record);
    Game_Event& event = gMapState.events.back();
    event.x = x;
    event.y = y;
    event.pixelX = x * 64;
    event.pixelY = y * 64;
    // The request is cleared after placing and the rows rebuilt, so lookups find the event at its
    // position and only a trigger under test can raise its request.
    event.ClearStartRequest();
    gMapState.RebuildEventRows();
    return event;
  }

  static bool Requested(std::size_t i) { return gMapState.events[i].startRequested != 0; }

  // Frames of the player's update until it stands still again.
  static void WalkOn() {
    for (int frame = 0; frame < 60; ++frame) {
      UpdatePlayerTriggers(0, 1);
      if (!gPlayer.UpdateMovingFlag()) return;
    }
  }

  // The decide flag is up for exactly one update, so no later update in a test presses it again.
  static void PressDecide() {
    gInput.decidePressed = 1;
    UpdatePlayerTriggers(1, 0);
    gInput.decidePressed = 0;
  }
};

TEST_F(MapEventTriggersTest, OverlapReachesEachKindAsFarAsItShould) {
  struct Case {
    std::uint8_t kind;
    int dx, dy;
    std::uint8_t eventTall;
    bool starts;
  };
  // Kinds 0 to 4 all start on the player's own half tile; kind 4 reaches one half tile left or
  // right but not two, and not one above; kind 3 reaches nothing beside it, and one below only
  // when the event is tall.
  const Case cases[] = {
      {0, 0, 0, 0, true},  {1, 0, 0, 0, true},  {2, 0, 0, 0, true}, {3, 0, 0, 0, true},
      {4, 0, 0, 0, true},  {3, 1, 0, 0, false}, {4, 1, 0, 0, true}, {4, -1, 0, 0, true},
      {4, 2, 0, 0, false}, {3, 0, 1, 0, false}, {3, 0, 1, 1, true}, {4, 0, -1, 0, false},
  };
  for (const Case& c : cases) {
    MakeMap(20, 20);
    Game_Event& event = Add(1, 10 + c.dx, 10 + c.dy, TriggerPage(c.kind, ""));
    event.tallCollision = c.eventTall;
    // One flag per kind, 0 to 4; with no kind enabled nothing starts, even where the case would.
    TriggerKindMask all = {1, 1, 1, 1, 1};
    TriggerKindMask none{};
    EXPECT_FALSE(TriggerEventsByOverlap(none));
    EXPECT_EQ(TriggerEventsByOverlap(all), c.starts)
        << int{c.kind} << " at " << c.dx << "," << c.dy << " tall " << int{c.eventTall};
    EXPECT_EQ(Requested(0), c.starts);
  }
}

TEST_F(MapEventTriggersTest, ContactRangesAndTheTallPlayerWidenTheOverlap) {
  EventPage page = TriggerPage(kTriggerPlayerTouch, "");
  // These two page bytes widen the reach, so the event at (12, 9), two half tiles right and one
  // up, is touched.
  page.pageBytes[1] = 2;
  page.pageBytes[2] = 1;
  Add(1, 12, 9, page);
  EXPECT_TRUE(TriggerEventsByOverlap({0, 0, 0, 1, 0}));

  MakeMap(20, 20);
  Add(1, 10, 9, TriggerPage(kTriggerPlayerTouch, ""));
  EXPECT_FALSE(TriggerEventsByOverlap({0, 0, 0, 1, 0}));
  gPlayer.tallCollision = 1;
  EXPECT_TRUE(TriggerEventsByOverlap({0, 0, 0, 1, 0}));
}

TEST_F(MapEventTriggersTest, TheDecideKeyStartsTheEventInFront) {
  struct Case {
    int direction;
    int x, y;
  };
  // Each direction's front: 2 down, 8 up, 4 left, 6 right and 3 down-right, one half tile away;
  // facing right, the event two half tiles away at (12, 10) also starts. The event at (3, 3) never
  // does.
  const Case cases[] = {{2, 10, 11}, {8, 10, 9}, {4, 9, 10}, {6, 11, 10}, {6, 12, 10}, {3, 11, 11}};
  for (const Case& c : cases) {
    MakeMap(20, 20);
    PlacePlayer(10, 10);
    gPlayer.direction = static_cast<std::int16_t>(c.direction);
    Add(1, c.x, c.y, TriggerPage(kTriggerConfirmKey));
    Add(2, 3, 3, TriggerPage(kTriggerConfirmKey));
    PressDecide();
    EXPECT_TRUE(Requested(0)) << c.direction;
    EXPECT_FALSE(Requested(1));
  }
  // Not while an event runs, nor when the decide key is not permitted.
  MakeMap(20, 20);
  gPlayer.direction = 2;
  Add(1, 10, 11, TriggerPage(kTriggerConfirmKey));
  // The decide key is disabled through its input slot; it is then enabled again and the running
  // main interpreter blocks the start instead.
  gInput.inputEnabled[kEnablePlayerDecide] = 0;
  PressDecide();
  EXPECT_FALSE(Requested(0));
  gInput.inputEnabled[kEnablePlayerDecide] = 1;
  StartInterpreter(gMainInterpreter, CommandListRef::Own(), -1, -1);
  gMainInterpreter.ownCommands = {MakeCommand(180, {5}), MakeCommand(0)};
  PressDecide();
  EXPECT_FALSE(Requested(0));
}

TEST_F(MapEventTriggersTest, OnlyTheFirstEventInFrontButEveryOneUnderThePlayer) {
  gPlayer.direction = 2;
  // Two events on the same half tile in front: only the first in the list starts.
  Add(1, 10, 11, TriggerPage(kTriggerConfirmKey));
  Add(2, 10, 11, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_TRUE(Requested(0));
  EXPECT_FALSE(Requested(1));

  MakeMap(20, 20);
  Add(1, 10, 10, TriggerPage(kTriggerConfirmKey, ""));
  Add(2, 10, 11, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_TRUE(Requested(0));
  EXPECT_TRUE(Requested(1));
}

TEST_F(MapEventTriggersTest, TheDecideKeyReachesAcrossACounter) {
  // Facing up from (10, 10): the target is (10, 9), a counter on the tile
  // above, the event across it a whole tile further at (10, 7).
  gPlayer.direction = 8;
  // Attribute 0x80 on the tile above makes it the counter, so the press passes the target (10, 9)
  // and reaches (10, 7).
  SetChip(5, 4, 1, 0x80);
  Add(1, 10, 7, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_TRUE(Requested(0));

  // An event directly in front comes first.
  MakeMap(20, 20);
  SetChip(5, 4, 1, 0x80);
  Add(1, 10, 7, TriggerPage(kTriggerConfirmKey));
  Add(2, 10, 9, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_FALSE(Requested(0));
  EXPECT_TRUE(Requested(1));

  // Without the counter nothing a tile beyond starts.
  MakeMap(20, 20);
  Add(1, 10, 7, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_FALSE(Requested(0));
}

TEST_F(MapEventTriggersTest, TheDecideKeyAtTheLoopSeamReachesTheFirstColumn) {
  MakeMap(10, 10);
  // A 10-tile map is half tiles 0 to 19; with loopX set, the front of the player at 19 facing
  // right wraps to column 0, and the event at 2 is not reached.
  gMapState.loopX = 1;
  PlacePlayer(19, 10);
  gPlayer.direction = 6;
  Add(1, 2, 10, TriggerPage(kTriggerConfirmKey));
  Add(2, 0, 10, TriggerPage(kTriggerConfirmKey));
  PressDecide();
  EXPECT_FALSE(Requested(0)) << "a tile beyond the one in front";
  EXPECT_TRUE(Requested(1));
}

TEST_F(MapEventTriggersTest, WalkingIntoASolidTouchEventStartsItThoughTheStepFails) {
  Add(1, 11, 10, TriggerPage(kTriggerPlayerTouch));
  // With through 0 the event blocks the step: the player stays at 10, yet the touch still raises
  // its request.
  gMapState.events[0].through = 0;
  gInput.dir8 = 6;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.x, 10);
  EXPECT_TRUE(Requested(0));
}

TEST_F(MapEventTriggersTest, AWalkOverTouchEventStartsOnceTheStepEnds) {
  Add(1, 11, 10, TriggerPage(kTriggerPlayerTouch, ""));
  gInput.dir8 = 6;
  UpdatePlayerTriggers(1, 0);
  gInput.dir8 = 0;
  // The player's x is the step's target as soon as input is read; the request waits until WalkOn
  // ends the move.
  EXPECT_EQ(gPlayer.x, 11);
  EXPECT_FALSE(Requested(0));
  WalkOn();
  EXPECT_TRUE(Requested(0));
}

TEST_F(MapEventTriggersTest, EventTouchStartsWhileStandingStillPlayerTouchDoesNot) {
  Add(1, 11, 10, TriggerPage(kTriggerEventTouch, ""));
  Add(2, 9, 10, TriggerPage(kTriggerPlayerTouch, ""));
  for (int frame = 0; frame < 3; ++frame) {
    gMapState.events[0].ClearStartRequest();
    UpdatePlayerTriggers(0, 1);
    EXPECT_TRUE(Requested(0));
    EXPECT_FALSE(Requested(1));
  }
}

TEST_F(MapEventTriggersTest, ForbiddenDirectionsShapeDiagonalInput) {
  struct Case {
    int dir8;
    int forbidden;
    int x, y;
  };
  // Slots kEnablePlayerDecide + 3, + 4 and + 5 forbid up, down and left; a diagonal with one part
  // forbidden walks the other part, a free diagonal steps both ways, and a forbidden straight
  // direction stays put.
  const Case cases[] = {
      {1, kEnablePlayerDecide + 4, 9, 10},   // down forbidden: down-left walks left
      {1, kEnablePlayerDecide + 5, 10, 11},  // left forbidden: down
      {9, kEnablePlayerDecide + 3, 11, 10},  // up forbidden: up-right walks right
      {3, -1, 11, 11},
      {2, kEnablePlayerDecide + 4, 10, 10},
  };
  for (const Case& c : cases) {
    MakeMap(20, 20);
    PlacePlayer(10, 10);
    gInput = InputState{};
    if (c.forbidden >= 0) gInput.inputEnabled[static_cast<std::size_t>(c.forbidden)] = 0;
    gInput.dir8 = c.dir8;
    UpdatePlayerTriggers(1, 0);
    EXPECT_EQ(gPlayer.x, c.x) << c.dir8 << " " << c.forbidden;
    EXPECT_EQ(gPlayer.y, c.y) << c.dir8 << " " << c.forbidden;
  }
  // Four-way movement reads the four-way direction.
  MakeMap(20, 20);
  PlacePlayer(10, 10);
  gInput = InputState{};
  // With four-way movement dir4 is read: dir8 3 would step diagonally, but dir4 2 steps down only.
  gBasicInfo.options[kOptionRandomWalkDirections] = 4;
  gInput.dir8 = 3;
  gInput.dir4 = 2;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.x, 10);
  EXPECT_EQ(gPlayer.y, 11);
  gBasicInfo.options[kOptionRandomWalkDirections] = 8;
}

TEST_F(MapEventTriggersTest, InputWaitsForOpenWindowsAndRunningEvents) {
  gInput.dir8 = 6;
  // An open window holds input, then a forced route does; with both gone the same input steps
  // right.
  gAppState.windowShown = 1;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.x, 10);
  gAppState.windowShown = 0;
  gPlayer.forcedRoute = 1;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.x, 10);
  gPlayer.forcedRoute = 0;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.x, 11);
}

TEST_F(MapEventTriggersTest, SlidingIntoATouchEventStartsIt) {
  struct Case {
    int slideX, slideY;
    int ex, ey;
  };
  const Case cases[] = {{4, 0, 11, 10}, {-4, 0, 9, 10}, {0, 4, 10, 11},
                        {0, -4, 10, 9}, {4, 4, 11, 11}, {-4, -4, 9, 9}};
  for (const Case& c : cases) {
    MakeMap(20, 20);
    PlacePlayer(10, 10);
    // A second event lies three half tiles along the slide (for (11, 10), at (13, 10)) so only the
    // adjacent half tile may start; the update also spends the slide totals.
    Add(1, c.ex + 2 * (c.ex - 10), c.ey + 2 * (c.ey - 10), TriggerPage(kTriggerPlayerTouch));
    Add(2, c.ex, c.ey, TriggerPage(kTriggerPlayerTouch));
    gPlayer.slideTotalX = c.slideX;
    gPlayer.slideTotalY = c.slideY;
    UpdatePlayerTriggers(0, 1);
    EXPECT_FALSE(Requested(0)) << c.slideX << "," << c.slideY;
    EXPECT_TRUE(Requested(1)) << c.slideX << "," << c.slideY;
    EXPECT_EQ(gPlayer.slideTotalX, 0);
  }
}

TEST_F(MapEventTriggersTest, CrossingTheLoopSeamKeepsTheView) {
  MakeMap(30, 20);
  gMapState.loopX = 1;
  PlacePlayer(59, 10);
  // A 30-tile map is 60 half tiles or 3840 units: the step from 59 wraps to 0, and the scroll
  // moves by 64 - 3840, so the player's screen offset 59 * 64 - before, that is 3776 - before, is
  // kept.
  CenterCameraOn(59, 10);
  const int before = gMapState.scrollX;
  gInput.dir8 = 6;
  UpdatePlayerTriggers(1, 0);
  gInput.dir8 = 0;
  WalkOn();
  EXPECT_EQ(gPlayer.x, 0);
  EXPECT_EQ(gPlayer.pixelX, 0);
  const int mapLength = 30 * 32 * 4;
  EXPECT_EQ(gMapState.scrollX, before + 64 - mapLength) << "the view moved by one half tile";
  EXPECT_EQ(gPlayer.pixelX - gMapState.scrollX, 59 * 64 - before) << "the player stays in place";
}

TEST_F(MapEventTriggersTest, TheCameraFollowsTheWalkingPlayer) {
  MakeMap(60, 40);
  PlacePlayer(40, 30);
  CenterCameraOn(40, 30);
  const int x0 = gMapState.scrollX;
  const int y0 = gMapState.scrollY;
  gInput.dir8 = 3;
  UpdatePlayerTriggers(1, 0);
  gInput.dir8 = 0;
  WalkOn();
  // A down-right step moves the view by a half tile, 64 units, on each axis; once ScrollLocked is
  // set, a step down leaves scrollY where it was.
  EXPECT_EQ(gMapState.scrollX, x0 + 64);
  EXPECT_EQ(gMapState.scrollY, y0 + 64);
  gGameSystem.ScrollLocked = 1;
  gInput.dir8 = 2;
  UpdatePlayerTriggers(1, 0);
  WalkOn();
  EXPECT_EQ(gMapState.scrollY, y0 + 64);
}

TEST_F(MapEventTriggersTest, TheIdleInterpreterRunsRequestedEventsInOrder) {
  Add(1, 10, 11, TriggerPage(kTriggerConfirmKey));
  Add(2, 10, 12, TriggerPage(kTriggerAutoRun));
  gMapState.events[0].RequestStart();
  gMapState.events[1].RequestStart();
  // Event 1 comes first: its request is consumed and, standing below the player, it turns to face
  // up (8). After EndInterpreterRun the next pick takes event 2, whose auto-run request stays
  // raised.
  PickNextEvent(gMainInterpreter);
  EXPECT_EQ(gMainInterpreter.mapEventId, 1);
  EXPECT_FALSE(Requested(0));
  EXPECT_EQ(gMapState.events[0].direction, 8) << "turned toward the player";
  EndInterpreterRun(gMainInterpreter);
  PickNextEvent(gMainInterpreter);
  EXPECT_EQ(gMainInterpreter.mapEventId, 2);
  EXPECT_TRUE(Requested(1)) << "an auto-run event keeps asking";
}

TEST_F(MapEventTriggersTest, AParallelPageLoopsAndACopyRunsItsOwnList) {
  EventPage page = TriggerPage(kTriggerParallel);
  page.commands = {MakeCommand(180, {2}), MakeCommand(0)};
  Add(1, 4, 4, page);
  Game_Event& event = gMapState.events[0];
  ASSERT_EQ(event.pageInterpreters.size(), 1u);
  int runningFrames = 0;
  // The page's list ends within a few frames and is started again, so the interpreter runs in at
  // least 8 of 12.
  for (int frame = 0; frame < 12; ++frame) {
    UpdateMapEvent(gMapState.events[0]);
    if (IsInterpreterRunning(gMapState.events[0].pageInterpreters[0])) ++runningFrames;
  }
  EXPECT_GE(runningFrames, 8) << "started again after each end";

  // A restored copy of the event runs the copy's own commands.
  for (int frame = 0; frame < 5 && !IsInterpreterRunning(event.pageInterpreters[0]); ++frame) {
    UpdateMapEvent(event);
  }
  // Copied, cleared and assigned back: the running interpreter must resolve its commands to the
  // event now in gMapState.events, not the one copied from.
  const std::vector<Game_Event> saved = gMapState.events;
  gMapState.events.clear();
  gMapState.events = saved;
  ASSERT_TRUE(IsInterpreterRunning(gMapState.events[0].pageInterpreters[0]));
  EXPECT_EQ(ResolveCommands(gMapState.events[0].pageInterpreters[0]),
            &gMapState.events[0].commands);

  // Nothing runs during an erase fade.
  gMapState.events[0].StartEraseFade(30);
  const std::int32_t pc = gMapState.events[0].pageInterpreters[0].waitFrames;
  UpdateMapEvent(gMapState.events[0]);
  EXPECT_EQ(gMapState.events[0].pageInterpreters[0].waitFrames, pc);
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

TEST_F(MapEventTriggersTest, ABoundRouteResolvesEachArgumentOnceForItsCharacter) {
  // Variable 2000000 holds the id 2000001, which holds 42, so one read gives 2000001 and a second
  // would give 42.
  AssignVariable(gVariableStore, 2000000, 2000001);
  AssignVariable(gVariableStore, 2000001, 42);
  MoveRoute route;
  MoveCommand speed;
  speed.code = 29;
  speed.arguments.push_back(2000000);
  MoveCommand store;
  store.code = 28;
  store.arguments.push_back(2000000);
  store.arguments.push_back(2000000);
  route.commands = {speed, store};
  Add(3, 4, 4, TriggerPage(kTriggerConfirmKey));

  gMainInterpreter.mapEventId = 7;
  Game_Character* character = nullptr;
  // Code 29's argument is read once; code 28 keeps its first argument as the variable id and reads
  // only its second. mapEventId was set to 7 to show the binding leaves it as found.
  const MoveRoute bound = SetCharacterMoveRoute(gMainInterpreter, 3, route, character);
  EXPECT_EQ(character, &gMapState.events[0]);
  EXPECT_EQ(gMainInterpreter.mapEventId, 7) << "the interpreter's own event comes back";
  EXPECT_EQ(bound.commands[0].arguments[0], 2000001) << "read once, not twice";
  EXPECT_EQ(bound.commands[1].arguments[0], 2000000) << "the target stays a variable id";
  EXPECT_EQ(bound.commands[1].arguments[1], 2000001);

  // Id 99 names no event, so the character comes back null and the route unchanged; -2 binds the
  // player and -5 the follower at index 2.
  const MoveRoute unbound = SetCharacterMoveRoute(gMainInterpreter, 99, route, character);
  EXPECT_EQ(character, nullptr);
  EXPECT_EQ(unbound, route);
  (void)SetCharacterMoveRoute(gMainInterpreter, -2, route, character);
  EXPECT_EQ(character, &gPlayer);
  (void)SetCharacterMoveRoute(gMainInterpreter, -5, route, character);
  EXPECT_EQ(character, &gPlayer.followers[2]);
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

TEST_F(MapEventTriggersTest, ThePlayersForcedRouteRunsInItsUpdateAndHoldsTheInput) {
  MoveRoute route;
  MoveCommand left;
  left.code = 9;
  MoveCommand right;
  right.code = 2;
  route.commands = {left, right};
  // Setting the route runs its first command at once; while the route lasts, an input update
  // ignores dir8 and the (0, 1) update carries the route to x 11. Once WalkOn ends the route,
  // forcedRoute is 0 and the held input steps down.
  gPlayer.SetForcedMoveRoute(route);
  EXPECT_EQ(gPlayer.direction, 4) << "the first command runs at once";
  gInput.dir8 = 2;
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.y, 10) << "no input while a forced route runs";
  UpdatePlayerTriggers(0, 1);
  EXPECT_EQ(gPlayer.x, 11);
  WalkOn();
  EXPECT_EQ(gPlayer.forcedRoute, 0);
  UpdatePlayerTriggers(1, 0);
  EXPECT_EQ(gPlayer.y, 11);
}

}  // namespace
}  // namespace zark::test
