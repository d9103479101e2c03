// Whole-program runs that show the map: the demo game's tiles and characters
// on screen, and a damaged cell ending the run.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "data/map_data.h"
#include "data/map_file.h"
#include "platform/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::PixelColour;
using zark::test::TempDir;

constexpr int kTile = 32;

class MapDrawRunTest : public zark::test::PlatformTest {};

TEST_F(MapDrawRunTest, DemoShowsItsChipsWhereTheMapHasThem) {
  TempDir game;
  TempDir shots;
  std::filesystem::copy(std::filesystem::path(ZARK_BINARY_DIR) / "demo-game" / "Data",
                        game.Path() / "Data", std::filesystem::copy_options::recursive);
  const auto run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60", "ZARK_SCREENSHOT_FRAMES=60",
       "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int frame = LoadGraphFromFile((shots.Path() / "frame-60.png").string());
  const int tiles = LoadGraphFromFile(game.Text() + "Data/Tiles/Harbour.png");
  ASSERT_NE(frame, -1);
  ASSERT_NE(tiles, -1);
  MapData map;
  ASSERT_TRUE(LoadMapFile(map, game.Text() + "Data/", "MapData/Harbour.map"));
  ASSERT_GE(map.header.width, 20);
  ASSERT_GE(map.header.height, 15);

  // Cells of one plain chip and nothing above it, away from the events.
  int compared = 0;
  int differing = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) {
      const auto cell = [&](int layer) {
        return map.layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(x)]
                         [static_cast<std::size_t>(y)];
      };
      if (cell(0) >= kEmptyMapCell || cell(1) != kEmptyMapCell || cell(2) != kEmptyMapCell) {
        continue;
      }
      bool nearEvent = false;
      for (const MapEvent& e : map.events) nearEvent |= e.x == x && (e.y == y || e.y == y + 1);
      if (nearEvent) continue;
      ++compared;
      const int chip = cell(0);
      bool same = true;
      for (const auto& [dx, dy] : {std::pair{1, 1}, {30, 2}, {5, 29}, {16, 16}}) {
        same &= PixelColour(frame, x * kTile + dx, y * kTile + dy) ==
                PixelColour(tiles, chip % 8 * kTile + dx, chip / 8 * kTile + dy);
      }
      differing += same ? 0 : 1;
    }
  }
  EXPECT_GT(compared, 100);
  // Only the player, drawn over two cells, may hide a chip.
  EXPECT_LE(differing, 2);

  (void)ReleaseLibraryHandle(frame);
  (void)ReleaseLibraryHandle(tiles);
}

TEST_F(MapDrawRunTest, ANegativeCellEndsTheRunWithItsMessage) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::MapFileContents contents;
  contents.map.header.width = 20;
  contents.map.header.height = 15;
  ResizeMapLayers(contents.map);
  contents.map.layers[0][3][4] = -7;
  game.Write("Data/MapData/Map000.mps",
             std::string(reinterpret_cast<const char*>(zark::test::WriteMapFile(contents).data()),
                         zark::test::WriteMapFile(contents).size()));
  // The report waits for a key; closing the window answers it.
  const auto run = zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                                                {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=300"}, SIGTERM,
                                                "Game_ErrorLog.txt", "-7");
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  const std::string log = game.Read("Game_ErrorLog.txt");
  EXPECT_NE(log.find("-7"), std::string::npos) << log;
}

}  // namespace
