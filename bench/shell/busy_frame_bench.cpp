// One whole game frame of the busiest scene (busy_game.h) at 1280 x 720, in
// this process: the game is written by our writers, read by the player's own
// readers, set up as start-up and the title build do, and each timed
// iteration is the shell's frame step (update, then draw into the back
// screen) with drawing chosen, as the frame loop runs it. The scene is
// checked before timing: 200 characters, 100 pictures, the message window
// open with its text, the screen toned. Presenting the back screen is timed
// apart (BM_BusyPresent), as the frame loop does it outside the frame step.
//
// Run on one core: taskset -c 2 ./bench_shell --benchmark_filter=Busy
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/shell/busy_game.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/game_dat.h"
#include "data/tile_sets.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "pictures/picture_list.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "platform/system/platform.h"
#include "platform/window/present.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "presentation/message_windows.h"
#include "presentation/text_drawer.h"
#include "shell/frame_loop.h"
#include "shell/game_scene.h"
#include "shell/picture_hooks.h"
#include "shell/screen_setup.h"
#include "tests/support/temp_dir.h"
#include "world/map_state.h"

namespace {

using zark::test::TempDir;

constexpr int kPlayerGraphicText = 7;
// Enough frames for the event to show everything and the message to be
// typed out.
constexpr int kSettleFrames = 600;

struct BusyRun {
  TempDir game;
  std::optional<zark::test::ScopedCurrentDir> cwd;
  std::unique_ptr<GameScene> scene;
};

// Start-up and the title build, reduced to what the running game reads.
bool StartBusyGame(BusyRun& run) {
  zark::bench::WriteBusyGame(run.game);
  run.cwd.emplace(run.game.Path());
  gGameFolder = run.game.Text();
  gDataFolder = "Data/";
  gGameDataPath = gGameFolder + gDataFolder;
  if (LoadGameDat(gBasicInfo, gGameDataPath + "BasicData/Game.dat", 1) == 0) return false;
  const ScreenSetup screen = ChooseScreenSetup(gBasicInfo, 32);
  TakeScreenSetup(screen);
  if (SetScreenModeSize(gScreenWidth, gScreenHeight, 32, 60) != 0) return false;
  if (InitializePlatform() != 0) return false;
  InstallCommonServices();
  InstallInterpreterServices();
  InstallPictureHooks();

  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  InitMaskLayer();
  run.scene = std::make_unique<GameScene>();

  gAppState.CreateTransitionScreens();
  gPictureList.Reset(true);
  run.scene->SetUpScreen();
  if (!LoadCommonEvents(gCommonEvents, gDataFolder + "BasicData/CommonEvent.dat")) return false;
  RebuildCommonEventNameIndex();
  ChooseDefaultFont();
  LoadIconList();
  gAppState.CreateTransitionScreens();
  gAppState = AppState{};
  gVariableStore = VariableStore{};
  gGameSystem = GameSystemState{};
  gPlayer = Game_Player{};
  gPlayer.SetGraphic(gBasicInfo.texts[kPlayerGraphicText]);
  gMapState = MapState{};
  gPictureList = PictureList{};
  gVariableStore.systemState = &gGameSystem;
  gPlayer.ApplyCharacterSettings();
  SetFrameSkipLevel(0);
  gSceneNumber = 1;
  gMapState.mapId = -1;
  gAppState.transferMapId = 0;
  gAppState.transferX = zark::bench::kBusyStartX * 2;
  gAppState.transferY = zark::bench::kBusyStartY * 2;
  gAppState.CreateTransitionScreens();
  if (!LoadTileSets(gMapState.tileSetList, gDataFolder + "BasicData/TileSetData.dat")) {
    return false;
  }
  PreprocessCommonEvents(gVariableStore);
  InitInterpreter(gMainInterpreter, true);
  run.scene->Reset();
  return true;
}

void StepDrawnFrame(GameScene& scene) {
  scene.pacing.drawThisFrame = true;
  scene.pacing.accumulator = 1.0f;
  StepGameFrame(scene);
}

// What the scene must show before it is timed; empty when it does.
std::string SceneFault(const GameScene& scene) {
  if (gSceneNumber != 1) return "the game ended";
  if (gMapState.events.size() != zark::bench::kBusyCharacters + 1) return "the events are missing";
  if (gPictureList.pictures.size() != zark::bench::kBusyPictures) return "the pictures are missing";
  if (scene.messageWindow.open == 0) return "the message window is not open";
  if (gGameSystem.Tone.Current == std::array<std::int16_t, 3>{}) return "the screen is not toned";
  return "";
}

std::unique_ptr<BusyRun> gRun;

// One busy game for every benchmark of this file; nullptr when it could not
// start, with the reason in `fault`.
BusyRun* Busy(std::string& fault) {
  static std::string startFault;
  if (!gRun && startFault.empty()) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gRun = std::make_unique<BusyRun>();
    if (!StartBusyGame(*gRun)) {
      startFault = "the busy game did not start";
    } else {
      for (int i = 0; i < kSettleFrames; ++i) StepDrawnFrame(*gRun->scene);
      startFault = SceneFault(*gRun->scene);
    }
  }
  fault = startFault;
  return fault.empty() ? gRun.get() : nullptr;
}

void BM_BusyFrame(benchmark::State& state) {
  std::string fault;
  BusyRun* run = Busy(fault);
  if (run == nullptr) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) StepDrawnFrame(*run->scene);
  const std::string after = SceneFault(*run->scene);
  if (!after.empty()) state.SkipWithError(after.c_str());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The frame step without drawing: the update phase alone.
void BM_BusyUpdateOnly(benchmark::State& state) {
  std::string fault;
  BusyRun* run = Busy(fault);
  if (run == nullptr) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) {
    run->scene->pacing.drawThisFrame = false;
    StepGameFrame(*run->scene);
  }
}
BENCHMARK(BM_BusyUpdateOnly)->Unit(benchmark::kMillisecond);

// Presenting the drawn back screen to the (dummy) window.
void BM_BusyPresent(benchmark::State& state) {
  std::string fault;
  if (Busy(fault) == nullptr) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PresentScreen());
}
BENCHMARK(BM_BusyPresent)->Unit(benchmark::kMillisecond);

}  // namespace
