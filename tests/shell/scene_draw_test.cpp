// The draw phase of the frame step and the map scene in their layer order,
// the draw list's row offset, and the game scene's construction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "tests/shell/frame_step_recorder.h"

namespace zark::test {
namespace {

using Log = std::vector<std::string>;

// SetUp and TearDown both set 32-pixel tiles and a 480-pixel screen height, so each test starts
// and leaves with the values DrawListScrollOffset's cases assume.
class SceneDrawTest : public FrameStepTest {
 protected:
  void SetUp() override {
    FrameStepTest::SetUp();
    gTileSize = 32;
    gScreenHeight = 480;
  }
  void TearDown() override {
    gTileSize = 32;
    gScreenHeight = 480;
    FrameStepTest::TearDown();
  }

  // The drawing part of one drawn frame.
  static Log DrawnPart(const Log& log) { return Between(log, "filters 0", "no such entry"); }
};

TEST_F(SceneDrawTest, DrawnFrameDrawsItsLayersInOrder) {
  gMapEvents.resize(2);
  gMapState.parallelCommonEvents = {CommonEventRunner{4}};
  gMapState.mapData.header.height = 10;
  // 160 quarter pixels are 40 pixels, the offset each "next item 40" entry carries.
  gMapState.scrollY = 160;  // 40 pixels
  gDebugWindowDirty = 1;
  gAppState.tileDrawRowMarker = 5;
  ManualClock clock;
  SetPlatformClock(&clock);
  GameScene scene;
  scene.pacing.drawThisFrame = true;
  scene.pacing.accumulator = 1.5f;
  CallLog log;
  // Events 0 and 1, the player, follower 0, upper tile row 3, and items that
  // name nothing the scene has (event 7, follower 5, -5), then the end.
  FrameStepCalls calls = RecordingCalls(log, scene, {0, -10, -11, -1003, 7, -16, -5, 1}, 1);
  // Each tile pass advances the manual clock by 40, so the three passes (0, 1 at row 3 and 2) make
  // drawDuration 120.
  calls.drawTiles = [&](TileMap&, int pass, int row) {
    log.Add("tiles " + std::to_string(pass) + " " + std::to_string(row));
    clock.Advance(40);
  };
  StepGameFrame(scene, calls);
  SetPlatformClock(nullptr);

  EXPECT_EQ(DrawnPart(log.entries),
            (Log{"filters 0", "tone 00",
                 // the map scene
                 "tone 00", "panorama", "pictures -2", "tone 00", "tiles 0 -1", "pictures -1",
                 "tone 00", "begin list", "tone 00 brightness", "next item 40", "sprite event 0",
                 "next item 40", "sprite player", "next item 40", "sprite follower 0",
                 "next item 40", "tiles 1 3", "next item 40", "next item 40", "next item 40",
                 "next item 40", "sprite event 1", "next item 40", "tiles 2 -1", "fog",
                 // over the scene
                 "tone 10", "tone 01", "filters 1", "capture 1", "release <MAP_SCREENSHOT>",
                 "pictures 0", "message draw", "choice draw", "pictures 1", "flash", "transition",
                 "input box main", "input box event", "input box event", "input box runner 4",
                 "title line", "filters 2", "debug window"}));
  // A drawn frame marks itself drawn, zeroes the pacing accumulator and resets tileDrawRowMarker
  // to -99999.
  EXPECT_TRUE(scene.pacing.previousFrameDrawn);
  EXPECT_EQ(scene.pacing.accumulator, 0.0f);
  EXPECT_EQ(gAppState.tileDrawRowMarker, -99999);
  EXPECT_EQ(gAppState.drawDuration, 120);
}

// A pending second capture draws only the filters, the transition and the title line; a frozen
// screen replaces the map scene with "frozen screen"; frames not chosen, or with a transition
// prepared, draw nothing.
TEST_F(SceneDrawTest, DrawPhaseStates) {
  const Log overScene = {"filters 1",      "capture 1",  "pictures 0", "message draw",
                         "choice draw",    "pictures 1", "flash",      "transition",
                         "input box main", "title line", "filters 2"};
  Log frozen = {"filters 0", "tone 00", "frozen screen", "tone 10", "tone 01"};
  frozen.insert(frozen.end(), overScene.begin(), overScene.end());
  const struct {
    const char* state;
    Log expected;  // empty: nothing drawn
  } cases[] = {
      {"second capture pending", {"filters 0", "transition", "title line", "filters 2"}},
      {"frozen", frozen},
      {"not chosen", {}},
      {"transition prepared", {}},
  };
  for (const auto& c : cases) {
    // The game state is reset for each case, so a flag set for one case does not carry into the
    // next.
    ResetGameState();
    const std::string state = c.state;
    if (state == "second capture pending") gAppState.transitionCaptureAgain = 1;
    if (state == "frozen") gScreenLive = 0;
    if (state == "transition prepared") gAppState.transitionPrepared = 1;
    gAppState.eventGraphicsReload = 1;
    GameScene scene;
    scene.pacing.drawThisFrame = state != "not chosen";
    scene.pacing.previousFrameDrawn = true;
    scene.pacing.accumulator = 1.0f;
    CallLog log;
    StepGameFrame(scene, RecordingCalls(log, scene));
    EXPECT_EQ(DrawnPart(log.entries), c.expected) << state;
    const bool drawn = !c.expected.empty();
    EXPECT_EQ(scene.pacing.previousFrameDrawn, drawn) << state;
    // A frame that draws nothing keeps the accumulator at 1.0 and leaves eventGraphicsReload at 1.
    EXPECT_EQ(scene.pacing.accumulator, drawn ? 0.0f : 1.0f) << state;
    EXPECT_EQ(gAppState.eventGraphicsReload, drawn ? 0 : 1) << state;
  }
}

// In mode 0, 1320 is 330 pixels, and less one 320-pixel map height gives 10; -40 is -10 pixels,
// and plus 320 gives 310. In mode 1 a 20-row map gives -440 for 800 (200 − 640) but 40 for 160. A
// map of height 0 gives 0.
TEST_F(SceneDrawTest, DrawListOffsetIsTheScrollBroughtIntoTheMap) {
  // 32-pixel tiles, a screen 15 tiles high; scroll in quarter pixels.
  const struct {
    int scroll;
    int height;
    int mode;
    int expected;
  } cases[] = {
      {160, 10, 0, 40},  {1320, 10, 0, 10}, {-40, 10, 0, 310},  {-2600, 10, 0, 310},
      {-3, 10, 0, 0},    {160, 20, 1, 40},  {800, 20, 1, -440}, {160, 10, 1, -280},
      {-40, 20, 1, -10}, {-40, 10, 2, -10}, {160, 0, 0, 0},     {160, 0, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawListScrollOffset(c.scroll, c.height, c.mode), c.expected)
        << c.scroll << " " << c.height << " " << c.mode;
  }
}

TEST_F(SceneDrawTest, SceneIsBuiltForTheCurrentCharacters) {
  const int slices[][2] = {{16, 2}, {32, 4}, {40, 5}, {48, 4}, {24, 4}};
  // The scene built below with a tile unit of 40 gets rowSlicesPerTile 5, the same as
  // DrawListRowSlices(40).
  for (const auto& s : slices) EXPECT_EQ(DrawListRowSlices(s[0]), s[1]) << s[0];

  // The tile unit option is kept so it can be restored after the block.
  const std::int8_t unit = gBasicInfo.options[kOptionTileUnit];
  gBasicInfo.options[kOptionTileUnit] = 40;
  gMapEvents.resize(3);
  gAppState.eventGraphicsReload = 0;
  {
    GameScene scene;
    EXPECT_EQ(scene.drawList.rowSlicesPerTile, 5);
    // Building the scene points the shared window and panorama pointers at its members and sets
    // eventGraphicsReload to 1.
    EXPECT_EQ(gMessageWindow, &scene.messageWindow);
    EXPECT_EQ(gChoiceWindow, &scene.choiceWindow);
    EXPECT_EQ(gAppState.panoramaLayer, &scene.panorama);
    EXPECT_EQ(scene.playerSprite.Character(), &gPlayer);
    EXPECT_EQ(gAppState.eventGraphicsReload, 1);
    // One follower sprite is made for each of the player's five followers, and one event sprite
    // for each map event.
    ASSERT_EQ(scene.followerSprites.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(scene.followerSprites[i].Character(), &gPlayer.followers[i]);
    }
    ASSERT_EQ(scene.eventSprites.size(), 3u);
    EXPECT_EQ(scene.eventSprites[1].Character(), &gMapEvents[1]);

    // Only scenes 0 and 1 have frame functions; 0 returns at once.
    for (int number : {0, -1, 2}) {
      // Dispatching scene 0, -1 or 2 leaves gSceneNumber unchanged.
      gSceneNumber = number;
      DispatchScene(scene);
      EXPECT_EQ(gSceneNumber, number);
    }
  }
  gBasicInfo.options[kOptionTileUnit] = unit;
  // Destroying the scene at the block's end sets the shared pointers back to null.
  EXPECT_EQ(gMessageWindow, nullptr);
  EXPECT_EQ(gChoiceWindow, nullptr);
  EXPECT_EQ(gAppState.panoramaLayer, nullptr);
  EXPECT_EQ(gAppState.fogLayer, nullptr);
}

}  // namespace
}  // namespace zark::test
