/*
 * Builds the game afresh behind the loading screen and then runs scenes until the game ends.
 * RunTitleAndScenes does the first entry once, then loops: BuildTitle, then an inner loop that
 * dispatches the scene until the scene number leaves 1. Scene 0 runs TitleRestart and a new build.
 * BuildTitle resets the global game state in a fixed order: it reloads the basic information and
 * common events, rebuilds sound and replay, reloads the databases when needed, rebuilds the world
 * records, sets the start transfer and links the databases. The databasesFresh flag carries from
 * one build to the next, so that only the first build reuses the databases start-up already read.
 */
#include "shell/scene_loop.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/game_dat.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "pictures/picture_list.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "platform/sound/sounds.h"
#include "platform/system/platform_log.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "presentation/sound_manager.h"
#include "save/save_manager.h"
#include "shell/frame_loop.h"
#include "shell/game_scene.h"
#include "shell/graphic_cache.h"
#include "shell/loading_screen.h"
#include "shell/run_control.h"
#include "shell/screen_setup.h"
#include "shell/shutdown.h"
#include "shell/window_title.h"
#include "world/common_event_runner.h"
#include "world/map_state.h"

namespace {

// Option byte indexes read through SignedOption, and the text index of gBasicInfo that names the
// player's graphic.
constexpr int kSmoothDrawingOption = 18;
constexpr int kRunWhileInactiveOption = 19;
constexpr int kPlayerGraphicText = 7;
// The start location: system-database type 7, data 0, fields 0 to 2.
constexpr int kStartLocationType = 7;

// Gives a path relative to the data folder: with a data folder of "Data/", "Game.dat" gives
// "Data/BasicData/Game.dat". Only the Game.dat read adds gGameFolder in front of it.
std::string BasicDataPath(const char* file) { return gDataFolder + "BasicData/" + file; }

// Shared by the first entry and the title restart, so both start the build with no graphics held.
void ReleaseEveryGraphic() {
  ReleaseAllGraphics();
  (void)DeleteAllGraphs(0);
  (void)DeleteAllSoftImages();
  // The handles were deleted just above, so the game-system state drops them and does not use or
  // release them again.
  gGameSystem.ForgetPlatformHandles();
  ClearMaskLayer();
}

// Runs once, before the first build; later builds are preceded by TitleRestart instead.
void FirstEntry() {
  if (gTestPlay == 1) WriteLogText(TranslateTextUtf8(u"タイトル処理開始\n"));
  (void)SetDrawTarget(-2);
  ReleaseEveryGraphic();
  DrawLoadingScreen(-1000);
}

// Stops the interpreters first so nothing runs while the graphics go, then steps the loading
// screen through four waited frames (-100, -67, -34, -1, 33 apart).
void TitleRestart() {
  gStopInterpreters = 1;
  (void)SetDrawTarget(-2);
  DrawLoadingScreen(-999);
  ReleaseEveryGraphic();
  DrawLoadingScreen(-1000);
  for (int value : {-100, -67, -34, -1}) {
    DrawLoadingScreen(value);
    WaitLoadingFrame();
  }
}

// Clears databasesFresh once it has been read, so every build after the first reloads the
// databases.
void BuildTitle(GameScene& scene, bool& databasesFresh) {
  // Text entries the old game left open end with it: their text goes into
  // none of the records the new game is made of.
  ForgetTextEntries(gMainInterpreter);
  // Every page interpreter of every map event, as well as the main interpreter and each parallel
  // common event's interpreter that exists.
  for (Game_Event& event : gMapState.events) {
    for (EventInterpreter& interpreter : event.pageInterpreters) ForgetTextEntries(interpreter);
  }
  for (CommonEventRunner& runner : gMapState.parallelCommonEvents) {
    if (runner.interpreter != nullptr) ForgetTextEntries(*runner.interpreter);
  }
  DrawLoadingScreen(20);
  gAppState.CreateTransitionScreens();
  gPictureList.Reset(true);
  scene.SetUpScreen();

  // A "Game.dat" missing from the data folder is looked for beside the program.
  if (LoadGameDat(gBasicInfo, gGameFolder + BasicDataPath("Game.dat"), 0) == 0) {
    (void)LoadGameDat(gBasicInfo, gGameFolder + "Game.dat", 1);
  }

  // Read after Game.dat is loaded again, so a restart takes the options from the file as it now
  // is.
  gSmoothDrawing = SignedOption(gBasicInfo, kSmoothDrawingOption);
  DrawLoadingScreen(30);
  gRunWhileInactive = SignedOption(gBasicInfo, kRunWhileInactiveOption);
  SetRunWhileInactive(gRunWhileInactive);
  SetMouseCursorVisible(gMouseCursorShown);

  // The inserted files, name index and events of the previous game are cleared before the read, so
  // none of them survive it; a failed read ends the program through ShutdownGame, which never
  // returns.
  gInsertedCommonFiles.clear();
  gCommonEventNameIndex.clear();
  gCommonEvents = {};
  DrawLoadingScreen(33);
  if (LoadCommonEvents(gCommonEvents, BasicDataPath("CommonEvent.dat")) == 0) ShutdownGame();
  DrawLoadingScreen(37);
  RebuildCommonEventNameIndex();
  DrawLoadingScreen(40);

  UpdateWindowTitle(2);

  // Channels 0 to 2 each get id -1, which plays nothing, and the fades update three times before
  // every sound is deleted.
  for (int channel = 0; channel <= 2; ++channel) PlaySound(channel, -1, 0, 0, -1);
  for (int i = 0; i < 3; ++i) UpdateSoundFades();
  DrawLoadingScreen(45);
  (void)DeleteAllSounds(0);
  RestoreSoundManager(SoundManager{});
  gSoundManager.PrepareSlots();
  UpdateSoundFades();
  DrawLoadingScreen(50);

  gHaltInterpreters = 0;
  // Outside playback a new recorder replaces the old recording. In playback, the generator is
  // seeded from entry 0 so the sequence repeats the recorded one; an empty recording leaves the
  // generator as it is.
  if (gReplayPlaying == 0) {
    gLiveReplay = ReplayRecorder{};
  } else {
    // Entry 0 of every recording is the seed marker of its first random state.
    if (!gLiveReplay.entryValues.empty()) {
      (void)GameRandom(kGameRandomSet, static_cast<std::uint32_t>(gLiveReplay.entryValues[0]));
    }
  }

  // On the first build the databases read at start-up are kept, except in test play, which always
  // reads them again.
  if (!databasesFresh || gTestPlay == 1) LoadAllDatabases(false);
  DrawLoadingScreen(55);
  databasesFresh = false;

  ChooseDefaultFont();
  DrawLoadingScreen(63);
  LoadIconList();
  gAppState.CreateTransitionScreens();
  DrawLoadingScreen(67);

  gAppState = AppState{};
  ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
  DrawLoadingScreen(71);

  gVariableDatabase = Database{};
  (void)LoadDatabase(gVariableDatabase, "BasicData/CDataBase");

  // Replacing the variable store also replaces its systemState link, so the link is set again
  // after the game-system state has been rebuilt.
  gVariableStore = VariableStore{};
  gGameSystem = GameSystemState{};
  gPlayer = Game_Player{};
  gPlayer.SetGraphic(gBasicInfo.texts[kPlayerGraphicText]);
  gMapState = MapState{};
  gPictureList = PictureList{};
  ResetInputState();
  gVariableStore.systemState = &gGameSystem;
  DrawLoadingScreen(77);

  // System values 1 to 4 start at -1.
  for (int n = 1; n <= 4; ++n) WriteSystemValue(gVariableStore, n, -1);
  gPlayer.ApplyCharacterSettings();

  // The level last chosen (F5 or an event) carries over into the new game.
  gFrameSkip = gFrameSkipSetting;
  SetFrameSkipLevel(gFrameSkip);
  DrawLoadingScreen(80);

  gSaveManager = SaveManager{};

  // Scene 1 with map -1 and no transfer pending; the start position's x and y from the system
  // database are doubled, so field 1 at 10 gives transferX 20.
  gSceneNumber = 1;
  gMapState.mapId = -1;
  gAppState.transferPending = 0;
  gAppState.transferMapId = gSystemDatabase.ReadDatabaseInt(kStartLocationType, 0, 0);
  gAppState.transferX = gSystemDatabase.ReadDatabaseInt(kStartLocationType, 0, 1) * 2;
  gAppState.transferY = gSystemDatabase.ReadDatabaseInt(kStartLocationType, 0, 2) * 2;

  gAppState.CreateTransitionScreens();
  (void)LoadTileSets(gMapState.tileSetList, BasicDataPath("TileSetData.dat"));
  DrawLoadingScreen(85);

  // Only test play builds the database name index here; the title info mode is 1 in test play and
  // -10 otherwise.
  if (gTestPlay == 1) {
    BuildDatabaseNameIndex();
    gTitleInfoMode = 1;
  } else {
    gTitleInfoMode = -10;
  }

  UpdateWindowTitle(3);
  DrawLoadingScreen(90);
  PreprocessCommonEvents(gVariableStore);
  DrawLoadingScreen(100);
  UpdateWindowTitle(4);

  InitInterpreter(gMainInterpreter, true);
  // The databases were made afresh above (the variable database always, the
  // others on a restart): without their links, names one database takes from
  // another would read empty.
  LinkDatabases();

  // Four waited loading frames after the build, then -999 ends the loading screen.
  for (int value : {100, 130, 160, 190}) {
    DrawLoadingScreen(value);
    WaitLoadingFrame();
  }
  DrawLoadingScreen(-999);
}

}  // namespace

void RunTitleAndScenes(GameScene& scene) {
  FirstEntry();
  // Start-up has just read the databases.
  bool databasesFresh = true;
  // Each pass is one game: a build, then scenes until the window closes, the game ends, or scene 0
  // asks for a restart.
  for (;;) {
    BuildTitle(scene, databasesFresh);
    bool restart = false;
    for (;;) {
      ForwardStopRequests();
      // A closed window leaves with restart still false, so the function returns.
      if (ProcessWindowMessages() != 0) break;
      DispatchScene(scene);
      if (gSceneNumber == 0) {
        restart = true;
        break;
      }
      if (gSceneNumber == -1) break;
      if (gSceneNumber != 1) {
        // No scene has that number: end the game as scene -1 does.
        gSceneNumber = -1;
        break;
      }
    }
    // Only scene 0 reaches TitleRestart; the next build then reloads the databases because the
    // flag was cleared.
    if (!restart) return;
    TitleRestart();
  }
}
