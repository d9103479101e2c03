// Whole-program runs that show the map: the demo game's tiles and characters
// on screen, and a damaged cell ending the run.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "data/map_data.h"
#include "data/map_file.h"
#include "data/tile_sets.h"
#include "platform/images/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::PixelColour;
using zark::test::TempDir;

constexpr int kTile = 32;

class MapDrawRunTest : public zark::test::PlatformTest {};

TEST_F(MapDrawRunTest, DemoShowsItsChipsWhereTheMapHasThem) {
  TempDir game;
  TempDir shots;
  zark::test::demo::CopyDemoData(game);
  // Enter takes New game on the title; by frame 55 the title picture is
  // gone and the name prompt's window not yet shown.
  shots.Write("input.txt", "35 28 down\n37 28 up\n");
  const auto run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=55", "ZARK_SCREENSHOT_FRAMES=55",
       "ZARK_SCREENSHOT_DIR=" + shots.Text(),
       "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int frame = LoadGraphFromFile((shots.Path() / "frame-55.png").string());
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

// Each quarter cell of the fixture's autotile image in its own colour.
std::uint32_t QuarterColour(int index) {
  return 0x400000u + static_cast<std::uint32_t>(index) * 0x0305u;
}
int QuarterIndex(std::uint32_t colour) { return static_cast<int>((colour - 0x400000u) / 0x0305u); }

// A game of one map: an animated autotile of two frames in its left half, the
// right half empty over a distant view that moves one pixel a frame.
void WriteScrollingGame(const TempDir& game) {
  zark::test::WriteLeastGame(game);
  zark::test::DatabaseContents system = zark::test::MakeDatabase(8, 3, 1);
  zark::test::MapSettingsEntry map;
  map.file = "MapData/Map000.mps";
  map.panorama = -3;
  map.panoramaText = "Picture/view.png\n8\n0\n0";
  system.types[0] = zark::test::MakeMapSettingsType({map});
  zark::test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);

  zark::test::TileSetFileContents tileSets;
  zark::test::StoredTileSet stored;
  stored.tileSet.imageFiles[0] = "Tiles/base.png";
  stored.tileSet.imageFiles[1] = "Tiles/auto.png";
  tileSets.tileSets.push_back(stored);
  game.Write("Data/BasicData/TileSetData.dat",
             zark::test::AsText(zark::test::WriteTileSetFile(tileSets)));

  zark::test::MapFileContents contents;
  ResizeMapLayers(contents.map);
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 15; ++y)
      contents.map.layers[0][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 201234;
  }
  game.Write("Data/MapData/Map000.mps", zark::test::AsText(zark::test::WriteMapFile(contents)));

  ASSERT_TRUE(zark::test::WritePng(game.Path() / "Data/Tiles/base.png", 256, 64,
                                   [](int, int) { return 0x101010u; }));
  ASSERT_TRUE(zark::test::WritePng(game.Path() / "Data/Tiles/auto.png", 64, 160, [](int x, int y) {
    return QuarterColour(y / 16 * 4 + x / 16);
  }));
  ASSERT_TRUE(
      zark::test::WritePng(game.Path() / "Data/Picture/view.png", 640, 480, [](int x, int y) {
        return static_cast<std::uint32_t>((x & 0xFF) << 16 | (x >> 8) << 8 | (y & 0x3F));
      }));
}

TEST_F(MapDrawRunTest, AutotilesAnimateAndTheDistantViewMoves) {
  TempDir game;
  TempDir shots;
  WriteScrollingGame(game);
  const auto run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=80", "ZARK_SCREENSHOT_FRAMES=60,68,80",
       "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"))
      << game.Read("Game_ErrorLog.txt");
  const int at60 = LoadGraphFromFile((shots.Path() / "frame-60.png").string());
  const int at68 = LoadGraphFromFile((shots.Path() / "frame-68.png").string());
  const int at80 = LoadGraphFromFile((shots.Path() / "frame-80.png").string());
  ASSERT_NE(at60, -1);
  ASSERT_NE(at68, -1);
  ASSERT_NE(at80, -1);
  // The distant view: eight frames later, eight pixels to the right.
  for (const auto& [x, y] : {std::pair{400, 10}, {500, 200}, {600, 470}}) {
    EXPECT_EQ(PixelColour(at68, x + 8, y), PixelColour(at60, x, y)) << x << "," << y;
  }
  EXPECT_NE(PixelColour(at68, 400, 10), PixelColour(at60, 400, 10));
  // The autotile's top-left quarter (shape row 1): the next frame twenty frames on.
  for (const auto& [x, y] : {std::pair{4, 4}, {100, 200}}) {
    const int before = QuarterIndex(PixelColour(at60, x, y));
    const int after = QuarterIndex(PixelColour(at80, x, y));
    EXPECT_TRUE((before == 8 && after == 10) || (before == 10 && after == 8))
        << before << " " << after;
  }
  (void)ReleaseLibraryHandle(at60);
  (void)ReleaseLibraryHandle(at68);
  (void)ReleaseLibraryHandle(at80);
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
