// Rebuilding the graphics after the screen mode changed and after the
// graphics were lost, headless over real files.
#include "shell/graphic_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "platform/images/graphs.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::IsValidGraph;
using zark::test::PixelColour;
using zark::test::TempDir;

// Checks that graphics are rebuilt after a screen mode change and refilled after they are lost.
// SetUp writes three solid PNGs into the game's Data folder, loads two of them through the graphic
// cache, and builds the transition screens with a 12-frame rule. Current snapshots the handle
// table and the three transition handles so a test can compare them across a reload. TearDown
// releases every graphic and clears the globals so the next test starts empty.
class GraphicReloadTest : public zark::test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    gGameFolder = game_.Text();
    gGameDataPath = gGameFolder + "Data/";
    AppStateServices services;
    // Every transition index maps to rule.png, the file written below, so reloading the rule can
    // find it.
    services.transitionRuleName = [](int) { return std::string("rule.png"); };
    SetAppStateServices(services);
    ASSERT_TRUE(zark::test::WriteSolidPng(game_.Path() / "Data/rule.png", 64, 48, 0x808080));
    ASSERT_TRUE(zark::test::WriteSolidPng(game_.Path() / "Data/chara.png", 96, 64, 0x102030));
    ASSERT_TRUE(zark::test::WriteSolidPng(game_.Path() / "Data/tiles.png", 64, 64, 0x405060));
    ASSERT_TRUE(LoadGraphic(3, 2, 0, "chara.png"));
    ASSERT_TRUE(LoadGraphic(32, 32, 1, "tiles.png"));
    gAppState = AppState{};
    gAppState.CreateTransitionScreens();
    gAppState.LoadTransitionRule(0, 12, 1);
  }
  void TearDown() override {
    (void)ReleaseAllGraphics();
    gAppState = AppState{};
    gGameFolder.clear();
    gGameDataPath.clear();
    PlatformTest::TearDown();
  }

  struct Graphics {
    std::vector<std::vector<int>> cache;
    int transitionScreen, frozenScreen, rule;
  };
  static Graphics Current() {
    return {gGraphicHandles, gAppState.transitionScreen, gAppState.frozenScreen,
            gAppState.loadedRuleImage};
  }

  TempDir game_;
  // Tests start with the temp directory current rather than the game folder, so the check that a
  // reload leaves the game folder current shows the reload changed it.
  zark::test::ScopedCurrentDir folder_{std::filesystem::temp_directory_path()};
};

TEST_F(GraphicReloadTest, ScreenModeChangesGiveEveryImageNewHandles) {
  // Full screen, then back to a window at twice the size: each a mode change.
  for (const auto change : {+[] { return ChangeWindowMode(0); },
                            +[] { return ChangeWindowMode(1) + SetWindowScale(2.0, -1.0); }}) {
    const Graphics before = Current();
    ASSERT_EQ(change(), 0);
    // Cleared so that the 1 checked at the end shows the reload set it.
    gAppState.tilesetReload = 0;
    ReloadAllGraphics();

    const Graphics after = Current();
    ASSERT_EQ(after.cache.size(), before.cache.size());
    // Every cache entry keeps its count of handles, with each new handle valid and each old one
    // invalid.
    for (std::size_t entry = 0; entry < after.cache.size(); ++entry) {
      ASSERT_EQ(after.cache[entry].size(), before.cache[entry].size());
      for (std::size_t i = 0; i < after.cache[entry].size(); ++i) {
        EXPECT_TRUE(IsValidGraph(after.cache[entry][i]));
        EXPECT_FALSE(IsValidGraph(before.cache[entry][i]));
      }
    }
    // The cells are cut as before, from the image read again.
    const std::vector<int>& chara = gGraphicHandles[gGraphicIndex.at("chara.png")];
    // chara.png keeps its 7 entries and tiles.png its 5, as loaded in SetUp, and the last chara
    // cell shows the file's colour.
    EXPECT_EQ(chara.size(), 7u);
    EXPECT_EQ(PixelColour(chara[6], 31, 31), 0x102030u);
    EXPECT_EQ(gGraphicHandles[gGraphicIndex.at("tiles.png")].size(), 5u);

    for (int graph : {after.transitionScreen, after.frozenScreen, after.rule}) {
      EXPECT_TRUE(IsValidGraph(graph));
    }
    for (int graph : {before.transitionScreen, before.frozenScreen, before.rule}) {
      EXPECT_FALSE(IsValidGraph(graph));
    }
    // The rule's 12 frames survive the reload.
    EXPECT_EQ(gAppState.transitionFrames, 12);
    EXPECT_EQ(gAppState.tilesetReload, 1);
    EXPECT_EQ(std::filesystem::current_path(), game_.Path());
  }
}

TEST_F(GraphicReloadTest, LostGraphicsAreRefilledIntoTheSameHandles) {
  const Graphics before = Current();
  // The file is rewritten in a new colour before the restore. Every cell showing 0x0A0B0C
  // therefore proves the pixels were read again while the handle numbers stayed equal to the
  // snapshot.
  ASSERT_TRUE(zark::test::WriteSolidPng(game_.Path() / "Data/chara.png", 96, 64, 0x0A0B0C));
  RestoreGraphicsCallback();
  EXPECT_EQ(gGraphicHandles, before.cache);
  for (int cell : gGraphicHandles[gGraphicIndex.at("chara.png")]) {
    EXPECT_EQ(PixelColour(cell, 0, 0), 0x0A0B0Cu);
  }
  EXPECT_TRUE(IsValidGraph(gAppState.loadedRuleImage));
  EXPECT_EQ(gAppState.tilesetReload, 1);
}

}  // namespace
