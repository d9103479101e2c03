// The whole player saving a game from an event and loading it again: in a
// later run of the program, and after going back to the title; loading onto
// a map whose event-touch events stand only where the player stood before the
// load, which do not start; and loading a save that holds no variable
// database, which ends the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/least_save.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/save_part_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::save_load_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kVariable2 = 2000002;
// Both operands literal, plain assignment.
constexpr std::int32_t kAssignLiterals = 4 | 8;

// The least game with ten normal variables.
void WriteGame(const TempDir& game) { zark::test::WriteLeastGameWithVariables(game); }

// One common event that runs by itself while normal
// variable 0 is 0.
void WriteCommonEvent(const TempDir& game, const std::vector<EventCommand>& commands) {
  zark::test::WriteAutoRunCommonEvent(game, commands, "saves");
}

// Sets variable 2, moves the player, stops running (variable 0 is 1) and
// saves to slot 1.
std::vector<EventCommand> SavingEvent() {
  return {MakeCommand(121, {kVariable2, 42, 0, kAssignLiterals}),
          MakeCommand(130, {-1, 5, 2, -1}),
          MakeCommand(180, {3}),
          MakeCommand(121, {kVariable0, 1, 0, kAssignLiterals}),
          MakeCommand(220, {0, 1}),
          MakeCommand(180, {1})};
}

std::string PlayerPart(const std::string& state) {
  const std::size_t at = state.find("\"player\":{");
  return at == std::string::npos ? state : state.substr(at, state.find('}', at) - at + 1);
}

std::string VariablesPart(const std::string& state) {
  const std::size_t at = state.find("\"variables\":");
  return at == std::string::npos ? state : state.substr(at);
}

zark::test::PlayerRunResult RunGame(const TempDir& game, const TempDir& states, int frames,
                                    const std::string& stateFrames,
                                    std::vector<std::string> more = {}) {
  std::vector<std::string> environment = {
      "LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
      "ZARK_STATE_FRAMES=" + stateFrames, "ZARK_STATE_DIR=" + states.Text()};
  environment.insert(environment.end(), more.begin(), more.end());
  return zark::test::RunPlayerProcess(game.Path(), {}, environment);
}

// The game, run once with the saving event so that slot 1 holds its save;
// the states of `stateFrames` go to `states`.
void WriteGameWithASave(const TempDir& game, const TempDir& states = TempDir(),
                        const std::string& stateFrames = "") {
  WriteGame(game);
  WriteCommonEvent(game, SavingEvent());
  const zark::test::PlayerRunResult saving = RunGame(game, states, 20, stateFrames);
  ASSERT_EQ(saving.exitCode, 0) << saving.errors;
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Save/SaveData01.sav")) << saving.errors;
}

