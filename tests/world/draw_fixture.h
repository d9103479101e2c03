// A headless platform, a data folder of images made here and a small map in
// memory, for the map drawing tests; pixels are read back from the back
// screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "data/data_services.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/world/world_fixture.h"

namespace zark::test {

inline std::vector<std::string> gDrawReports;
inline std::vector<int> gDrawExitCodes;

// Chip v of the test tileset: one colour per chip.
inline std::uint32_t ChipColour(int v) {
  return 0x200000u + static_cast<std::uint32_t>(v) * 0x010305u;
}
// Quarter cell `index` (from 0, row by row) of a test autotile image.
inline std::uint32_t QuarterColour(int index) {
  return 0xC00000u + static_cast<std::uint32_t>(index) * 0x000301u;
}
inline constexpr std::uint32_t kBackground = 0x000000;

class DrawTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    ASSERT_EQ(InitializePlatform(), 0);
    (void)ReleaseAllGraphics();
    gGameDataPath = dir_.Text() + "Data/";
    gDrawReports.clear();
    gDrawExitCodes.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gDrawReports.push_back(a + "|" + b + "|" + c);
    });
    SetDataServices({[](int code) { gDrawExitCodes.push_back(code); }});
    (void)EraseWholeDrawTarget();
  }
  void TearDown() override {
    (void)ReleaseAllGraphics();
    SetErrorReportHandler(nullptr);
    SetDataServices({});
    gGameDataPath.clear();
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    WorldTest::TearDown();
  }

  std::filesystem::path DataFile(const std::string& name) const {
    return dir_.Path() / "Data" / name;
  }
  // A tileset of `rows` rows of 8 chips of 32 pixels, each chip one colour.
  void WriteTileset(const std::string& name, int rows) {
    ASSERT_TRUE(WritePng(DataFile(name), 256, rows * 32,
                         [](int x, int y) { return ChipColour(y / 32 * 8 + x / 32); }));
  }
  // An autotile image of `frames` frames, five tiles high, each quarter cell
  // one colour.
  void WriteAutotile(const std::string& name, int frames, int heightTiles = 5) {
    ASSERT_TRUE(WritePng(DataFile(name), frames * 32, heightTiles * 32, [frames](int x, int y) {
      return QuarterColour(y / 16 * 2 * frames + x / 16);
    }));
  }
  static std::uint32_t Pixel(int x, int y) { return PixelColour(-2, x, y); }
  static void SetCell(int layer, int x, int y, int value) {
    gMapState.mapData.layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(x)]
                            [static_cast<std::size_t>(y)] = value;
  }

  TempDir dir_;
};

}  // namespace zark::test
