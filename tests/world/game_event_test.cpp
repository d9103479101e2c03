#include <gtest/gtest.h>

#include "common/game_random.h"
#include "tests/world/event_pages_test.h"
#include "world/move_route_runner.h"

namespace zark::test {
namespace {

using GameEventTest = EventWorldTest;

// The highest-numbered holding page wins: with marks {10, 12}, page 2 is chosen even though page
// 1's mark is missing, and with no marks the result is -1.
TEST_F(GameEventTest, PagesAreTestedFromTheLastToTheFirst) {
  struct Case {
    std::set<int> holding;
    int page;
  };
  const Case cases[] = {{{10, 11, 12}, 2}, {{10, 11}, 1}, {{10, 12}, 2},
                        {{10}, 0},         {{11}, 1},     {{}, -1}};
  for (const Case& c : cases) {
    gMapState.events.clear();
    gHoldingMarks = c.holding;
    const Game_Event& event = Place(Record(
        4, 3, 3,
        {MarkedPage(10, kTriggerConfirmKey, "p0.png"),
         MarkedPage(11, kTriggerPlayerTouch, "p1.png"), MarkedPage(12, kTriggerAutoRun, "")}));
    SCOPED_TRACE(c.page);
    EXPECT_EQ(event.selectedPage, c.page);
    EXPECT_EQ(event.appliedPage, c.page);
    if (c.page >= 0) {
      EXPECT_EQ(event.triggerKind,
                event.mapEvent.pages[static_cast<std::size_t>(c.page)].condition.triggerKind);
      EXPECT_EQ(event.commands.size(), 2u);
    }
  }
  // No page: no look, through, no commands, and a start request is refused.
  Game_Event& none = gMapState.events.back();
  EXPECT_TRUE(none.graphicFile.empty());
  EXPECT_EQ(none.tileGraphic, -1);
  EXPECT_EQ(none.through, 1);
  EXPECT_TRUE(none.commands.empty());
  none.RequestStart();
  EXPECT_EQ(none.startRequested, 0);
}

// A Refresh that picks the same page keeps the pending start request; a change of page drops it
// and builds the new page's interpreters.
TEST_F(GameEventTest, RefreshSwitchesPagesOnlyWhenTheHoldingPageChanges) {
  gHoldingMarks = {10};
  Game_Event& event = Place(
      Record(1, 2, 2, {MarkedPage(10, kTriggerConfirmKey), MarkedPage(11, kTriggerParallel)}));
  event.RequestStart();
  ASSERT_EQ(event.startRequested, 1);
  event.Refresh(0);
  EXPECT_EQ(event.startRequested, 1) << "the same page keeps its request";

  gHoldingMarks = {10, 11};
  event.Refresh(0);
  EXPECT_EQ(event.selectedPage, 1);
  EXPECT_EQ(event.startRequested, 0);
  EXPECT_EQ(event.triggerKind, kTriggerParallel);
  ASSERT_EQ(event.pageInterpreters.size(), 1u);
  EXPECT_EQ(event.pageInterpreters[0].parallelFlag, 1);

  // Keeping the page copy re-applies only the look.
  gHoldingMarks = {10};
  event.Refresh(1);
  EXPECT_EQ(event.selectedPage, 1);
  EXPECT_EQ(event.appliedPage, 0);
  EXPECT_EQ(event.triggerKind, kTriggerParallel);
}

// The route option bits move the event off the doubled record position, so record (3, 4) becomes
// (6, 7), (5, 8) or (5, 7); with no holding page the result matches the 0x40 case.
TEST_F(GameEventTest, AHalfTileOffsetComesFromTheHoldingPage) {
  struct Case {
    std::uint8_t options;
    std::set<int> holding;
    int x, y;
  };
  const Case cases[] = {
      {0x40, {10}, 6, 7}, {0x80, {10}, 5, 8}, {0xC0, {10}, 5, 7}, {0x40, {}, 6, 7}};
  for (const Case& c : cases) {
    gMapState.events.clear();
    gHoldingMarks = c.holding;
    EventPage page = MarkedPage(10, kTriggerConfirmKey);
    page.route.options = c.options;
    const Game_Event& event = Place(Record(1, 3, 4, {page}));
    EXPECT_EQ(event.x, c.x);
    EXPECT_EQ(event.y, c.y);
    EXPECT_EQ(event.pixelX, c.x * 64);
    EXPECT_EQ(event.pixelY, c.y * 64);
  }
}

// Before the refresh the event faces left with pattern 0. Under version 316 both values survive
// the page change; under 317 the new page's facing (down, 2) and pattern 1 are put back.
TEST_F(GameEventTest, ThePageDirectionIsComparedByDataVersion) {
  // A talk turned the event left; the page changes to one facing down too.
  for (int version : {316, 317}) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version);
    gMapState.events.clear();
    gHoldingMarks = {10};
    EventPage second = MarkedPage(11, kTriggerConfirmKey);
    Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerConfirmKey), second}));
    ASSERT_EQ(event.direction, 2);
    event.direction = 4;
    event.pattern = 0;
    gHoldingMarks = {10, 11};
    event.Refresh(0);
    SCOPED_TRACE(version);
    EXPECT_EQ(event.direction, version == 316 ? 4 : 2);
    EXPECT_EQ(event.pattern, version == 316 ? 0 : 1);
  }
}

