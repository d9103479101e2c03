// The update phase of the frame step in both orders, its early end, the map
// transfer, the per-frame bookkeeping and the re-initialisation after the
// interpreters were stopped, seen through a logging call table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/paths.h"
#include "data/database.h"
#include "interpreter/value_sources.h"
#include "platform/system/clock.h"
#include "presentation/sound_manager.h"
#include "shell/scene_reinit.h"
#include "tests/shell/frame_step_recorder.h"

namespace zark::test {
namespace {

using Log = std::vector<std::string>;

// Fills the music request and the current music fields the way a running game holds them, for the
// tests that re-register or replay music.
void SetBgmRequest(int id, const std::string& file, int volume, int speed, int start) {
  gGameSystem.RequestedBgmId = id;
  gGameSystem.CurrentBgmFile = file;
  gGameSystem.CurrentBgmVolume = volume;
  gGameSystem.CurrentBgmSpeed = speed;
  gGameSystem.CurrentBgmStart = start;
}

// The order for data version 231 and above. The player triggers are called twice: "01" before the
// interpreters and "10" after the runners. Layer scroll and download come before the interpreters.
// Runners 7 and 9 are UpdatePhaseTest's two parallel common events.
const Log kNewOrder = {"map",           "triggers 01",    "layer scroll",    "download",
                       "interpreter",   "runner 7",       "runner 9",        "triggers 10",
                       "choice update", "message update", "pictures update", "sound fades",
                       "app state",     "effects",        "flush saves"};
// The order for versions up to 230. A single trigger call, "11", comes after the runners, and
// layer scroll and download move to just before the save flush.
const Log kOldOrder = {"map",         "interpreter",   "runner 7",       "runner 9",
                       "triggers 11", "choice update", "message update", "pictures update",
                       "sound fades", "app state",     "effects",        "layer scroll",
                       "download",    "flush saves"};

class UpdatePhaseTest : public FrameStepTest {
 protected:
  void SetUp() override {
    FrameStepTest::SetUp();
    gMapState.parallelCommonEvents = {CommonEventRunner{7}, CommonEventRunner{9}};
  }
};

TEST_F(UpdatePhaseTest, OrderFollowsTheDataVersion) {
  const struct {
    int version;
    const Log& expected;
  } cases[] = {
      {231, kNewOrder}, {10000, kNewOrder}, {230, kOldOrder}, {100, kOldOrder}, {-5, kOldOrder}};
  for (const auto& c : cases) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    GameScene scene;
    CallLog log;
    StepGameFrame(scene, RecordingCalls(log, scene));
    EXPECT_EQ(log.entries, c.expected) << "data version " << c.version;
  }
}

TEST_F(UpdatePhaseTest, StoppedInterpretersEndTheFrameBeforeTheRest) {
  // In both orders the log ends with runner 9. The hook fires inside the interpreter entry, yet
  // both runners still run, so the stop is acted on only after the runners.
  const Log newOrderStop(kNewOrder.begin(), kNewOrder.begin() + 7);
  const Log oldOrderStop(kOldOrder.begin(), kOldOrder.begin() + 4);
  const struct {
    int version;
    const char* what;
    const Log& expected;
  } cases[] = {{231, "stop", newOrderStop}, {231, "halt", newOrderStop},
               {231, "quit", newOrderStop}, {230, "stop", oldOrderStop},
               {230, "halt", oldOrderStop}, {230, "quit", oldOrderStop}};
  for (const auto& c : cases) {
    // The state is reset inside the loop because a quit or stop left by one case would affect the
    // next.
    ResetGameState();
    gMapState.parallelCommonEvents = {CommonEventRunner{7}, CommonEventRunner{9}};
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    // A pending transfer and a known frame start time are planted so the test can show that the
    // early end touches neither.
    gAppState.transferPending = 1;
    gAppState.transferMapId = 3;
    gAppState.frameStartTimes[0] = 12345;
    const std::string what = c.what;
    GameScene scene;
    scene.pacing.drawThisFrame = true;
    // An accumulator that stays at 1.0 shows that the pacing bookkeeping at the end of the frame
    // was skipped.
    scene.pacing.accumulator = 1.0f;
    CallLog log;
    StepGameFrame(scene, RecordingCalls(log, scene, {}, 0, [&] {
                    if (what == "stop") gStopInterpreters = 1;
                    if (what == "halt") gHaltInterpreters = 1;
                    if (what == "quit") gSceneNumber = -1;
                  }));
    // No player input, transfer, windows, saves or drawing after the stop.
    EXPECT_EQ(log.entries, c.expected) << c.version << " " << what;
    EXPECT_EQ(gAppState.transferPending, 1) << what;
    EXPECT_EQ(gAppState.frameStartTimes[0], 12345) << what;
    EXPECT_EQ(scene.pacing.accumulator, 1.0f) << what;
    // The frame counter still advances to 1 despite the early end.
    EXPECT_EQ(gFrameCounter, 1) << what;
  }
}

TEST_F(UpdatePhaseTest, TransferAskedForByAnInterpreterRunsAfterThePlayer) {
  for (int version : {231, 230}) {
    ResetGameState();
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version);
    gMapEvents.resize(2);
    gPlayer.loadedShadow = 3;
    GameScene scene;
    CallLog log;
    // The hook asks for a transfer to map 5 at (6,8) from inside the interpreter step, after the
    // player's first trigger call.
    FrameStepCalls calls = RecordingCalls(log, scene, {}, 0, [] {
      gAppState.transferPending = 1;
      gAppState.transferMapId = 5;
      gAppState.transferX = 6;
      gAppState.transferY = 8;
    });
    // Wraps the logging loader so the new map brings three events where the old had two; the
    // sprite count checks that the rebuild follows the new event list.
    const auto logLoad = calls.loadMap;
    calls.loadMap = [&](int id) {
      logLoad(id);
      gMapEvents.resize(3);
    };
    StepGameFrame(scene, calls);

    // The player trigger entry differs by version, so the slice of the log starts where that
    // version calls it.
    const std::string player = version > 230 ? "triggers 10" : "triggers 11";
    EXPECT_EQ(Between(log.entries, player, "choice update"),
              (Log{player, "free sounds 0", "load map 5", "map sounds", "place 6,8",
                   "reset pattern", "map", "release graphics", "gather followers"}))
        << version;
    EXPECT_EQ(gAppState.transferPending, 0);
    EXPECT_EQ(gMapState.refreshEvents, 1);
    // The transfer clears the player's loaded shadow from 3 to -1.
    EXPECT_EQ(gPlayer.loadedShadow, -1);
    // The sprites were rebuilt for the new map's events.
    ASSERT_EQ(scene.eventSprites.size(), 3u);
    EXPECT_EQ(scene.eventSprites[2].Character(), &gMapEvents[2]);
    EXPECT_EQ(gAppState.panoramaLayer, &scene.panorama);
  }
}

