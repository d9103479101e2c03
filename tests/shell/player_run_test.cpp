// Whole-program runs of the built player, headless, in folders made here.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

using RunResult = zark::test::PlayerRunResult;

// A run of the player in `folder`. With `stopSignal`, the signal is sent once
// the player handles it and `readyFile` in the folder holds `readyText`.
RunResult RunPlayer(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, int stopSignal = 0,
                    const std::string& readyFile = "", const std::string& readyText = "") {
  const RunResult run =
      zark::test::RunPlayerProcess(folder, args, env, stopSignal, readyFile, readyText);
  EXPECT_FALSE(run.hung) << "the player hung";
  return run;
}

constexpr const char* kPlayerSettings =
    "[DEFAULT]\r\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=1\r\nFrameSkip=2\r\n";

TEST(PlayerRunTest, WithoutDataItStopsWithTheMessageAndExitsZero) {
  struct Case {
    std::vector<std::string> args;
    std::string lang;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "LANG=C", "[Error!] The following game data folder could not be found"},
      {{},
       "LANG=ja_JP.UTF-8",
       "[Error!] 以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\n\n "},
      {{"-f", "Game2"}, "LANG=C", "Game2/"},
  };
  for (const Case& c : cases) {
    TempDir game;
    game.Write("Game.ini", kPlayerSettings);
    const RunResult run = RunPlayer(game.Path(), c.args, {c.lang});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(game.Text()), std::string::npos) << run.errors;
    // Start-up stopped before it read the settings: the player's file stays.
    EXPECT_EQ(game.Read("Game.ini"), kPlayerSettings);
  }
}

TEST(PlayerRunTest, RunsSetFramesAndShutsDownCleanly) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini", kPlayerSettings);
  const RunResult run =
      RunPlayer(game.Path(), {"Test_Of_Main"}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[Error!]"), std::string::npos) << run.errors;
  // Test play logs start-up (in the system's language, English here), the
  // basic information and the title build (in the game's, Japanese).
  const std::string log = game.Read("Log.txt");
  const auto started = log.find("Main Initializing System");
  const auto basics = log.find("ゲーム基本情報ファイル読み込み完了");
  const auto title = log.find("タイトル処理開始");
  ASSERT_NE(started, std::string::npos) << log;
  EXPECT_LT(started, basics) << log;
  EXPECT_LT(basics, title) << log;
  EXPECT_NE(title, std::string::npos) << log;
  // The settings are written back: the start finished, and nothing of the
  // player's own settings is lost.
  const std::string settings = game.Read("Game.ini");
  EXPECT_NE(settings.find("Start=0\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SEandBGM=1"), std::string::npos) << settings;
  EXPECT_NE(settings.find("FrameSkip=2"), std::string::npos) << settings;
}

// A platform that cannot start is reported with start-up's message; the
// start marker is set back, so the next start shows no failed-start advice,
// and the player's frame-skip level is kept. So is a machine with no display
// at all, where SDL would fall back on an invisible driver of its own: the
// game would run unseen and never end.
TEST(PlayerRunTest, PlatformThatCannotStartIsReportedAndTheMarkerReset) {
  TempDir noSession;
  const std::vector<std::string> unknownDriver = {"SDL_VIDEODRIVER=no-such-driver"};
  const std::vector<std::string> noDisplay = {
      "SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + noSession.Text()};
  for (const auto* hooks : {&unknownDriver, &noDisplay}) {
    // A machine that lets this process drive its screen directly has a
    // display after all.
    if (hooks == &noDisplay && std::filesystem::exists("/dev/dri")) continue;
    TempDir game;
    zark::test::WriteLeastGame(game);
    game.Write("Game.ini", kPlayerSettings);
    std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30"};
    env.insert(env.end(), hooks->begin(), hooks->end());
    const RunResult run = RunPlayer(game.Path(), {}, env);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("起動に失敗しました"), std::string::npos) << run.errors;
    const std::string settings = game.Read("Game.ini");
    EXPECT_NE(settings.find("Start=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("FrameSkip=2"), std::string::npos) << settings;
  }
}

TEST(PlayerRunTest, RunsFramesInBothUpdateOrders) {
  // Data version (value 15) 230 and below: the interpreters run before the
  // player; above 230 the player moves first.
  for (int version : {230, 231}) {
    TempDir game;
    zark::test::WriteLeastGame(game);
    zark::test::GameDatContents contents = zark::test::DefaultGameDatContents();
    contents.values[15] = static_cast<std::int16_t>(version);
    game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(contents)));
    game.Write("Game.ini", kPlayerSettings);
    const RunResult run = RunPlayer(game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30"});
    EXPECT_EQ(run.killedBy, 0) << version;
    EXPECT_EQ(run.exitCode, 0) << version << ": " << run.errors;
    EXPECT_EQ(run.errors.find("[Error!]"), std::string::npos) << version << ": " << run.errors;
  }
}

TEST(PlayerRunTest, TestPlayWithTheDebugWindowRunsAndShutsDownCleanly) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini", kPlayerSettings);
  const RunResult run = RunPlayer(game.Path(), {"Test_Of_Main", "Use_Debug_Window"},
                                  {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.killedBy, 0);
  // No message box, no sanitizer report.
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("ERROR"), std::string::npos) << run.errors;
}

