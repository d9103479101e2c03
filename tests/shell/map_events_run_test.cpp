// Headless runs of a small game whose map holds an event walking a
// repeating route, one with a graphic-less event-touch event on the start
// tile, and one with a player-touch event that the input script walks the
// player into: the state dumps show the walker taking its positions, the
// main interpreter running the touched event (the walker then waits: events
// do not move on their own while an event runs), and the variable that the
// touched page sets.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

MoveCommand Step(std::uint8_t code) {
  MoveCommand command;
  command.code = code;
  return command;
}

MapEvent Event(std::int32_t id, std::int32_t x, std::int32_t y, EventPage page) {
  MapEvent event;
  event.id = id;
  event.x = x;
  event.y = y;
  event.pages = {std::move(page)};
  event.pageCount = 1;
  return event;
}

// Which touch event the map holds besides the walker.
enum class Touch { kNone, kOnTheStartTile, kInThePlayersWay };

// `touchY` moves the event-touch event of kOnTheStartTile off the start tile.
void WriteRouteGame(const TempDir& game, Touch withTouch, std::int32_t touchY = 1) {
  WriteLeastGame(game);
  MapFileContents contents;
  contents.map.header.width = 20;
  contents.map.header.height = 15;
  ResizeMapLayers(contents.map);

  // Right, right, left, left, again and again, passing through everything.
  EventPage walker;
  walker.graphic.graphicFile = "";
  walker.condition.triggerKind = kTriggerConfirmKey;
  walker.route.moveKind = kMoveKindCustom;
  walker.route.moveFrequency = 0;
  walker.route.moveSpeed = 3;
  walker.route.options = 0x0B;
  walker.route.routeFlags = kRouteRepeats;
  walker.route.commands = {Step(2), Step(2), Step(1), Step(1)};
  walker.commands = {MakeCommand(0)};
  walker.commandCount = 1;

  // Touched where the player stands: the main interpreter runs its wait.
  EventPage touch;
  touch.graphic.graphicFile = "";
  touch.condition.triggerKind = kTriggerEventTouch;
  touch.commands = {MakeCommand(180, {200}), MakeCommand(0)};
  touch.commandCount = 2;

  // Three tiles right of the start, touched by the player: its page sets
  // normal variable 0 to 42, then waits so that its run shows in the dumps.
  EventPage inTheWay;
  inTheWay.graphic.graphicFile = "";
  inTheWay.condition.triggerKind = kTriggerPlayerTouch;
  inTheWay.commands = {MakeCommand(121, {2000000, 42, 0, 0}), MakeCommand(180, {30}),
                       MakeCommand(0)};
  inTheWay.commandCount = 3;

  // The start location of the least game is tile (0, 1).
  contents.map.events = {Event(0, 5, 5, walker)};
  if (withTouch == Touch::kOnTheStartTile) {
    contents.map.events.push_back(Event(1, 0, touchY, touch));
  }
  if (withTouch == Touch::kInThePlayersWay) {
    contents.map.events.push_back(Event(1, 3, 1, inTheWay));
    // Ten normal variables for the page to set.
    DatabaseContents system = LeastSystemDatabase(24);
    system.types[14] = MakeDatabaseType("normal variables", 10, 10);
    WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  }
  game.Write("Data/MapData/Map000.mps", AsText(WriteMapFile(contents)));
}

// The first "x" after `key` in the dump.
int FieldAfter(const std::string& state, const std::string& key, const std::string& field) {
  const std::size_t at = state.find(key);
  if (at == std::string::npos) return -9999;
  const std::size_t f = state.find("\"" + field + "\":", at);
  if (f == std::string::npos) return -9999;
  return std::stoi(state.substr(f + field.size() + 3));
}

// Runs `count` frames with a state dump after each; `script`, when given, is
// the input script's text.
std::string RunFrames(const TempDir& game, const TempDir& states, int count,
                      const std::string& script = "") {
  std::string frames;
  for (int frame = 1; frame <= count; ++frame) {
    frames += (frame > 1 ? "," : "") + std::to_string(frame);
  }
  std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(count),
                                  "ZARK_STATE_FRAMES=" + frames, "ZARK_STATE_DIR=" + states.Text()};
  if (!script.empty()) {
    states.Write("input.txt", script);
    env.push_back("ZARK_INPUT_SCRIPT=" + (states.Path() / "input.txt").string());
  }
  const PlayerRunResult run = RunPlayerProcess(game.Path(), {}, env);
  return run.exitCode == 0 ? std::string()
                           : run.errors + " (exit " + std::to_string(run.exitCode) + ")";
}

