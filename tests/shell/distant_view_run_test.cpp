// The distant view of the map the player arrives on, shown by the real
// player: a map that names its view by text shows that view, whatever the
// map before showed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::distant_view_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kAssignLiterals = 4 | 8;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// System type 13, the numbered views: one entry "red.png" that does not move.
DatabaseTypeContents ViewList() {
  DatabaseTypeContents type = MakeDatabaseType("views", 4, 1);
  type.fieldCodes = {2000, 1000, 1001, 1002};
  type.fieldNames = {"file", "x speed", "y speed", "parallax"};
  type.entries = {DatabaseEntryContents{{0, 0, 0}, {"red.png"}}};
  type.dataNames = {"red"};
  type.defaults = {0, 0, 0, 0};
  type.settingBytes.assign(4, 0);
  type.settingTexts.assign(4, "");
  type.optionTexts.assign(4, {});
  type.optionValues.assign(4, {});
  return type;
}

std::uint32_t Pixel(const TempDir& shots, int frame) {
  const int shot =
      LoadGraphFromFile((shots.Path() / ("frame-" + std::to_string(frame) + ".png")).string());
  if (shot == -1) return 0xDEADBEEF;
  const std::uint32_t colour = PixelColour(shot, 24, 100) & 0xFFFFFF;
  (void)ReleaseLibraryHandle(shot);
  return colour;
}

class DistantViewRunTest : public PlatformTest {};

// Map 0 shows view 0 of the list (red); map 1 names "blue.png" in its
// settings' text. The player goes to map 1 and back again.
TEST_F(DistantViewRunTest, AMapNamingItsViewByTextShowsItAfterAMapWithANumberedView) {
  TempDir game;
  TempDir shots;
  WriteLeastGameWithVariables(game);
  MapSettingsEntry numbered;
  numbered.file = "MapData/Map000.mps";
  numbered.panorama = 0;
  MapSettingsEntry byText;
  byText.file = "MapData/Map001.mps";
  byText.panorama = -3;
  byText.panoramaText = "blue.png\n0\n0\n0";
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  system.types[0] = MakeMapSettingsType({numbered, byText});
  system.types[13] = ViewList();
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  game.Write("Data/MapData/Map001.mps", AsText(WriteMapFile(MapFileContents{})));
  WriteAutoRunCommonEvent(
      game,
      {MakeCommand(180, {5}), MakeCommand(121, {kVariable0, 1, 0, kAssignLiterals}),
       MakeCommand(130, {-1, 3, 4, 1}), MakeCommand(180, {20}), MakeCommand(130, {-1, 3, 4, 0}),
       MakeCommand(180, {100000})},
      "there and back");
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/red.png", 640, 480, kRed));
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/blue.png", 640, 480, kBlue));

  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=50", "ZARK_NO_PACING=1", "ZARK_CONFIRM_ERROR_REPORTS=1",
       "ZARK_SCREENSHOT_FRAMES=3,18,45", "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Pixel(shots, 3), kRed);
  EXPECT_EQ(Pixel(shots, 18), kBlue) << "map 1's own view";
  EXPECT_EQ(Pixel(shots, 45), kRed) << "map 0's again";
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"))
      << game.Read("Game_ErrorLog.txt");
}

// A map naming a view file that is not there reports the file it named, as
// any changed view file does, and not a numbered view.
TEST_F(DistantViewRunTest, AMissingViewFileNamedByAMapIsReportedAsAFile) {
  TempDir game;
  WriteLeastGameWithVariables(game);
  MapSettingsEntry byText;
  byText.file = "MapData/Map000.mps";
  byText.panorama = -3;
  byText.panoramaText = "gone.png\n0\n0\n0";
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[0] = MakeMapSettingsType({byText});
  system.types[13] = ViewList();
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);

  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=5", "ZARK_NO_PACING=1", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string log = game.Read("Game_ErrorLog.txt");
  EXPECT_NE(log.find("遠景画像が変更されましたが、以下の画像はありません！"), std::string::npos)
      << log;
  EXPECT_NE(log.find("gone.png"), std::string::npos) << log;
  EXPECT_EQ(log.find("番に変更されましたが"), std::string::npos) << log;
}

}  // namespace zark::test::distant_view_run