TEST_F(FrameStepTest, TransferToTheSameMapOnlyPlacesThePlayer) {
  gMapState.mapId = 5;
  gMapEvents.resize(2);
  GameScene scene;
  // The address of the sprite storage is kept to prove that a same-map transfer does not rebuild
  // the event sprites.
  const CharacterSprite* sprites = scene.eventSprites.data();
  gAppState.transferPending = 1;
  gAppState.transferMapId = 5;
  gAppState.transferX = 1;
  gAppState.transferY = 2;
  CallLog log;
  TransferMap(scene, RecordingCalls(log, scene));
  // A same-map transfer frees no sounds, loads no map and releases no graphics, unlike the full
  // transfer above.
  EXPECT_EQ(log.entries, (Log{"place 1,2", "reset pattern", "map", "gather followers"}));
  EXPECT_EQ(gAppState.transferPending, 0);
  EXPECT_EQ(scene.eventSprites.data(), sprites);
}

TEST_F(FrameStepTest, FirstFrameAfterTheTitleBuildTransfersToTheStart) {
  // mapId -1 means no map is loaded, so the frame begins with a transfer to transferMapId. The
  // second "map" in the expected list is the update phase's own map update, which follows the
  // transfer's.
  gMapState.mapId = -1;
  gAppState.transferMapId = 2;
  gAppState.transferX = 4;
  gAppState.transferY = 6;
  GameScene scene;
  CallLog log;
  StepGameFrame(scene, RecordingCalls(log, scene));
  const Log start = {"free sounds 0",    "load map 2",       "map sounds",
                     "place 4,6",        "reset pattern",    "map",
                     "release graphics", "gather followers", "map"};
  ASSERT_GE(log.entries.size(), start.size());
  EXPECT_EQ(Log(log.entries.begin(), log.entries.begin() + 9), start);
  EXPECT_EQ(gMapState.mapId, 2);
}

