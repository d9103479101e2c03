/*
 * Tests the game-system save part when it is the only part of a save. A cache-only load must park
 * the saved fields in the save manager's snapshot and leave the running record, the language and
 * the cursor untouched. An applied load must copy the fields back and re-apply their effects: the
 * language, the cursor visibility and a work screen for the filters. It also reads a version-124
 * file from the part writer, whose newer fields keep their defaults, and treats a truncated part
 * as a damaged file. beginApply resets gGameSystem, so fields absent from a file come back as
 * defaults.
 */
#include "save/game_system_part.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "tests/save/save_test_fixture.h"
#include "tests/support/save_part_writer.h"

namespace zark::test {
namespace {

// The game-system state as the only part of a save; an applied load starts
// from a fresh record.
class GameSystemPartTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    SaveStateServices services;
    services.parts.push_back(GameSystemSavePart());
    // Without this reset, fields the file lacks would keep whatever the running game held before
    // the load.
    services.beginApply = [] { gGameSystem = GameSystemState{}; };
    services.endApply = [] { return true; };
    SetSaveStateServices(std::move(services));
    gGameSystem = GameSystemState{};
    // Cursor visibility is global platform state; it is set shown here and in TearDown, so the
    // hidden-cursor check always starts from a known value.
    SetMouseCursorVisible(1);
  }
  void TearDown() override {
    gGameSystem = GameSystemState{};
    gGameSystem.ForgetPlatformHandles();
    (void)DeleteAllGraphs(0);
    SetMouseCursorVisible(1);
    SaveTest::TearDown();
  }

  static const GameSystemState& Cached(const std::string& path) {
    // at() throws if no snapshot was stored under the path, so a load that cached nothing fails
    // the test instead of reading stale data.
    return std::any_cast<const GameSystemState&>(gSaveManager.snapshots.at(path).parts.at(0));
  }
};

TEST_F(GameSystemPartTest, ACachedLoadLeavesTheRunningGameAloneAnAppliedOneTakesTheState) {
  gGameSystem.PlaySeconds = 1234;
  gGameSystem.LanguageOverride = 1;
  gGameSystem.MouseCursorShown = 0;
  // These values come back in the cache and after the applied load: FiltersActive 1 and
  // FilterLayers[0].BlurTarget 4.
  gGameSystem.SetScreenFilter(3, 4, 0, 0, 10);
  gGameSystem.PanoramaFile = "Picture/Sky.png";
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));

  gGameSystem = GameSystemState{};
  // Japanese is set first to show that the cached load leaves the language alone; the applied load
  // below is expected to switch it to English, from the saved LanguageOverride of 1.
  gLanguage = kLanguageJapanese;
  ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
  const GameSystemState& cached = Cached(SaveFilePath(1, "Save/SaveData"));
  EXPECT_EQ(cached.PlaySeconds, 1234);
  EXPECT_EQ(cached.FiltersActive, 1);
  // The snapshot keeps no platform handle; only the applied load is expected to make a work
  // screen, so WorkScreen stays -1 here.
  EXPECT_EQ(cached.WorkScreen, -1);
  EXPECT_EQ(gLanguage, kLanguageJapanese);
  EXPECT_TRUE(IsMouseCursorShown());
  // The running record still holds the defaults set just before the cached load.
  EXPECT_EQ(gGameSystem.PlaySeconds, 0);
  EXPECT_EQ(gGameSystem.FiltersActive, 0);
  EXPECT_EQ(gGameSystem.WorkScreen, -1);

  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  EXPECT_EQ(gGameSystem.PlaySeconds, 1234);
  EXPECT_EQ(gGameSystem.PanoramaFile, "Picture/Sky.png");
  EXPECT_EQ(gGameSystem.FilterLayers[0].BlurTarget, 4);
  EXPECT_EQ(gLanguage, kLanguageEnglish);
  EXPECT_FALSE(IsMouseCursorShown());
  EXPECT_NE(gGameSystem.WorkScreen, -1);
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(GameSystemPartTest, AVersion124FileFromThePartWriterLoads) {
  GameSystemState stored;
  stored.PlaySeconds = 77;
  stored.FollowersActive = 0;
  stored.RouteRunsWhileMoving = 1;
  stored.RubyFontSize = 99;  // a version-126 field: not in the file
  SaveFileSpec spec;
  spec.version = 124;
  // The writer shapes the fields for version 124, and spec.version stamps the same version in the
  // header, so the reader takes the older form.
  spec.parts = WriteGameSystemSavePart(stored, 124);
  Put("Save/SaveData03.sav", WriteSaveFileBytes(spec));

  ASSERT_TRUE(LoadGame(3, false, false, "Save/SaveData"));
  const GameSystemState& cached = Cached(SaveFilePath(3, "Save/SaveData"));
  EXPECT_EQ(cached.PlaySeconds, 77);
  EXPECT_EQ(cached.FollowersActive, 0);
  EXPECT_EQ(cached.RouteRunsWhileMoving, 1);
  // RubyFontSize was never written, so the cached record keeps the default a fresh GameSystemState
  // has.
  EXPECT_EQ(cached.RubyFontSize, GameSystemState{}.RubyFontSize);
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(GameSystemPartTest, ACutPartIsADamagedFile) {
  std::vector<std::uint8_t> part = WriteGameSystemSavePart(GameSystemState{}, 140);
  // Dropping the last 3 bytes leaves the part ending partway through its fields.
  part.resize(part.size() - 3);
  SaveFileSpec spec;
  spec.parts = part;
  Put("Save/SaveData04.sav", WriteSaveFileBytes(spec));
  gGameSystem.PlaySeconds = 5;
  EXPECT_FALSE(LoadGame(4, true, false, "Save/SaveData"));
  // A failed applied load leaves the running record as it was (PlaySeconds stays 5), and the file
  // is renamed aside with .broken.
  EXPECT_EQ(gGameSystem.PlaySeconds, 5);
  EXPECT_TRUE(Exists("Save/SaveData04.sav.broken"));
}

}  // namespace
}  // namespace zark::test
