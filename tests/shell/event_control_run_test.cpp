// The whole player running games whose auto-run common event ends the game
// or starts it again after a few frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/common_event.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace zark::test::event_control_run {

// The least game with one common event that runs by itself while normal
// variable 0 is 0.
void WriteGame(const zark::test::TempDir& game, const std::vector<EventCommand>& commands) {
  zark::test::WriteLeastGame(game);
  zark::test::WriteAutoRunCommonEvent(game, commands, "control");
}

// The run ends by itself, cleanly, long before its frames are up.
TEST(EventControlRunTest, TheEndGameCommandEndsTheRun) {
  zark::test::TempDir game;
  zark::test::TempDir states;
  WriteGame(game, {MakeCommand(180, {3}), MakeCommand(175), MakeCommand(180, {1})});
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=600",
                                    "ZARK_STATE_FRAMES=2,30", "ZARK_STATE_DIR=" + states.Text()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(states.Path() / "state-2.json")) << "the game ran";
  EXPECT_FALSE(std::filesystem::exists(states.Path() / "state-30.json")) << "and ended early";
  EXPECT_TRUE(std::filesystem::exists(game.Path() / "Game.ini"));
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

// An error report waits for the decide key; a headless run with a frame
// limit still ends, its frames counted while the report waits.
TEST(EventControlRunTest, ARunWaitingOnAnErrorReportStillEndsAtItsFrameLimit) {
  zark::test::TempDir game;
  // Ids from 1500000 (an old form of common self variables) cannot be read:
  // the set reports and waits for confirmation.
  WriteGame(game, {MakeCommand(180, {2}), MakeCommand(121, {2000001, 1500000, 0, 0}),
                   MakeCommand(180, {1})});
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60"});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt")) << "a report was shown";
}

// The notice after a Print Screen shot waits for a key; a headless run with
// a frame limit still ends, in the orderly way, while the notice waits.
TEST(EventControlRunTest, ARunWaitingOnTheScreenshotNoticeStillEndsAtItsFrameLimit) {
  zark::test::TempDir game;
  zark::test::TempDir shots;
  WriteGame(game, {MakeCommand(180, {100000})});
  zark::test::GameDatContents info = zark::test::DefaultGameDatContents();
  info.options[27] = 1;  // Print Screen takes shots
  game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(info)));
  shots.Write("input.txt", "5 183 down\n6 183 up\n");
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30",
                                    "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  int taken = 0;
  for (const auto& entry : std::filesystem::directory_iterator(game.Path())) {
    taken += entry.path().filename().string().rfind("ScreenShot_", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(taken, 1) << "the shot was taken";
  EXPECT_NE(game.Read("Game.ini").find("Start=0"), std::string::npos) << "the settings were kept";
}

// The picture list (F7) and the variable list (F9) of test play wait for a
// key outside the game's frames; a headless run with a frame limit still
// ends, in the orderly way, while one is open.
TEST(EventControlRunTest, ARunWaitingOnAnInformationScreenStillEndsAtItsFrameLimit) {
  for (const int key : {0x41, 0x43}) {  // F7, F9
    SCOPED_TRACE(key);
    zark::test::TempDir game;
    zark::test::TempDir script;
    WriteGame(game, {MakeCommand(180, {100000})});
    script.Write("input.txt",
                 "5 " + std::to_string(key) + " down\n6 " + std::to_string(key) + " up\n");
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {"Test_Of_Main"},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30",
         "ZARK_INPUT_SCRIPT=" + (script.Path() / "input.txt").string()});
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(game.Read("Game.ini").find("Start=0"), std::string::npos) << "the settings were kept";
  }
}

// Loading-screen frames a run draws.
int LoadingFrames(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("loading-", 0) == 0) ++count;
  }
  return count;
}

// Back to the title: the title build shows the loading screen again, so a
// run whose event returns to the title once draws more loading frames than
// one whose event only waits.
TEST(EventControlRunTest, ReturnToTitleShowsTheLoadingScreenAgain) {
  int frames[2] = {0, 0};
  for (int returns = 0; returns < 2; ++returns) {
    zark::test::TempDir game;
    zark::test::TempDir shots;
    // The second run returns to the title after three frames, and again
    // after each title build (nothing changes variable 0).
    WriteGame(game, {MakeCommand(180, {3}), MakeCommand(returns == 1 ? 174 : 180, {0}),
                     MakeCommand(180, {100000})});
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=5", "ZARK_SCREENSHOT_DIR=" + shots.Text()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    frames[returns] = LoadingFrames(shots.Path());
  }
  EXPECT_GT(frames[0], 0);
  EXPECT_GT(frames[1], frames[0]);
}

