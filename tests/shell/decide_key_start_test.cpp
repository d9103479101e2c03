// The decide key pressed on the keyboard, through the window's events and
// the input poll, starts the map event in front of the player and the one
// across a counter.

#include <gtest/gtest.h>

#include "interpreter/event_interpreter.h"
#include "interpreter/map_event_triggers.h"
#include "interpreter/map_world_access.h"
#include "tests/shell/test_play_fixture.h"
#include "tests/support/event_writer.h"
#include "world/map_state.h"

namespace zark::test {
namespace {

constexpr int kKeyZ = 0x2C;
constexpr int kChip = 32;

class DecideKeyStartTest : public TestPlayTest {
 protected:
  void SetUp() override {
    TestPlayTest::SetUp();
    kept_ = gWorldAccess;
    gWorldAccess = MapWorldAccess();
    InstallMapEventServices();
    gMainInterpreter = EventInterpreter{};
    InitInterpreter(gMainInterpreter, true);
    gMapState = MapState{};
    gPlayer = Game_Player{};
    gMapState.mapId = 1;
    gMapState.mapData.header.width = 20;
    gMapState.mapData.header.height = 20;
    ResizeMapLayers(gMapState.mapData);
    for (std::int32_t& cell : gMapState.mapData.layers[0].Cells()) cell = 0;
    gMapState.chipAttributes.assign(kChip + 32, 0);
    gMapState.chipTags.assign(kChip + 32, 0);
    gPlayer.x = gPlayer.y = 10;
    gPlayer.pixelX = gPlayer.pixelY = 10 * 64;
    gPlayer.direction = 8;
  }
  void TearDown() override {
    gMainInterpreter = EventInterpreter{};
    gMapState = MapState{};
    gPlayer = Game_Player{};
    gWorldAccess = kept_;
    TestPlayTest::TearDown();
  }

  static Game_Event& Add(int id, int x, int y, std::int32_t trigger = kTriggerConfirmKey) {
    EventPage page;
    page.graphic.graphicFile = "a.png";
    page.condition.triggerKind = trigger;
    page.commands = {MakeCommand(180, {1}), MakeCommand(0)};
    MapEvent record;
    record.id = id;
    record.pages = {page};
    gMapState.events.emplace_back(1, record);
    Game_Event& event = gMapState.events.back();
    event.x = x;
    event.y = y;
    event.pixelX = x * 64;
    event.pixelY = y * 64;
    gMapState.RebuildEventRows();
    return event;
  }

  // Z held down for one frame of input and the player's input update.
  static void PressDecide() {
    ASSERT_TRUE(InjectKeyEvent(kKeyZ, true));
    Frame();
    UpdatePlayerTriggers(1, 0);
    ASSERT_TRUE(InjectKeyEvent(kKeyZ, false));
    Frame();
    UpdatePlayerTriggers(1, 0);
  }

 private:
  WorldAccess kept_{};
};

TEST_F(DecideKeyStartTest, TheKeyStartsTheEventInFrontAndTheInterpreterRunsIt) {
  Add(4, 10, 9);
  Add(5, 10, 7);
  PressDecide();
  EXPECT_EQ(gMapState.events[0].startRequested, 1);
  EXPECT_EQ(gMapState.events[1].startRequested, 0);
  RunInterpreterFrame(gMainInterpreter);
  EXPECT_TRUE(IsInterpreterRunning(gMainInterpreter));
  EXPECT_EQ(gMainInterpreter.mapEventId, 4);
  EXPECT_EQ(gMapState.events[0].direction, 2) << "turned to the player";
}

TEST_F(DecideKeyStartTest, TheKeyReachesAcrossACounter) {
  gMapState.mapData.layers[0][5][4] = 1;
  gMapState.chipAttributes[kChip + 1] = 0x80;
  Add(5, 10, 7);
  PressDecide();
  EXPECT_EQ(gMapState.events[0].startRequested, 1);
}

// On a looping map the event just across the seam is in front of the player,
// whether the player steps by half tiles or whole ones; without the loop it
// is not. Positions in half tiles on a map of 40 x 40.
TEST_F(DecideKeyStartTest, TheKeyReachesAcrossTheSeamOfALoopingMap) {
  const struct {
    const char* what;
    bool loops;
    int step, playerX, playerY, direction, eventX, eventY;
    int started;
  } cases[] = {
      {"half step right", true, 1, 38, 10, 6, 0, 10, 1},
      {"whole step right", true, 2, 38, 10, 6, 0, 10, 1},
      {"half step left", true, 1, 1, 10, 4, 39, 10, 1},
      {"whole step down", true, 2, 10, 38, 2, 10, 0, 1},
      {"whole step up", true, 2, 10, 0, 8, 10, 38, 1},
      {"half step right, no loop", false, 1, 38, 10, 6, 0, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gMapState.events.clear();
    gMapState.loopX = gMapState.loopY = c.loops ? 1 : 0;
    gPlayer.stepSize = c.step;
    gPlayer.x = c.playerX;
    gPlayer.y = c.playerY;
    gPlayer.pixelX = c.playerX * 64;
    gPlayer.pixelY = c.playerY * 64;
    gPlayer.direction = c.direction;
    Add(4, c.eventX, c.eventY);
    PressDecide();
    EXPECT_EQ(gMapState.events[0].startRequested, c.started);
  }
}

// A step into a touch event just across the seam of a looping map starts it,
// as one inside the map does; without the loop it does not. Positions in half
// tiles on a map of 40 x 40, whole steps.
TEST_F(DecideKeyStartTest, AStepReachesATouchEventAcrossTheSeam) {
  const struct {
    const char* what;
    bool loops;
    void (*step)(bool);
    int playerX, playerY, eventX, eventY;
    std::int32_t trigger;
    int started;
  } cases[] = {
      {"right, player touch", true, &StepPlayerRight, 38, 10, 0, 10, kTriggerPlayerTouch, 1},
      {"left, event touch", true, &StepPlayerLeft, 0, 10, 38, 10, kTriggerEventTouch, 1},
      {"down, player touch", true, &StepPlayerDown, 10, 38, 10, 0, kTriggerPlayerTouch, 1},
      {"up, player touch", true, &StepPlayerUp, 10, 0, 10, 38, kTriggerPlayerTouch, 1},
      {"inside the map", false, &StepPlayerRight, 16, 10, 18, 10, kTriggerPlayerTouch, 1},
      {"right, no loop", false, &StepPlayerRight, 38, 10, 0, 10, kTriggerPlayerTouch, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gMapState.events.clear();
    gMapState.loopX = gMapState.loopY = c.loops ? 1 : 0;
    gPlayer.stepSize = 2;
    gPlayer.x = c.playerX;
    gPlayer.y = c.playerY;
    gPlayer.pixelX = c.playerX * 64;
    gPlayer.pixelY = c.playerY * 64;
    Add(4, c.eventX, c.eventY, c.trigger);
    c.step(false);
    EXPECT_EQ(gMapState.events[0].startRequested, c.started);
  }
}

}  // namespace
}  // namespace zark::test
