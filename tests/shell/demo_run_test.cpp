// Whole-program runs of the built player, headless, in the demo game the
// build writes: as plain folders and packed in "Data.zark". Each run works
// on a copy of the game's data, so the build's own folders stay untouched.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::run {

constexpr int kFrames = 60;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// Start-up's loading screen has faded in fully by this frame (11 fade steps).
constexpr int kFirstFullLoadingFrame = 11;

struct DemoRun {
  int exitCode = -1;
  std::string errors;
  std::string log;
  std::string settings;
  bool errorLogWritten = false;
  std::map<std::string, std::string> screenshots;  // file name, bytes
};

// Runs the player in test play for kFrames frames in a copy of the folder,
// with screenshots after the first and the last frame.
DemoRun RunDemo(const char* folder) {
  TempDir game;
  TempDir shots;
  CopyDemoData(game, folder);
  const zark::test::PlayerRunResult player =
      zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrames),
                                    "ZARK_SCREENSHOT_FRAMES=1," + std::to_string(kFrames),
                                    "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  DemoRun run;
  run.exitCode = player.exitCode;
  run.errors = player.errors;
  run.log = game.Read("Log.txt");
  run.settings = game.Read("Game.ini");
  run.errorLogWritten = std::filesystem::exists(game.Path() / "Game_ErrorLog.txt");
  for (const auto& entry : std::filesystem::directory_iterator(shots.Path())) {
    run.screenshots[entry.path().filename().string()] =
        shots.Read(entry.path().filename().string());
  }
  return run;
}

const DemoRun& PlainRun() {
  static const DemoRun run = RunDemo("demo-game");
  return run;
}

const DemoRun& ArchivedRun() {
  static const DemoRun run = RunDemo("demo-game-archived");
  return run;
}

// A graph of PNG bytes, through a file as the platform reads images.
int GraphOfPng(const std::string& bytes) {
  TempDir dir;
  dir.Write("image.png", bytes);
  return LoadGraphFromFile((dir.Path() / "image.png").string());
}

TEST(DemoRunTest, PlainAndArchivedGamesRunTheirFramesAndEndCleanly) {
  for (const DemoRun* run : {&PlainRun(), &ArchivedRun()}) {
    const char* name = run == &PlainRun() ? "plain" : "archived";
    EXPECT_EQ(run->exitCode, 0) << name << ": " << run->errors;
    // No message box, no sanitizer report, no run-time error.
    EXPECT_EQ(run->errors.find('['), std::string::npos) << name << ": " << run->errors;
    EXPECT_EQ(run->errors.find("ERROR"), std::string::npos) << name << ": " << run->errors;
    EXPECT_FALSE(run->errorLogWritten) << name;
    // Test play logs the start, the basic information and the title build,
    // in the language the game's basic information chooses.
    const auto basics = run->log.find("Game Data File Loaded");
    EXPECT_NE(run->log.find("Main Initializing System"), std::string::npos) << run->log;
    EXPECT_NE(basics, std::string::npos) << run->log;
    EXPECT_GT(run->log.find("Title processing started"), basics) << run->log;
    // The settings are written back with the start finished.
    EXPECT_EQ(run->settings.rfind("[DEFAULT]", 0), 0u) << run->settings;
    EXPECT_NE(run->settings.find("Start=0\r\n"), std::string::npos) << run->settings;
    EXPECT_EQ(run->screenshots.count("frame-1.png"), 1u) << name;
    EXPECT_EQ(run->screenshots.count("frame-" + std::to_string(kFrames) + ".png"), 1u) << name;
  }
}

TEST(DemoRunTest, ArchivedGameShowsExactlyWhatThePlainOneShows) {
  ASSERT_FALSE(PlainRun().screenshots.empty());
  // Every loading frame and every game frame, byte for byte.
  EXPECT_EQ(ArchivedRun().screenshots, PlainRun().screenshots);
  EXPECT_EQ(ArchivedRun().log, PlainRun().log);
  EXPECT_EQ(ArchivedRun().settings, PlainRun().settings);
}

TEST(DemoRunTest, ScreenshotsAreScreenSizedPngs) {
  for (const auto& [name, bytes] : PlainRun().screenshots) {
    const int graph = GraphOfPng(bytes);
    ASSERT_NE(graph, -1) << name;
    int width = 0;
    int height = 0;
    EXPECT_EQ(QueryGraphSize(graph, &width, &height), 0) << name;
    EXPECT_EQ(width, kScreenWidth) << name;
    EXPECT_EQ(height, kScreenHeight) << name;
    (void)ReleaseLibraryHandle(graph);
  }
}

TEST(DemoRunTest, LoadingScreenShowsTheTitlePicture) {
  const auto shot =
      PlainRun().screenshots.find("loading-" + std::to_string(kFirstFullLoadingFrame) + ".png");
  ASSERT_NE(shot, PlainRun().screenshots.end());
  const int frame = GraphOfPng(shot->second);
  const int title = LoadGraphFromFile(ZARK_BINARY_DIR "/demo-game/Data/Picture/Title.png");
  ASSERT_NE(frame, -1);
  ASSERT_NE(title, -1);
  // Sky, the lighthouse's lamp and tower, the sea; none under the gauge.
  for (const auto& [x, y] : {std::pair{40, 20}, {470, 138}, {470, 200}, {600, 400}, {30, 470}}) {
    EXPECT_EQ(PixelColour(frame, x, y), PixelColour(title, x, y)) << x << "," << y;
  }
  (void)ReleaseLibraryHandle(frame);
  (void)ReleaseLibraryHandle(title);
}

}  // namespace zark::test::demo::run