// The forced route stays active and unchanged, while the new page's own route is loaded into
// pageRoute from its start, ready for when the forced route ends.
TEST_F(GameEventTest, APageChangeDuringAForcedRouteKeepsTheForcedRoute) {
  gHoldingMarks = {10};
  Game_Event& event = Place(
      Record(1, 2, 2, {MarkedPage(10, kTriggerConfirmKey), MarkedPage(11, kTriggerConfirmKey)}));
  MoveRoute forced;
  forced.commands = {MoveCommand{47, {30}, ""}, MoveCommand{0, {}, ""}};
  event.SetForcedMoveRoute(forced);
  ASSERT_EQ(event.forcedRoute, 1);
  gHoldingMarks = {10, 11};
  EventPage& next = gMapState.events.back().mapEvent.pages[1];
  next.route.commands = {MoveCommand{2, {}, ""}};
  event.Refresh(0);
  EXPECT_EQ(event.forcedRoute, 1);
  EXPECT_EQ(event.route, forced);
  EXPECT_EQ(event.pageRoute.commands, next.route.commands);
  EXPECT_EQ(event.pageRoutePosition, 0);
}

// A zero-length fade sets opacity to 0 at once, but erasing, which clears the page and its
// commands, waits for the next UpdateMapEvent.
TEST_F(GameEventTest, AnEraseFadeOfZeroHidesAtOnceAndErasesNextFrame) {
  gHoldingMarks = {10};
  Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerConfirmKey)}));
  event.StartEraseFade(0);
  EXPECT_EQ(event.opacity, 0);
  event.RequestStart();
  EXPECT_EQ(event.startRequested, 0) << "no start while fading";
  EXPECT_EQ(event.erased, 0);
  UpdateMapEvent(event);
  EXPECT_EQ(event.erased, 1);
  EXPECT_EQ(event.selectedPage, -1);
  EXPECT_TRUE(event.commands.empty());

  // A longer fade lowers the opacity frame by frame, never below 0.
  gMapState.events.clear();
  Game_Event& slow = Place(Record(2, 2, 2, {MarkedPage(10, kTriggerConfirmKey)}));
  slow.StartEraseFade(4);
  EXPECT_EQ(slow.opacity, 255);
  // One frame of a 4-frame fade leaves 255 * 3 / 4 = 191.
  UpdateMapEvent(slow);
  EXPECT_EQ(slow.opacity, 255 * 3 / 4);
  // Seven updates in all run past the fade's four frames, so the event is erased by then.
  for (int i = 0; i < 6; ++i) UpdateMapEvent(slow);
  EXPECT_EQ(slow.erased, 1);
  EXPECT_GE(slow.opacity, 0);

  // An event's fade length may be any number: a very long one starts whole.
  Game_Event& endless = Place(Record(3, 2, 2, {MarkedPage(10, kTriggerConfirmKey)}));
  // The opacity after a frame is 254, not a wrapped or negative value, so the scaling of 255 by
  // the remaining frames must not overflow with a length near the int limit.
  endless.StartEraseFade(2000000000);
  EXPECT_EQ(endless.opacity, 255);
  UpdateMapEvent(endless);
  EXPECT_EQ(endless.opacity, 254);
}

TEST_F(GameEventTest, AParallelPageRunsEveryFrameButNotDuringAFade) {
  gHoldingMarks = {10};
  Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerParallel)}));
  UpdateMapEvent(event);
  UpdateMapEvent(event);
  EXPECT_EQ(gPageRuns, 2);
  event.StartEraseFade(10);
  UpdateMapEvent(event);
  EXPECT_EQ(gPageRuns, 2);
}