TEST_F(FrameStepTest, StartMapThatFailsToLoadEndsTheFrameAtOnce) {
  gMapState.mapId = -1;
  gAppState.transferMapId = 2;
  GameScene scene;
  CallLog log;
  FrameStepCalls calls = RecordingCalls(log, scene);
  // The loader mimics a failed load by setting the scene number to -1. The log stops right after
  // it, and the frame counter stays 0, unlike the interpreter stop, which still reaches 1.
  calls.loadMap = [&](int id) {
    log.Add("load map " + std::to_string(id));
    gSceneNumber = -1;
  };
  StepGameFrame(scene, calls);
  EXPECT_EQ(log.entries, (Log{"free sounds 0", "load map 2"}));
  EXPECT_EQ(gFrameCounter, 0);
}

TEST_F(FrameStepTest, TilesetReloadComesBeforeTheUpdate) {
  for (int mode : {0, 1}) {
    ResetGameState();
    gGameSystem.ImageChipMode = mode;
    gAppState.tilesetReload = 1;
    GameScene scene;
    CallLog log;
    StepGameFrame(scene, RecordingCalls(log, scene));
    const Log expected =
        mode == 1 ? Log{"reload tileset", "tileset images", "map"} : Log{"reload tileset", "map"};
    EXPECT_EQ(Log(log.entries.begin(), log.entries.begin() + static_cast<long>(expected.size())),
              expected)
        << mode;
    EXPECT_EQ(gAppState.tilesetReload, 0);
  }
}

TEST_F(FrameStepTest, TheSceneAnswersTileValuesWhileItLives) {
  // The hook is cleared first, so the test proves that the scene installs it on construction and
  // removes it on destruction.
  gValueSourceAccess.tileValue = nullptr;
  {
    GameScene scene;
    ASSERT_NE(gValueSourceAccess.tileValue, nullptr);
    // Query 5 gives back the autotile id it was asked about.
    EXPECT_EQ(gValueSourceAccess.tileValue(5, 7, 0, 0, 0, false), 7);
  }
  EXPECT_EQ(gValueSourceAccess.tileValue, nullptr);
}

TEST_F(FrameStepTest, FrameCounterWrapsAtTenMillion) {
  GameScene scene;
  CallLog log;
  const FrameStepCalls calls = RecordingCalls(log, scene);
  // Counting starts two below the wrap: 9,999,998 becomes 9,999,999, then wraps to 0.
  gFrameCounter = 9'999'998;
  StepGameFrame(scene, calls);
  EXPECT_EQ(gFrameCounter, 9'999'999);
  StepGameFrame(scene, calls);
  EXPECT_EQ(gFrameCounter, 0);
}

TEST_F(FrameStepTest, UpdateTimeAndTileScrollAreKeptAfterTheUpdate) {
  // The clock sits at 5,000,000 µs and updateMap advances it by 250 µs. Afterwards
  // frameStartTimes[0] holds 250, the length of the update rather than a point in time.
  ManualClock clock{5'000'000};
  SetPlatformClock(&clock);
  gAppState.frameStartTimes[0] = clock.NowMicroseconds();
  // The scroll is divided by 4 toward zero: -7 / 4 = -1 and 13 / 4 = 3.
  gMapState.scrollX = -7;  // quarter pixels: toward zero
  gMapState.scrollY = 13;
  GameScene scene;
  CallLog log;
  FrameStepCalls calls = RecordingCalls(log, scene);
  calls.updateMap = [&] { clock.Advance(250); };
  StepGameFrame(scene, calls);
  SetPlatformClock(nullptr);
  EXPECT_EQ(gAppState.frameStartTimes[0], 250);
  EXPECT_EQ(scene.tileMap.scrollX, -1);
  EXPECT_EQ(scene.tileMap.scrollY, 3);
}

