// A headless screen and a known text setting for the text drawer's tests:
// IPAGothic in every slot (monospaced, so ASCII is 12 and kanji 24 pixels
// wide at size 24), data version 300, window scale 1, and a colour table set
// directly unless a test builds one from the system database.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "platform/drawing/draw_state.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/text_compiler.h"
#include "presentation/text_drawer.h"
#include "tests/platform/platform_fixture.h"
#include "tests/presentation/text_test_support.h"
#include "tests/support/test_images.h"

namespace zark::test {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kBlue = 0x0000FF;

// "■" fills most of its 24-pixel cell in IPAGothic.
inline constexpr const char* kBlock = "■";

class TextDrawerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    savedInfo_ = gBasicInfo;
    gBasicInfo.values[kValueDataVersion] = 300;
    gBasicInfo.options[kOptionTileUnit] = 16;
    gBasicInfo.options[10] = 0;   // narrowing
    gBasicInfo.options[11] = 8;   // message line spacing
    gBasicInfo.options[12] = 16;  // choice line spacing
    gAppState = AppState();
    gAppState.oldTextLayout = 0;
    gGameSystem = GameSystemState();
    gGameSystem.BaseFontSize = 24;
    gFontHandleCache = FontHandleCache();
    gFontHandleCache.defaultFace = "IPAGothic";
    gFontHandleCache.slotFaces.assign(4, "IPAGothic");
    ResetFontCache();
    gWindowScale = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gTileSize = 16;
    gFramePeriod = 1;
    gSoftMode = 0;
    gTextReports.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gTextReports.push_back({a, b, c});
    });
    (void)EraseWholeDrawTarget();
  }
  void TearDown() override {
    ResetFontCache();
    (void)ReleaseAllGraphics();
    gFontHandleCache = FontHandleCache();
    gBasicInfo = savedInfo_;
    gAppState = AppState();
    gFramePeriod = 1;
    SetErrorReportHandler(nullptr);
    PlatformTest::TearDown();
  }

  // A drawer of compiled `source` with the given colour table.
  static TextDrawer Drawer(const std::string& source,
                           std::vector<std::uint32_t> colours = {kWhite, kRed, kGreen, kBlue}) {
    TextDrawer drawer;
    drawer.sourceText = Compile(source);
    drawer.colours = std::move(colours);
    drawer.coloursDirty = 0;
    return drawer;
  }
  static std::pair<int, int> Measure(TextDrawer& drawer) {
    int width = 0;
    int height = 0;
    MeasureText(drawer, &width, &height);
    return {width, height};
  }
  // Shows everything at once and draws at (x, y).
  static void DrawAll(TextDrawer& drawer, float x, float y, double scale = 1.0,
                      double angle = 0.0) {
    drawer.baseX = x;
    drawer.baseY = y;
    drawer.instantAtReset = 1;
    DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
    DrawMessageText(drawer, scale, scale, 1, angle);
  }
  // Whether any back-screen pixel in [x0, x1) x [y0, y1) has `colour`.
  static bool RegionHas(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (PixelColour(-2, x, y) == colour) return true;
      }
    }
    return false;
  }
  // Whether every pixel there is one of `colours`.
  static bool RegionOnly(int x0, int y0, int x1, int y1, std::vector<std::uint32_t> colours) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t pixel = PixelColour(-2, x, y);
        if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) return false;
      }
    }
    return true;
  }

  BasicInfo savedInfo_;
};

}  // namespace zark::test