TEST_F(GameEventTest, AnAutoRunPageRequestsItsStartEveryFrame) {
  gHoldingMarks = {10};
  Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerAutoRun)}));
  EXPECT_EQ(event.startRequested, 1) << "requested as the page becomes active";
  for (int frame = 0; frame < 3; ++frame) {
    // The request is cleared before each frame, so a 1 afterwards can only come from that frame's
    // update.
    event.ClearStartRequest();
    UpdateMapEvent(event);
    EXPECT_EQ(event.startRequested, 1);
  }
}

// The target (5, 4) passed to CheckTouchPlayer is where the event steps to, not its record
// position. The touch reaches one half tile beyond the target across but not one row down, and
// needs a graphic.
TEST_F(GameEventTest, EventTouchStartsWhenTheEventWalksIntoThePlayer) {
  struct Case {
    const char* name;
    std::string sheet;
    int playerX, playerY;
    bool interpreterRuns;
    bool starts;
  };
  // The event stands at (4, 4) and steps right onto (5, 4).
  const Case cases[] = {
      {"player on the target", "a.png", 5, 4, false, true},
      {"player one half tile beyond", "a.png", 6, 4, false, true},
      {"player two half tiles beyond", "a.png", 7, 4, false, false},
      {"player a row below", "a.png", 5, 5, false, false},
      {"a graphic-less event walks over", "", 5, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMapState.events.clear();
    gHoldingMarks = {10};
    Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerEventTouch, c.sheet)}));
    event.ClearStartRequest();
    PlacePlayer(c.playerX, c.playerY);
    gMainRunning = c.interpreterRuns;
    event.CheckTouchPlayer(5, 4);
    EXPECT_EQ(event.startRequested != 0, c.starts);
  }
  // Nothing starts while the main interpreter runs.
  gMainRunning = true;
  // This is the graphic-less event of the last case, with the player still on the target; giving
  // it a graphic leaves the running main interpreter as the only thing that stops the start.
  Game_Event& event = gMapState.events.back();
  event.SetGraphic("a.png");
  event.CheckTouchPlayer(5, 4);
  EXPECT_EQ(event.startRequested, 0);
}

TEST_F(GameEventTest, ContactRangesWidenTheTouchAndComeFromThePageBytes) {
  gHoldingMarks = {10};
  EventPage page = MarkedPage(10, kTriggerEventTouch);
  // Byte 1 gives contact range 0 and byte 2 gives range 1, so the player at (8, 5) is three half
  // tiles across and one down from the target (5, 4) and still triggers the start.
  page.pageBytes = SmallVector<std::uint8_t, 8>(3, 0);
  page.pageBytes[1] = 2;
  page.pageBytes[2] = 1;
  Game_Event& event = Place(Record(1, 2, 2, {page}));
  EXPECT_EQ(event.GetContactRange(0), 2);
  EXPECT_EQ(event.GetContactRange(1), 1);
  event.ClearStartRequest();
  PlacePlayer(8, 5);
  event.CheckTouchPlayer(5, 4);
  EXPECT_EQ(event.startRequested, 1);

  EventPage shortBytes = MarkedPage(10, kTriggerEventTouch);
  // With only two page bytes, range 0 reads 0 even though byte 1 is 7.
  shortBytes.pageBytes = SmallVector<std::uint8_t, 8>(2, 7);
  gMapState.events.clear();
  const Game_Event& other = Place(Record(2, 2, 2, {shortBytes}));
  EXPECT_EQ(other.GetContactRange(0), 0);
}

// The seed is set twice: once to learn the first draw, then again so MoveRandom makes that same
// draw. The record at (5, 5) stands at (10, 10) facing right, so a forward step reaches (11, 10).
TEST_F(GameEventTest, RandomMovesFollowTheSeededDraws) {
  // The first draw of a seed picks: 0-3 a random step, 4 a step forward,
  // 5 a rest; the step's own draw comes second.
  int seen[6] = {};
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    gMapState.events.clear();
    gHoldingMarks = {10};
    Game_Event& event = Place(Record(1, 5, 5, {MarkedPage(10, kTriggerConfirmKey)}));
    event.direction = 6;
    event.moveCounter = 99;
    (void)GameRandom(kGameRandomSet, seed);
    const std::uint32_t pick = GameRandom(kGameRandomAdvance) % 6;
    ++seen[pick];
    (void)GameRandom(kGameRandomSet, seed);
    event.MoveRandom();
    SCOPED_TRACE(seed);
    if (pick == 5) {
      EXPECT_EQ(event.moveCounter, 0);
      EXPECT_EQ(event.x, 10);
      EXPECT_EQ(event.y, 10);
    } else if (pick == 4) {
      EXPECT_EQ(event.x, 11);
      EXPECT_EQ(event.y, 10);
    } else {
      const int dx = std::abs(event.x - 10);
      const int dy = std::abs(event.y - 10);
      EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << "one step in one of eight directions";
    }
  }
  // Seeds 1 to 60 must between them yield each of the six picks, so every branch above is checked.
  for (int pick = 0; pick < 6; ++pick) EXPECT_GT(seen[pick], 0) << pick;
}