TEST_F(FrameStepTest, EventGraphicsReloadUntilAFrameIsDrawn) {
  gMapEvents.resize(2);
  GameScene scene;
  gAppState.eventGraphicsReload = 1;
  // The flag is set once. An undrawn frame keeps it, so the drawn frame loads both event sprites
  // again and only then clears it.
  for (bool drawn : {false, true}) {
    scene.pacing.drawThisFrame = drawn;
    CallLog log;
    StepGameFrame(scene, RecordingCalls(log, scene));
    EXPECT_EQ(Between(log.entries, "load sprite event 0", "filters 0"),
              (Log{"load sprite event 0", "load sprite event 1"}))
        << drawn;
    EXPECT_EQ(gAppState.eventGraphicsReload, drawn ? 0 : 1);
  }
}

// Re-initialisation after a saved game was applied to the running game.
class ReinitialiseTest : public FrameStepTest {
 protected:
  void SetUp() override {
    FrameStepTest::SetUp();
    // The global system database is saved here and restored in TearDown, so each test can build a
    // small database of its own.
    saved_ = gSystemDatabase;
    gSystemDatabase = Database{};
    gSystemDatabase.kind = kDatabaseKindSystem;
    // Types 1 and 2 list music and background sound: file, volume, speed,
    // start.
    gSystemDatabase.types.resize(3);
    // Each of the three types gets the same four fields and 30 empty records, so record 20 exists
    // to receive a re-registered sound.
    for (DatabaseTypeData& type : gSystemDatabase.types) {
      type.fieldCodes = {2000, 1000, 1001, 1002};
      type.records.assign(30, DatabaseRecord{{0, 0, 0}, {""}});
    }
    // Channel 0's by-name entries begin at id 20. Ids below 20 are ordinary and play unchanged (19
    // below), while a file-name request (-3) or a by-name id (27) is registered again at 20.
    gAppState.byNameSoundBase = {20, 25, 0};
    gSoundManager = SoundManager{};
  }
  void TearDown() override {
    gSystemDatabase = saved_;
    gSoundManager = SoundManager{};
    FrameStepTest::TearDown();
  }

  Database saved_;
};

TEST_F(ReinitialiseTest, SoundPlayedByNameIsRegisteredAgain) {
  const struct {
    int request;
    const char* file;
    int expected;  // the id played
  } cases[] = {
      {-3, "bgm/Theme.ogg", 20},  // played by file name
      {27, "bgm/Theme.ogg", 20},  // a by-name entry
      {20, "bgm/Theme.ogg", 20},  // the first by-name entry itself
      {-3, "", -1},               // no file: nothing plays
      {27, "", -1},
      {19, "bgm/Theme.ogg", 19},  // an ordinary entry plays unchanged
      {-1, "", -1},               // silence stays silence
  };
  for (const auto& c : cases) {
    // The counter and record 20 are cleared in each case, so one case's registration cannot
    // satisfy the next.
    gAppState.byNameSoundCounter = {};
    gSystemDatabase.types[1].records[20] = DatabaseRecord{{0, 0, 0}, {""}};
    SetBgmRequest(c.request, c.file, 80, 120, 500);
    // The name table is keyed by the path with a "Data/" prefix. On registration, its handle 77 is
    // copied into slot 20 of the loaded sounds.
    gSoundManager.soundsByName[0]["Data/bgm/Theme.ogg"] = 77;
    gSoundManager.loadedSounds[0].clear();
    CallLog log;
    GameScene scene;
    EXPECT_EQ(RegisterRequestedSoundAgain(0, RecordingCalls(log, scene)), c.expected)
        << c.request << " " << c.file;
    // Only cases that end up playing id 20 log a sound load and raise the by-name counter.
    const bool registered = c.expected == 20;
    EXPECT_EQ(log.entries, registered ? Log{"load sound 0 20 bgm/Theme.ogg"} : Log{});
    EXPECT_EQ(gAppState.byNameSoundCounter[0], registered ? 1 : 0);
    if (registered) {
      EXPECT_EQ(gSystemDatabase.ReadDatabaseString(1, 20, 0), "bgm/Theme.ogg");
      EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, 20, 1), 80);
      EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, 20, 2), 120);
      EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(1, 20, 3), 500);
      EXPECT_EQ(gSoundManager.loadedSounds[0][20], 77);
    }
  }
}