TEST(MapEventsRunTest, ARouteEventWalksThereAndBack) {
  TempDir game;
  TempDir states;
  WriteRouteGame(game, Touch::kNone);
  ASSERT_EQ(RunFrames(game, states, 80), "");
  // Speed 3 steps a half tile in 8 frames; each step waits for the last.
  std::set<int> walkerX;
  for (int frame = 1; frame <= 80; ++frame) {
    const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
    const int x = FieldAfter(state, "{\"id\":0,", "x");
    EXPECT_EQ(FieldAfter(state, "{\"id\":0,", "y"), 10) << frame;
    EXPECT_GE(x, 10) << frame;
    EXPECT_LE(x, 12) << frame;
    walkerX.insert(x);
  }
  EXPECT_EQ(walkerX, (std::set<int>{10, 11, 12}));
  const std::string late = states.Read("state-80.json");
  EXPECT_NE(late.find("\"interpreter\":{\"running\":0,"), std::string::npos) << late;
}

TEST(MapEventsRunTest, TheEventTouchedOnTheStartTileRuns) {
  TempDir game;
  TempDir states;
  WriteRouteGame(game, Touch::kOnTheStartTile);
  ASSERT_EQ(RunFrames(game, states, 20), "");
  const std::string state = states.Read("state-20.json");
  EXPECT_NE(state.find("\"player\":{\"x\":0,\"y\":2,"), std::string::npos) << state;
  EXPECT_NE(state.find("\"interpreter\":{\"running\":1,\"mapEventId\":1}"), std::string::npos)
      << state;
  EXPECT_NE(state.find("{\"id\":1,\"x\":0,\"y\":2,\"direction\":2,\"selectedPage\":0,"
                       "\"triggerKind\":4,"),
            std::string::npos)
      << state;
}

// The script holds Right: the player walks from (0, 1) onto the event
// three tiles on; touching it requests its start, the main interpreter runs
// it (the player stops there meanwhile), and its page sets the variable.
TEST(MapEventsRunTest, TheEventThePlayerWalksIntoRunsAndSetsItsVariable) {
  constexpr int kFrames = 70;
  TempDir game;
  TempDir states;
  WriteRouteGame(game, Touch::kInThePlayersWay);
  ASSERT_EQ(RunFrames(game, states, kFrames, "5 205 down\n60 205 up\n"), "");
  // The first frame whose update ran the touched event; the variable was
  // still 0 before it.
  int ran = 0;
  for (int frame = 1; frame <= kFrames && ran == 0; ++frame) {
    const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
    if (state.find("\"interpreter\":{\"running\":1,\"mapEventId\":1}") != std::string::npos) {
      ran = frame;
    }
  }
  ASSERT_GT(ran, 5);
  const std::string before = states.Read("state-" + std::to_string(ran - 1) + ".json");
  EXPECT_NE(before.find("\"variables\":[0,"), std::string::npos) << before;
  const std::string last = states.Read("state-" + std::to_string(kFrames) + ".json");
  EXPECT_NE(last.find("\"variables\":[42,"), std::string::npos) << last;
  EXPECT_NE(last.find("\"player\":{\"x\":6,\"y\":2,"), std::string::npos) << last;
}

TEST(MapEventsRunTest, AnEventTouchedOnlyWhereThePlayerWasBeforeArrivingDoesNotRun) {
  // The player comes to the start tile (0, 1) from tile (0, 0) of no map:
  // the event on (0, 0) is not touched from (0, 1).
  TempDir game;
  TempDir states;
  WriteRouteGame(game, Touch::kOnTheStartTile, 0);
  ASSERT_EQ(RunFrames(game, states, 5), "");
  for (int frame = 1; frame <= 5; ++frame) {
    const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
    EXPECT_NE(state.find("\"player\":{\"x\":0,\"y\":2,"), std::string::npos) << state;
    EXPECT_NE(state.find("\"interpreter\":{\"running\":0,"), std::string::npos) << state;
    EXPECT_EQ(FieldAfter(state, "{\"id\":1,", "startRequested"), 0) << state;
  }
}

}  // namespace
}  // namespace zark::test