// The program starts again in the game's folder with the arguments it was
// given, after writing its settings; here the new run is a script that
// records what it got.
TEST(EventControlRunTest, TheRestartCommandStartsTheProgramAgain) {
  zark::test::TempDir game;
  zark::test::TempDir tools;
  zark::test::TempDir states;
  WriteGame(game, {MakeCommand(180, {3}), MakeCommand(1001), MakeCommand(180, {1})});
  tools.Write("record.sh",
              "#!/bin/sh\npwd > restarted.txt\nfor a in \"$@\"; do echo \"$a\" >> restarted.txt; "
              "done\nexit 0\n");
  std::filesystem::permissions(tools.Path() / "record.sh", std::filesystem::perms::owner_all);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"one word", "ünï"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=600", "ZARK_STATE_FRAMES=30",
       "ZARK_STATE_DIR=" + states.Text(),
       "ZARK_RESTART_PROGRAM=" + (tools.Path() / "record.sh").string()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(states.Path() / "state-30.json"))
      << "restarted long before the frames were up";
  const std::string recorded = game.Read("restarted.txt");
  EXPECT_EQ(recorded, std::filesystem::canonical(game.Path()).string() + "\none word\nünï\n");
  EXPECT_NE(game.Read("Game.ini").find("Start=0"), std::string::npos);
}

// Stop main event (1002) met by the event the main event called, or given
// by a parallel event while that called event shows a message: the whole
// main run ends there. Neither the called event nor its caller goes on, and
// the message closes. (The main event: variable 0 = 1, call event 1, then
// variable 5 = 1.)
TEST(EventControlRunTest, StopMainEventEndsTheMainRunFromInsideACall) {
  constexpr std::int32_t kVariable = 2000000;
  const auto set = [](int n, int value) {
    return MakeCommand(121, {kVariable + n, value, 0, 4 | 8});
  };
  struct Case {
    const char* what;
    std::vector<EventCommand> called;
    std::vector<EventCommand> parallel;
  };
  const Case cases[] = {
      {"met inside the call",
       {set(4, 1), MakeCommand(1002), set(7, 1), MakeCommand(180, {100000})},
       {MakeCommand(180, {100000})}},
      {"given while the call shows a message",
       {set(4, 1), MakeCommand(101, {}, {"Hello"}), set(7, 1)},
       // Then copies system value 12 (a message shown) into variable 3.
       {MakeCommand(180, {10}), MakeCommand(1002), MakeCommand(180, {3}),
        MakeCommand(121, {kVariable + 3, 9000012, 0, 0}), MakeCommand(180, {100000})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zark::test::TempDir game;
    zark::test::TempDir states;
    zark::test::WriteLeastGameWithVariables(game);
    struct Started {
      std::uint8_t trigger;
      std::vector<EventCommand> commands;
    };
    const Started started[] = {
        {kCommonEventAutoRun,
         {set(0, 1), MakeCommand(210, {500001, 0}), set(5, 1), MakeCommand(180, {100000})}},
        {kCommonEventCalledOnly, c.called},
        {kCommonEventParallelAlways, c.parallel}};
    zark::test::CommonEventFileContents events;
    for (const Started& one : started) {
      zark::test::StoredCommonEvent event =
          zark::test::CommonEventWhile(static_cast<int>(events.events.size()), "stopped",
                                       one.commands, one.trigger, kVariable, 0);
      event.record.returnSlot = -1;
      events.events.push_back(event);
    }
    game.Write("Data/BasicData/CommonEvent.dat",
               zark::test::AsText(zark::test::WriteCommonEventFile(events)));
    const zark::test::PlayerRunResult run =
        zark::test::RunPlayerProcess(game.Path(), {},
                                     {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_NO_PACING=1",
                                      "ZARK_STATE_FRAMES=30", "ZARK_STATE_DIR=" + states.Text()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string state = states.Read("state-30.json");
    EXPECT_EQ(zark::test::StateVariable(state, 4), 1) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 7), 0) << "the called event went on";
    EXPECT_EQ(zark::test::StateVariable(state, 5), 0) << "the caller went on";
    EXPECT_EQ(zark::test::StateVariable(state, 3), 0) << "the message stayed";
    EXPECT_NE(state.find("\"interpreter\":{\"running\":0,"), std::string::npos) << state;
  }
}

}  // namespace zark::test::event_control_run