TEST(PlayerRunTest, StopSignalsTakeTheOrderlyPath) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir game;
    zark::test::WriteLeastGame(game);
    game.Write("Game.ini", kPlayerSettings);
    const RunResult run =
        RunPlayer(game.Path(), {"Test_Of_Main"}, {"LANG=C"}, signal, "Log.txt", "タイトル処理開始");
    EXPECT_EQ(run.killedBy, 0) << "signal " << signal;
    EXPECT_EQ(run.exitCode, 0) << "signal " << signal << ": " << run.errors;
    const std::string settings = game.Read("Game.ini");
    EXPECT_NE(settings.find("FrameSkip=2"), std::string::npos) << settings;
  }
}

// A signal ends the waits the platform makes as the close button does:
// here an event's extra frame wait of a minute, under way when the signal
// comes.
TEST(PlayerRunTest, AStopSignalEndsALongWaitAtOnce) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini", kPlayerSettings);
  // A second's wait after the first frame, a minute's after the second.
  zark::test::WriteAutoRunCommonEvent(
      game,
      {zark::test::MakeCommand(1000, {5, 1000}, {""}), zark::test::MakeCommand(180, {1}),
       zark::test::MakeCommand(1000, {5, 60000}, {""}), zark::test::MakeCommand(180, {100000})});
  std::filesystem::create_directory(game.Path() / "states");
  const RunResult run =
      RunPlayer(game.Path(), {},
                {"LANG=C", "ZARK_NO_PACING=0", "ZARK_STATE_FRAMES=2", "ZARK_STATE_DIR=states/"},
                SIGTERM, "states/state-2.json", "{");
  EXPECT_EQ(run.killedBy, 0);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_LT(run.seconds, 30.0) << "the minute's wait ran out";
  EXPECT_NE(game.Read("Game.ini").find("FrameSkip=2"), std::string::npos);
}

// Output into a pipe whose reader has gone (the player started as
// "zark-player 2>&1 | tee log", the tee closed) fails quietly: the player
// runs to its orderly end and writes its settings back.
TEST(PlayerRunTest, AClosedOutputPipeDoesNotEndThePlayer) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini", kPlayerSettings);
  // A command without arguments is noted on the standard error.
  zark::test::WriteAutoRunCommonEvent(
      game, {zark::test::MakeCommand(180, {10}), zark::test::MakeCommand(130, {}),
             zark::test::MakeCommand(180, {100000})});
  game.Write("run.sh", std::string("cd \"$(dirname \"$0\")\" && env LANG=C SDL_VIDEODRIVER=dummy "
                                   "SDL_AUDIODRIVER=dummy ZARK_NO_PACING=1 "
                                   "ZARK_EXIT_AFTER_FRAMES=40 '") +
                           zark::test::kPlayerProgram +
                           "' 2>&1 | true\nexit \"${PIPESTATUS[0]}\"\n");
  const int status = std::system(("bash '" + (game.Path() / "run.sh").string() + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "128 + 13: ended by the broken pipe";
  EXPECT_NE(game.Read("Game.ini").find("Start=0"), std::string::npos) << game.Read("Game.ini");
}

// The data folder is the player's choice, however it is written: one the
// game's own names could never hold ("./", "%", "../" after "-f") loads the
// game's maps, images and sounds as "Data" does; and a program folder given
// relative to the start folder works as an absolute one.
TEST(PlayerRunTest, AnyDataFolderTheCommandLineNamesRunsTheGame) {
  namespace fs = std::filesystem;
  struct Case {
    std::string folder;  // where the data are, below the folder of the run
    std::vector<std::string> args;
    std::string runIn;  // the folder the player starts in, below the temporary one
    std::string programFolder;
  };
  const Case cases[] = {
      {"game/Game2", {"-f", "Game2"}, "game", ""},
      {"game/Game2", {"-f", "./Game2"}, "game", ""},
      {"game/100%Data", {"-f", "100%Data"}, "game", ""},
      {"shared/Data", {"-f", "../shared/Data"}, "game", ""},
      {"game/Data", {}, "", "game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + (c.args.empty() ? "" : c.args.back()));
    TempDir root;
    TempDir shots;
    zark::test::WriteLeastGame(root, "game/");
    fs::create_directories((root.Path() / c.folder).parent_path());
    if (c.folder != "game/Data") fs::rename(root.Path() / "game/Data", root.Path() / c.folder);
    std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8",
                                    "ZARK_SCREENSHOT_FRAMES=5",
                                    "ZARK_SCREENSHOT_DIR=" + shots.Text()};
    if (!c.programFolder.empty()) env.push_back("ZARK_PROGRAM_FOLDER=" + c.programFolder);
    const RunResult run = RunPlayer(root.Path() / c.runIn, c.args, env);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(shots.Path() / "frame-5.png")) << "no game frame: " << run.errors;
    EXPECT_FALSE(fs::exists(root.Path() / "game/Game_ErrorLog.txt"))
        << root.Read("game/Game_ErrorLog.txt");
  }
}

}  // namespace