TEST_F(GameEventTest, MovingTowardThePlayerStepsCloserWhenNear) {
  int closer = 0;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    gMapState.events.clear();
    gHoldingMarks = {10};
    Game_Event& event = Place(Record(1, 5, 5, {MarkedPage(10, kTriggerConfirmKey)}));
    PlacePlayer(16, 10);
    (void)GameRandom(kGameRandomSet, seed);
    const std::uint32_t pick = GameRandom(kGameRandomAdvance) % 6;
    (void)GameRandom(kGameRandomSet, seed);
    // For picks 0 to 3 the near event steps right, toward the player, to x 11.
    event.MoveTowardPlayer();
    if (pick <= 3) {
      EXPECT_EQ(event.x, 11) << seed;
      ++closer;
    }
  }
  EXPECT_GT(closer, 0);

  // Far away (20 half tiles or more) every move is a random step.
  gMapState.events.clear();
  Game_Event& far = Place(Record(1, 10, 10, {MarkedPage(10, kTriggerConfirmKey)}));
  PlacePlayer(0, 20);
  (void)GameRandom(kGameRandomSet, 7);
  (void)GameRandom(kGameRandomAdvance);
  // This is the generator state after exactly one draw from seed 7, to compare with the state the
  // far move leaves.
  const std::uint32_t afterOneDraw = GameRandom(kGameRandomRead);
  (void)GameRandom(kGameRandomSet, 7);
  far.MoveTowardPlayer();
  EXPECT_EQ(GameRandom(kGameRandomRead), afterOneDraw) << "only the random step's own draw";
  EXPECT_TRUE(far.x != 20 || far.y != 20) << "it stepped";
}

TEST_F(GameEventTest, ACopiedEventKeepsItsPageAndInterpreter) {
  gHoldingMarks = {10};
  Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerParallel)}));
  event.pageInterpreters[0].pc = 1;
  const Game_Event copy = event;
  gMapState.events.clear();
  EXPECT_EQ(copy.selectedPage, 0);
  EXPECT_EQ(copy.commands.size(), 2u);
  ASSERT_EQ(copy.pageInterpreters.size(), 1u);
  EXPECT_EQ(copy.pageInterpreters[0].pc, 1);
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

// A moveCounter of 2'000'000'000 must stay below the wait worked out from frequency 32767, so the
// wait has to be computed without overflowing int. Once the frequency is 1, the route's command
// runs and the event turns from 2 to 4.
TEST_F(GameEventTest, AHighFrequencyNeverWrapsIntoMovingAtOnce) {
  gHoldingMarks = {10};
  EventPage page = MarkedPage(10, kTriggerConfirmKey);
  page.route.moveKind = kMoveKindCustom;
  page.route.commands = {MoveCommand{9, {}, ""}};
  Game_Event& event = Place(Record(1, 2, 2, {page}));
  event.moveFrequency = 32767;  // a route may set any 16-bit value
  event.moveCounter = 2'000'000'000;
  UpdateMapEvent(event);
  EXPECT_EQ(event.direction, 2) << "the route waits ~2 x 10^10 frames";
  event.moveFrequency = 1;
  UpdateMapEvent(event);
  EXPECT_EQ(event.direction, 4);
}

// A negative length is handled like zero: opacity 0 and eraseTotal 0 at once, then erased on the
// next update.
TEST_F(GameEventTest, ANegativeEraseLengthErasesAtOnce) {
  gHoldingMarks = {10};
  Game_Event& event = Place(Record(1, 2, 2, {MarkedPage(10, kTriggerConfirmKey)}));
  event.StartEraseFade(-5);
  EXPECT_EQ(event.opacity, 0);
  EXPECT_EQ(event.eraseTotal, 0);
  UpdateMapEvent(event);
  EXPECT_EQ(event.erased, 1);
}

}  // namespace
}  // namespace zark::test