TEST(SaveLoadRunTest, ASavedGameLoadsInTheNextRun) {
  TempDir game;
  TempDir states;
  ASSERT_NO_FATAL_FAILURE(WriteGameWithASave(game, states, "20"));
  const std::string saved = states.Read("state-20.json");
  EXPECT_EQ(PlayerPart(saved).rfind("\"player\":{\"x\":10,\"y\":4,", 0), 0U) << saved;

  // The next run's event only loads slot 1; the loaded variable 0 is 1, so
  // it does not run again.
  WriteCommonEvent(game, {MakeCommand(220, {1, 1}), MakeCommand(180, {100000})});
  TempDir loadedStates;
  const zark::test::PlayerRunResult loading = RunGame(game, loadedStates, 20, "15");
  ASSERT_EQ(loading.exitCode, 0) << loading.errors;
  // The frame of the load ends early: it counts no update.
  const std::string loaded = loadedStates.Read("state-15.json");
  EXPECT_EQ(PlayerPart(loaded), PlayerPart(saved));
  EXPECT_EQ(VariablesPart(loaded), VariablesPart(saved));
  EXPECT_NE(VariablesPart(loaded).find("[1,0,42,"), std::string::npos) << loaded;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

// An event reads a database cell that does not exist (a report) and loads
// slot 1 in the same run: the loaded game's parallel event is not blamed
// for that read afterwards.
TEST(SaveLoadRunTest, ADatabaseErrorBeforeALoadIsNotLaidOnTheLoadedGame) {
  TempDir game;
  ASSERT_NO_FATAL_FAILURE(WriteGameWithASave(game));

  CommonEventFileContents contents;
  contents.events.push_back(CommonEventWhile(0, "loads",
                                             {MakeCommand(121, {2000005, 1000990000, 0, 0}),
                                              MakeCommand(220, {1, 1}), MakeCommand(180, {100000})},
                                             1, kVariable0, 0));
  contents.events.push_back(
      CommonEventWhile(1, "waits", {MakeCommand(180, {1})}, 3, kVariable0, 0));
  game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(contents)));
  TempDir loadedStates;
  const zark::test::PlayerRunResult loading =
      RunGame(game, loadedStates, 20, "", {"ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(loading.exitCode, 0) << loading.errors;
  const std::string log = game.Read("Game_ErrorLog.txt");
  EXPECT_NE(log.find("【ユーザDB】"), std::string::npos) << log;
  EXPECT_EQ(log.find("DBの存在しない部分"), std::string::npos) << log;
}

TEST(SaveLoadRunTest, AfterTheTitleTheStartEventLoadsTheSave) {
  TempDir game;
  TempDir states;
  WriteGame(game);
  // Variable 3 reads slot 1's variable 2: 0 before the first save. The
  // first run through saves; after the title the event finds 42 and loads.
  WriteCommonEvent(
      game,
      {MakeCommand(221, {2000003, 1, kVariable2}), MakeCommand(111, {1, 2000003, 42, 2 | 16}),
       MakeCommand(401, {1}), MakeCommand(220, {1, 1}, {}, 1), MakeCommand(499),
       MakeCommand(121, {kVariable2, 42, 0, kAssignLiterals}), MakeCommand(130, {-1, 5, 2, -1}),
       MakeCommand(180, {3}), MakeCommand(121, {kVariable0, 1, 0, kAssignLiterals}),
       MakeCommand(220, {0, 1}), MakeCommand(180, {1})});
  const zark::test::PlayerRunResult run =
      RunGame(game, states, 60, "15,50", {"ZARK_TITLE_RESTART_AFTER_FRAMES=20"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Save/SaveData01.sav")) << run.errors;
  const std::string before = states.Read("state-15.json");
  const std::string after = states.Read("state-50.json");
  EXPECT_EQ(PlayerPart(after), PlayerPart(before)) << after;
  EXPECT_EQ(VariablesPart(after).substr(0, 30), VariablesPart(before).substr(0, 30)) << after;
}

// Map 0 with two graphic-less event-touch events. Event 0 stands on the
// start tile (0, 1): when slot 1 holds variable 2 = 42 it loads slot 1,
// otherwise it sets variable 2, moves the player to (5, 2) and saves there.
// Event 1 stands on tile (0, 0), where a fresh player record stands. Each
// waits first, so that a run of it shows in the state dumps.
void WriteTouchLoadingMap(const TempDir& game) {
  MapFileContents contents;
  contents.map.header.width = 20;
  contents.map.header.height = 15;
  ResizeMapLayers(contents.map);
  const auto touchEvent = [](std::int32_t id, std::int32_t y, std::vector<EventCommand> commands) {
    EventPage page;
    page.graphic.graphicFile = "";
    page.condition.triggerKind = kTriggerEventTouch;
    page.commands = std::move(commands);
    page.commandCount = static_cast<std::int32_t>(page.commands.size());
    MapEvent event;
    event.id = id;
    event.x = 0;
    event.y = y;
    event.pages = {std::move(page)};
    event.pageCount = 1;
    return event;
  };
  contents.map.events = {
      touchEvent(
          0, 1,
          {MakeCommand(180, {3}), MakeCommand(221, {2000003, 1, kVariable2}),
           MakeCommand(111, {1, 2000003, 42, 2 | 16}), MakeCommand(401, {1}),
           MakeCommand(220, {1, 1}, {}, 1), MakeCommand(499),
           MakeCommand(121, {kVariable2, 42, 0, kAssignLiterals}), MakeCommand(130, {-1, 5, 2, -1}),
           MakeCommand(180, {3}), MakeCommand(220, {0, 1}), MakeCommand(0)}),
      touchEvent(1, 0, {MakeCommand(180, {30}), MakeCommand(0)})};
  game.Write("Data/MapData/Map000.mps", AsText(WriteMapFile(contents)));
}

// The map is built again while the save is read, before the saved player
// is placed: neither the tile the player stood on before the load nor the
// fresh record's tile may start an event-touch event of the loaded map.
TEST(SaveLoadRunTest, AnEventTouchedOnlyWhereThePlayerStoodBeforeTheLoadDoesNotRun) {
  constexpr int kFrames = 30;
  TempDir game;
  WriteGame(game);
  WriteTouchLoadingMap(game);
  TempDir savingStates;
  const zark::test::PlayerRunResult saving =
      RunGame(game, savingStates, 20, "20", {"ZARK_NO_PACING=1"});
  ASSERT_EQ(saving.exitCode, 0) << saving.errors;
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Save/SaveData01.sav")) << saving.errors;

  TempDir states;
  std::string frames;
  for (int frame = 1; frame <= kFrames; ++frame) {
    frames += (frame > 1 ? "," : "") + std::to_string(frame);
  }
  // The frame of the load counts no update: a few more frames end the run.
  const zark::test::PlayerRunResult loading =
      RunGame(game, states, kFrames + 5, frames, {"ZARK_NO_PACING=1"});
  ASSERT_EQ(loading.exitCode, 0) << loading.errors;
  int loaded = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
    if (loaded == 0 && PlayerPart(state).rfind("\"player\":{\"x\":10,\"y\":4,", 0) == 0) {
      loaded = frame;
    }
    if (loaded == 0) {
      // Event 0 runs on the start tile and loads.
      EXPECT_EQ(PlayerPart(state).rfind("\"player\":{\"x\":0,\"y\":2,", 0), 0U) << state;
      EXPECT_NE(state.find("\"interpreter\":{\"running\":1,\"mapEventId\":0}"), std::string::npos)
          << frame << ": " << state;
      continue;
    }
    EXPECT_NE(state.find("\"interpreter\":{\"running\":0,"), std::string::npos)
        << frame << ": " << state;
    EXPECT_EQ(state.find("\"startRequested\":1"), std::string::npos) << frame << ": " << state;
    EXPECT_NE(VariablesPart(state).find("[0,0,42,0,"), std::string::npos) << state;
  }
  EXPECT_GT(loaded, 1);
  EXPECT_LT(loaded, kFrames - 10);
}

// A save of the least game's map 0 in our writers' hand whose variable
// database has no types.
std::vector<std::uint8_t> SaveWithoutVariableDatabase() {
  zark::test::SavedVariableTables variables;
  variables.groups.assign(10, std::vector<std::int32_t>(10, 0));
  // Variable 0 is 1: the loading event does not start again.
  variables.groups[0][0] = 1;
  return zark::test::WriteLeastGameSave(variables);
}

// The load shows its report alone (the decide key, held from the start,
// confirms it) and the game ends there, long before its frame limit.
TEST(SaveLoadRunTest, ASaveWithoutAVariableDatabaseIsReportedAndEndsTheGame) {
  TempDir game;
  TempDir states;
  WriteGame(game);
  const std::vector<std::uint8_t> save = SaveWithoutVariableDatabase();
  game.Write("Save/SaveData01.sav", std::string(save.begin(), save.end()));
  WriteCommonEvent(game, {MakeCommand(220, {1, 1}), MakeCommand(180, {100000})});
  states.Write("input.txt", "1 28 down\n");
  const zark::test::PlayerRunResult run =
      RunGame(game, states, 200, "150",
              {"ZARK_NO_PACING=1", "ZARK_INPUT_SCRIPT=" + (states.Path() / "input.txt").string()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(states.Path() / "state-150.json")) << "the game ended";
  const std::string log = game.Read("Game_ErrorLog.txt");
  // The game's basic information chooses Japanese.
  EXPECT_EQ(log.rfind("マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲー"
                      "ムを終了します\r",
                      0),
            0U)
      << log;
  std::size_t reports = 0;
  for (std::size_t at = log.find("-----"); at != std::string::npos;
       at = log.find("-----", log.find('\n', at))) {
    ++reports;
  }
  EXPECT_EQ(reports, 1U) << log;
  EXPECT_EQ(game.Read("Save/SaveData01.sav"), std::string(save.begin(), save.end()))
      << "not damaged";
}

// A fog or distant view named by file (system strings 31 and 30) and saved
// in the same frame, before any frame drew it: the load shows it, as one
// saved a frame later does, also when the setting's lines give the speeds
// and the parallax after the name.
TEST(SaveLoadRunTest, AViewNamedByFileAndSavedAtOnceComesBackWithTheLoad) {
  constexpr std::uint32_t kYellow = 0xFFFF00;
  for (const char* text : {"view.png", "view.png\n0\n0\n2"}) {
    for (const std::int32_t setting : {9900031, 9900030}) {
      SCOPED_TRACE(std::to_string(setting) + " " + text);
      TempDir game;
      TempDir states;
      WriteGame(game);
      ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/view.png", 640, 480, kYellow));
      WriteCommonEvent(game, {MakeCommand(180, {3}), MakeCommand(122, {setting, 0, 0}, {text}),
                              MakeCommand(121, {kVariable0, 1, 0, kAssignLiterals}),
                              MakeCommand(220, {0, 1}), MakeCommand(180, {100000})});
      const zark::test::PlayerRunResult saving =
          RunGame(game, states, 12, "",
                  {"ZARK_SCREENSHOT_FRAMES=10", "ZARK_SCREENSHOT_DIR=" + states.Text(),
                   "ZARK_CONFIRM_ERROR_REPORTS=1"});
      ASSERT_EQ(saving.exitCode, 0) << saving.errors;
      WriteCommonEvent(game, {MakeCommand(220, {1, 1}), MakeCommand(180, {100000})});
      TempDir loaded;
      const zark::test::PlayerRunResult loading =
          RunGame(game, loaded, 72, "",
                  {"ZARK_SCREENSHOT_FRAMES=70", "ZARK_SCREENSHOT_DIR=" + loaded.Text(),
                   "ZARK_CONFIRM_ERROR_REPORTS=1"});
      ASSERT_EQ(loading.exitCode, 0) << loading.errors;
      for (const auto& [dir, frame] : {std::pair{&states, 10}, {&loaded, 70}}) {
        const int shot =
            LoadGraphFromFile((dir->Path() / ("frame-" + std::to_string(frame) + ".png")).string());
        ASSERT_NE(shot, -1) << frame;
        EXPECT_EQ(PixelColour(shot, 24, 100) & 0xFFFFFF, kYellow) << frame;
        (void)ReleaseLibraryHandle(shot);
      }
      EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"))
          << game.Read("Game_ErrorLog.txt");
    }
  }
}

// A transfer on the same map still waiting for the frame step when a load
// ends the frame: the loaded player stays where the save put them. (The
// map's parallel event keeps placing the player at (9, 4) until the load.)
TEST(SaveLoadRunTest, ATransferPendingAtTheLoadDoesNotMoveTheLoadedPlayer) {
  TempDir game;
  ASSERT_NO_FATAL_FAILURE(WriteGameWithASave(game));

  WriteCommonEvent(game,
                   {MakeCommand(180, {5}), MakeCommand(220, {1, 1}), MakeCommand(180, {100000})});
  // The map's parallel event, while variable 0 is 0.
  EventPage page = zark::test::MakePage(
      "", kTriggerParallel,
      {MakeCommand(170), MakeCommand(130, {-1, 9, 4, -1}, {}, 1), MakeCommand(498)});
  page.condition.compareBytes[0] = 0x21;
  page.condition.variables[0] = kVariable0;
  MapEvent placer;
  placer.id = 0;
  placer.x = 1;
  placer.y = 1;
  placer.pages = {page};
  zark::test::MapFileContents map;
  map.map.events = {placer};
  game.Write("Data/MapData/Map000.mps", zark::test::AsText(zark::test::WriteMapFile(map)));
  TempDir loaded;
  const zark::test::PlayerRunResult loading = RunGame(game, loaded, 30, "4,28");
  ASSERT_EQ(loading.exitCode, 0) << loading.errors;
  EXPECT_EQ(PlayerPart(loaded.Read("state-4.json")).rfind("\"player\":{\"x\":18,\"y\":8,", 0), 0U)
      << loaded.Read("state-4.json");
  EXPECT_EQ(PlayerPart(loaded.Read("state-28.json")).rfind("\"player\":{\"x\":10,\"y\":4,", 0), 0U)
      << loaded.Read("state-28.json");
}

// A load while a parallel common event's text-entry box is open on a
// string: the box goes with the game being left, its text stored there, so
// the loaded game's string is the saved one.
TEST(SaveLoadRunTest, ALoadWhileAParallelEventsTextEntryIsOpenKeepsTheLoadedString) {
  constexpr std::int32_t kString0 = 3000000;
  const auto setText = [](const std::string& text) {
    return MakeCommand(122, {kString0, 0, 0}, {text});
  };
  const auto writeToFile = [](const std::string& name) {
    return MakeCommand(122, {kString0, 6 << 8, 0}, {name});
  };
  const auto set = [](std::int32_t variable, std::int32_t value) {
    return MakeCommand(121, {variable, value, 0, kAssignLiterals});
  };
  TempDir game;
  TempDir states;
  WriteLeastGame(game);
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  system.types[12] = MakeDatabaseType("strings", 10, 20);
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  CommonEventFileContents events;
  // Saves with "Saved" in string 0, types "Live" and loads the save while
  // the other event's box is open.
  events.events.push_back(CommonEventWhile(
      0, "loads",
      {setText("Saved"), set(kVariable0 + 9, 1), MakeCommand(220, {0, 1}), setText("Live"),
       MakeCommand(180, {15}), MakeCommand(220, {1, 1}), MakeCommand(180, {100000})},
      1, kVariable0 + 9, 0));
  // In parallel: shows what string 0 holds when it starts (again after the
  // load), then opens the box on it.
  events.events.push_back(
      CommonEventWhile(1, "asks",
                       {writeToFile("seen.txt"), MakeCommand(180, {5}), set(kVariable0 + 7, 1),
                        MakeCommand(122, {kString0, 3 | 0x1000, 20}), writeToFile("typed.txt"),
                        MakeCommand(180, {100000})},
                       3, kVariable0 + 7, 0));
  game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(events)));
  states.Write("input.txt", "10 text Old\n40 text New\n45 28 down\n46 28 up\n");
  const PlayerRunResult run =
      RunGame(game, states, 60, "", {"ZARK_INPUT_SCRIPT=" + states.Text() + "input.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("seen.txt"), "Saved");
  EXPECT_EQ(game.Read("typed.txt"), "New");
}

}  // namespace zark::test::save_load_run
