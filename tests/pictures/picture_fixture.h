// A small headless screen, a data folder of images made in the test, the
// reports collected, and an empty picture list and file cache for every
// picture test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/game_setup.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "pictures/picture_services.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "presentation/game_system_state.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test {

inline std::vector<std::string> gPictureReports;

// The argument that leaves a picture's value as it is, and the colour
// argument that leaves its colour.
inline constexpr int kKeep = -1000000;
inline constexpr int kKeepColour = 0x1000000;

// The numbers of the list's pictures, in list order.
inline std::vector<int> PictureNumbers(const PictureList& list) {
  std::vector<int> numbers;
  for (const Picture& p : list.pictures) numbers.push_back(p.number);
  return numbers;
}

class PictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    (void)SetScreenModeSize(kWidth, kHeight, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
    gWindowScale = 1;
    gFramePeriod = 1;
    gTestPlay = 0;
    gTileSize = 16;
    gGameDataPath = data_.Text();
    gGameSystem = GameSystemState{};
    ClearPictureServices();
    gPictureReports.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gPictureReports.push_back(a + "|" + b + "|" + c);
    });
    gPictureList.Reset(true);
    ClearScreen(0x000000);
  }
  void TearDown() override {
    gPictureList.Reset(true);
    SetErrorReportHandler(nullptr);
    ClearPictureServices();
    gScreenWidth = 640;
    gScreenHeight = 480;
    gTileSize = 32;
    gGameDataPath.clear();
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
  }

  // A solid image below the data folder.
  void Image(const std::string& name, int width, int height, std::uint32_t colour) {
    ASSERT_TRUE(WriteSolidPng(data_.Path() / name, width, height, colour));
  }
  void Image(const std::string& name, int width, int height,
             const std::function<std::uint32_t(int, int)>& colour) {
    ASSERT_TRUE(WritePng(data_.Path() / name, width, height, colour));
  }

  static void ClearScreen(std::uint32_t colour) {
    (void)SetDrawTarget(kBackScreen);
    (void)SetBlendModeForDrawing(0, 255);
    (void)DrawRectangleShape(0, 0, kWidth, kHeight, colour, 1);
  }
  static std::uint32_t At(int x, int y) { return PixelColour(kBackScreen, x, y); }

  // The record of `number`, or nullptr.
  static Picture* Find(int number) {
    for (Picture& p : gPictureList.pictures) {
      if (p.number == number) return &p;
    }
    return nullptr;
  }

  // A plain show of a file: position, opacity 255, no tween.
  static void Show(int number, const std::string& name, int x, int y, int divX = 1, int divY = 1,
                   int anchor = 0, int blend = 0, int shapeFlag = 0) {
    ShowShapePictures(number, number, name, divX, divY, x, y, 1, 255, blend, 0, 100, 100, 0, anchor,
                      6579300, 0, 0, shapeFlag);
  }

  TempDir data_;
};

}  // namespace zark::test