TEST_F(ReinitialiseTest, TheLoadedFogParallaxSurvivesTheRebuild) {
  // Setting the stop makes this frame rebuild the scene. The fog value is set after the scene is
  // built, as a loaded save would leave it.
  gStopInterpreters = 1;
  gMapState.mapId = 6;
  GameScene scene;
  gGameSystem.FogParallax = 3;  // as a loaded save holds it
  CallLog log;
  StepGameFrame(scene, RecordingCalls(log, scene));
  EXPECT_EQ(gGameSystem.FogParallax, 3);
  // A plain rebuild (a map change, a title restart) starts the fog afresh.
  scene.Reset();
  EXPECT_EQ(gGameSystem.FogParallax, 0);
}

TEST_F(ReinitialiseTest, StoppedInterpretersRebuildTheSceneAndRunTheFrame) {
  gStopInterpreters = 1;
  gHaltInterpreters = 1;
  gAppState.textInputOpen = 1;
  gAppState.mapLayersReload = 1;
  gAppState.clearScreenRequest = 1;
  gGameSystem.KeyEntryState = 1;
  SetBgmRequest(-3, "bgm/Theme.ogg", 80, 120, 500);
  gGameSystem.RequestedBgsId = 4;
  gGameSystem.CurrentBgsFile = "bgs/Rain.ogg";
  gMapState.mapId = 6;
  GameScene scene;
  scene.choiceWindow.open = 1;
  scene.messageWindow.open = 1;
  CallLog log;
  FrameStepCalls calls = RecordingCalls(log, scene);
  // Logging the restore pass shows that the map is updated once with pass 1 during the rebuild and
  // then with pass 0 in the normal update.
  calls.updateMap = [&] { log.Add("map restore pass " + std::to_string(gRestorePass)); };
  StepGameFrame(scene, calls);

  // After the graphics are released, the by-name music is registered again at 20 and played on
  // channel 0. The background sound 4 is played on channel 1, both with 20 frames, position 0 and
  // tag -1. The layers of map 6 are reloaded because of the reload flag, and the newer update
  // order then resumes.
  EXPECT_EQ(Between(log.entries, "release graphics", "interpreter"),
            (Log{"release graphics", "load sound 0 20 bgm/Theme.ogg", "play 0 20 20 0 -1",
                 "play 1 4 20 0 -1", "reload layers 6", "map restore pass 1", "map restore pass 0",
                 "triggers 01", "layer scroll", "download"}));
  EXPECT_EQ(gStopInterpreters, 0);
  EXPECT_EQ(gHaltInterpreters, 0);
  EXPECT_EQ(gAppState.textInputOpen, 0);
  EXPECT_EQ(gAppState.clearScreenRequest, 0);
  // The key entry state returns to -1, and the open windows are closed below.
  EXPECT_EQ(gGameSystem.KeyEntryState, -1);
  // The recorded plays take no request: the save's requests stay.
  EXPECT_EQ(gGameSystem.RequestedBgmId, -3);
  EXPECT_EQ(gGameSystem.RequestedBgsId, 4);
  EXPECT_EQ(gRestorePass, 0);
  EXPECT_EQ(scene.choiceWindow.open, 0);
  EXPECT_EQ(scene.messageWindow.open, 0);
  // The rebuilt scene's fog becomes the fog layer that the app state points at.
  EXPECT_EQ(gAppState.fogLayer, &scene.fog);
}

}  // namespace
}  // namespace zark::test
