// Runs a command list in the small game of command_fuzz_game.h, headless,
// with its real frame loop on a manual clock: the list starts in the main
// interpreter once the start's map is there, keys are pressed now and then,
// and after a fixed number of frames the game ends. The title build and the
// start's map transfer run once; their state is kept as the game's own save
// (in memory) and loaded into the running game after each run, as the load
// command does, so that the next run starts from it. The game folder is a
// temporary one, put back as written after each run.
// Putting the start back at the end, not the beginning, leaves no run's
// objects alive into the next one: libFuzzer, seeing more allocations than
// frees in a run, would run it again and search the heap for leaks.
// Nothing may crash, and no file may appear outside the game folder. Shared
// by the targets that drive the whole game (a single translation unit each).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "common/error_report.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/data_services.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/database_services.h"
#include "data/event_command.h"
#include "data/game_dat.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/shell_services.h"
#include "interpreter/variable_store.h"
#include "pictures/picture_list.h"
#include "platform/drawing/brightened_sources.h"
#include "platform/drawing/draw_state.h"
#include "platform/files/folder_name_cache.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "platform/input/injected_events.h"
#include "platform/sound/sounds.h"
#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "presentation/sound_manager.h"
#include "presentation/text_codes.h"
#include "presentation/text_drawer.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "save/snapshot.h"
#include "save_buffer/save_buffer.h"
#include "shell/debug_window.h"
#include "shell/frame_loop.h"
#include "shell/frame_step_calls.h"
#include "shell/game_scene.h"
#include "shell/graphic_cache.h"
#include "shell/picture_hooks.h"
#include "shell/run_control.h"
#include "shell/save_services.h"
#include "shell/scene_loop.h"
#include "shell/scene_reinit.h"
#include "shell/screen_setup.h"
#include "shell/system_value_services.h"
#include "tests/fuzz/command_fuzz_game.h"
#include "tests/fuzz/coverage_pause.h"
#include "tests/fuzz/fuzz_folder_copy.h"
#include "tests/support/event_writer.h"
#include "tests/support/temp_dir.h"
#include "world/map_state.h"

namespace zark::fuzz {

// Game frames per run, the start's map transfer included.
inline constexpr int kCommandFuzzFrames = 12;
// A path outside every temporary folder that a stray write would make.
inline constexpr const char* kEscapeProbe = "/tmp/zark-fuzz-command-escape";
// The address checker's options for the targets that drive the whole game.
// With its default quarantine (256 MB) of freed blocks, the screens, images
// and tables each run frees and makes again came from fresh pages for the
// first thousand runs or so (the resident size grew from 100 to 420 MB), and
// those runs took about twice as long. A use after a free is still caught
// while 16 MB of later frees have not pushed the block out.
inline constexpr const char* kWholeGameAsanOptions = "quarantine_size_mb=16";

// What one run does: how the list starts (0 the main interpreter's own list,
// 1 and 2 as map event 1 and 2, 3 as common event 0), the key of each frame
// (an index into the keys below), the list.
struct CommandFuzzPlan {
  int start = 0;
  std::array<int, kCommandFuzzFrames> keys{};
  std::vector<EventCommand> commands;
};

namespace run_detail {

using test::MakeCommand;

// Commands per frame for the main interpreter and each parallel common
// event: a looping list meets the step limit without seconds of work.
inline constexpr int kCommandsPerFrame = 5000;
// The keys a frame may press: none, decide, cancel, the four arrows, space.
inline constexpr std::array<int, 8> kKeys = {0, 0x1C, 0x01, 0xC8, 0xD0, 0xCB, 0xCD, 0x39};
inline constexpr int kNoKeep = 6579300;

// Pictures and a parallel common event running before the list starts.
inline std::vector<EventCommand> Prologue() {
  return {
      MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0}, {kPictureA}),
      MakeCommand(150, {0, 2, 0, 1, 1, 1, 200, 300, 200, 150, 0, 0, kNoKeep, 0}, {kPictureB}),
      MakeCommand(150, {1, 2, 30, 0, 0, -1000000, -1000000, 400, 100, 100, 0, 0, kNoKeep, 0}),
      MakeCommand(121, {2000005, 1, 0, 0}),
  };
}

struct Game {
  test::TempDir root;
  std::filesystem::path folder;
  // The game as written, put back before each run.
  FolderCopy files;
  ManualClock clock;
  std::unique_ptr<GameScene> scene;
  FrameLoopCalls loopCalls;
  FrameStepCalls stepCalls;
  // The state right after the title build and the start's map transfer:
  // the game's own save of it, and the little the save does not hold.
  std::vector<std::uint8_t> startSave;
  AppState startAppState;
  InputState startInput;
  int startSaveSlot = 0;
  int startFrameCounter = 0;
  int startTitleReturnKind = 0;
  int startLoadResult = 0;
  // The run in progress.
  const CommandFuzzPlan* plan = nullptr;
  int frame = 0;
  bool started = false;
  int heldKey = 0;
};

inline Game*& TheGame() {
  static Game* game = nullptr;
  return game;
}

inline void LimitCommands() {
  gCommandStepCount = std::max(gCommandStepCount, kCommandStepLimit - kCommandsPerFrame);
}

// While the start state is taken no key is pressed.
inline void PressFrameKey() {
  Game& game = *TheGame();
  const int key = game.plan == nullptr
                      ? 0
                      : kKeys[static_cast<std::size_t>(game.plan->keys[static_cast<std::size_t>(
                            std::min(game.frame, kCommandFuzzFrames - 1))])];
  if (game.heldKey != 0) (void)InjectKeyEvent(game.heldKey, false);
  game.heldKey = key;
  if (key != 0) (void)InjectKeyEvent(key, true);
}

inline void StartList() {
  Game& game = *TheGame();
  game.started = true;
  std::vector<EventCommand> list = Prologue();
  list.insert(list.end(), game.plan->commands.begin(), game.plan->commands.end());
  list.push_back(MakeCommand(kEndOfCommandsCode));
  gMainInterpreter.ownCommands = std::move(list);
  static constexpr std::array<std::array<int, 2>, 4> kStarts = {
      {{-1, -1}, {1, -1}, {2, -1}, {-1, 0}}};
  const auto& ids = kStarts[static_cast<std::size_t>(game.plan->start)];
  StartInterpreter(gMainInterpreter, CommandListRef::Own(), ids[0], ids[1]);
}

// One pass of the frame loop: the frame, then (after a title build without
// a list yet) the list started once the start's map is there; after the last
// frame the game ends. Without a plan the game ends once the map is there:
// that is the start state being taken.
inline void StepFrame(GameScene& scene) {
  Game& game = *TheGame();
  if (game.frame >= kCommandFuzzFrames) {
    gSceneNumber = -1;
    return;
  }
  ++game.frame;
  StepGameFrame(scene, game.stepCalls);
  if (game.started || gMapState.mapId < 0 || gSceneNumber != 1) return;
  if (game.plan == nullptr) {
    gSceneNumber = -1;
    return;
  }
  StartList();
}

inline void RunFrames(GameScene& scene) { RunGameFrames(scene, TheGame()->loopCalls); }

inline void InstallServices() {
  InstallCommonServices();
  InstallInterpreterServices();
  SetErrorReportHandler([](std::string, std::string, std::string, bool) {});
  AppStateServices appState;
  appState.dataVersion = [] { return static_cast<int>(gBasicInfo.values[kValueDataVersion]); };
  appState.transitionRuleName = [](int kind) {
    return gSystemDatabase.ReadDatabaseString(11, kind, 0);
  };
  SetAppStateServices(appState);
  // The restart would start the program again: here it ends the game, as
  // the end command does.
  InterpreterShellServices shell;
  shell.restartGame = [] { gSceneNumber = -1; };
  shell.releaseCachedGraphics = [](std::string_view path) { ReleaseCachedGraphics(path); };
  SetInterpreterShellServices(shell);
  InstallSystemValueServices();
  DatabaseServices database;
  database.upgradeTextCodes = [](std::string_view text) { return UpgradeTextCodes(text); };
  SetDatabaseServices(database);
  InstallPictureHooks();
}

// The live game as the game's own save writes it.
inline std::vector<std::uint8_t> LiveSaveBytes() {
  GameSnapshot snapshot = CopyLiveSnapshot();
  SaveBuffer buffer;
  buffer.BeginMeasure();
  buffer.SetDataVersion(kSaveFileVersion);
  SerializeSnapshot(snapshot, buffer);
  const std::int32_t size = buffer.Position();
  buffer.BeginWrite(size);
  buffer.SetDataVersion(kSaveFileVersion);
  SerializeSnapshot(snapshot, buffer);
  const auto data = buffer.Data().first(static_cast<std::size_t>(size));
  return {data.begin(), data.end()};
}

// The game runs, and what the harness sets at every start.
inline void ResetRunGlobals() {
  gSceneNumber = 1;
  gResetRequest = 0;
  gExtraFrameWait = 0;
  gScreenLive = 1;
  gWatchedVariableIds.clear();
}

inline void BeginRun() {
  Game& game = *TheGame();
  game.frame = 0;
  game.started = false;
  game.clock.Set(1'000'000);
  game.clock.ClearSleeps();
  // The clock went back: the frame rate and the play-time second start over.
  ResetFpsCounter();
  ResetRunGlobals();
}

// The scene's two windows and its frame pacing as a new scene has them: a
// load closes the windows but keeps the rest (a choice that closed at once
// keeps its open delay and holds the next one back a frame), and the pacing
// keeps whether the last frame drew.
inline void FreshWindowsAndPacing(GameScene& scene) {
  std::destroy_at(&scene.choiceWindow);
  std::construct_at(&scene.choiceWindow);
  std::destroy_at(&scene.messageWindow);
  std::construct_at(&scene.messageWindow);
  scene.pacing = FramePacing{};
}

// Empties `value` and frees what it held: a plain assignment of a fresh
// value keeps a string's or vector's memory, and libFuzzer, seeing a run end
// with more blocks allocated than freed, runs it again to search for leaks.
template <typename T>
void MakeFresh(T& value) {
  { const T old = std::move(value); }
  value = T{};
}

inline void EndRun() {
  Game& game = *TheGame();
  if (game.heldKey != 0) (void)InjectKeyEvent(game.heldKey, false);
  game.heldKey = 0;
  (void)ProcessWindowMessages();
  gCurrentInterpreter = nullptr;
  game.plan = nullptr;
  // The start state holds no list of its own.
  MakeFresh(gMainInterpreter.ownCommands);
}

// The title build and the start's map transfer, once: the state they leave
// is kept as the game's own save, in memory.
inline void TakeStartState() {
  Game& game = *TheGame();
  const test::ScopedCurrentDir inGame(game.folder);
  game.files.Restore();
  BeginRun();
  RunTitleAndScenes(*game.scene);
  EndRun();
  if (gMapState.mapId < 0) std::abort();
  game.startSave = LiveSaveBytes();
  game.startAppState = gAppState;
  game.startInput = gInput;
  game.startSaveSlot = gSaveSlot;
  game.startFrameCounter = gFrameCounter;
  game.startTitleReturnKind = gTitleReturnKind;
  game.startLoadResult = gGameSystem.LoadResult;
}

// Puts the start state back into the running game the way the player loads
// a save in the middle of play: the save manager's applied load (sounds
// stopped, graphics freed, the databases, fonts and icon list read again,
// the game-system state, variables, party, pictures, map and variable
// database replaced by what the save holds), then the frame step's
// re-initialisation after a stop (scene windows, requested sounds, common
// events read again, the main interpreter afresh, the map's restore pass).
// Before that, what no save holds and a command can change is reset by the
// title build's own calls: every graphic, soft image and the mask layer; the
// sound manager (channels, loaded sounds, by-name slots); the save cache;
// the interpreters' halt; a replay left playing; the frame-skip level. The
// application state (transfer, screen requests, by-name sound counters, the
// text input, the window title's mode), how the game last went back to the
// title and the frame counter take their values of the start, as does the loaded flag, which a load
// would set and a fresh game does not have, and the input (what the last poll
// saw, buttons an event pressed or switched off). The scene's windows and
// frame pacing are made as new.
inline void RestoreStartState() {
  Game& game = *TheGame();
  FreshWindowsAndPacing(*game.scene);
  (void)SetDrawTarget(-2);
  ReleaseAllGraphics();
  (void)DeleteAllGraphs(0);
  (void)DeleteAllSoftImages();
  gGameSystem.ForgetPlatformHandles();
  ClearMaskLayer();
  ForgetBrightenedSources();
  for (int channel = 0; channel <= 2; ++channel) PlaySound(channel, -1, 0, 0, -1);
  (void)DeleteAllSounds(0);
  RestoreSoundManager(SoundManager{});
  gSoundManager.PrepareSlots();
  MakeFresh(gSaveManager);
  gHaltInterpreters = 0;
  gReplayPlaying = 0;
  gReplayStopRequested = 0;
  gFrameSkipSetting = 1;
  gAppState = game.startAppState;
  gInput = game.startInput;
  ResetRunGlobals();
  gTitleReturnKind = game.startTitleReturnKind;
  gFrameCounter = game.startFrameCounter;

  gCurrentInterpreter = nullptr;
  const SaveStateServices& services = CurrentSaveStateServices();
  services.beginApply();
  SaveBuffer buffer;
  buffer.BeginRead(std::span<const std::uint8_t>(game.startSave), true, kSaveFileVersion);
  if (!ReadLiveParts(buffer) || buffer.Overrun() || !services.endApply()) std::abort();
  services.setSaveSlot(game.startSaveSlot);
  gGameSystem.LoadResult = game.startLoadResult;
  ReinitialiseAfterStop(*game.scene, game.stepCalls);
  ShowQueuedLoadReports();
}

// The game folder and the game put back to the start state.
inline void PutStartBack() {
  Game& game = *TheGame();
  // Folders a run made and the restore removed stay remembered otherwise;
  // when the folder was as taken, what is remembered still holds.
  if (game.files.Restore()) ForgetFolderNames();
  BeginRun();
  RestoreStartState();
}

}  // namespace run_detail

// Writes the game and starts the platform headless; once, from
// LLVMFuzzerInitialize.
inline void SetUpCommandFuzzGame() {
  using namespace run_detail;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // No pad is plugged in: SDL need not ask the system for new ones each time
  // it reads events (hundreds of times a run).
  setenv("SDL_AUTO_UPDATE_JOYSTICKS", "0", 1);
  // The open-in-browser command finds no program and starts nothing.
  setenv("ZARK_OPEN_PROGRAM", "zark-fuzz-no-such-program", 1);
  static Game game;
  TheGame() = &game;
  game.folder = game.root.Path() / "game";
  std::filesystem::create_directories(game.folder);
  setenv("ZARK_PROGRAM_FOLDER", (game.root.Text() + "game/").c_str(), 1);
  // The game's files are read relative to the current folder, which is the
  // game folder only while the game runs: libFuzzer's own paths stay as given.
  const test::ScopedCurrentDir inGame(game.folder);
  WriteCommandFuzzGame(game.root, "game/");
  game.files.Take(game.folder);

  InstallServices();
  gGameFolder = game.root.Text() + "game/";
  gGameDataPath = gGameFolder + gDataFolder;
  (void)LoadGameDat(gBasicInfo, gGameDataPath + "BasicData/Game.dat", 1);
  const ScreenSetup screen = ChooseScreenSetup(gBasicInfo, 32);
  TakeScreenSetup(screen);
  (void)SetScreenModeSize(gScreenWidth, gScreenHeight, screen.colorDepth, 60);
  gGameSystem.ResetDefaults();
  // Every other frame is drawn, as the first frame-skip level does.
  gFrameSkipSetting = 1;
  SetPlatformClock(&game.clock);
  if (InitializePlatform() != 0) std::abort();
  SetWindowMessageHook(MainWindowHook);
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  InitMaskLayer();
  InstallGameSaveServices();
  // A show over a range from variables fills the picture list to its limit,
  // and each frame then walks every record: a lower limit keeps an input
  // within its time and still reaches it.
  gPictureRecordLimit = 4096;
  game.scene = std::make_unique<GameScene>();
  game.scene->sceneFunctions[1] = RunFrames;

  game.loopCalls = DefaultFrameLoopCalls();
  game.loopCalls.pollInput = [] {
    PressFrameKey();
    PollInput(gInput);
  };
  game.loopCalls.stepFrame = StepFrame;
  game.stepCalls = DefaultFrameStepCalls();
  game.stepCalls.runInterpreter = [run = game.stepCalls.runInterpreter](EventInterpreter& in) {
    LimitCommands();
    run(in);
  };
  game.stepCalls.stepCommonEventRunner =
      [step = game.stepCalls.stepCommonEventRunner](CommonEventRunner& runner) {
        LimitCommands();
        step(runner);
      };
  TakeStartState();
  // Every run starts from the state as the restore makes it.
  PutStartBack();
}

// The game folder as UTF-8 text ending in "/".
inline std::string CommandFuzzGameFolder() { return run_detail::TheGame()->root.Text() + "game/"; }

namespace run_detail {

// Runs the plan from the start state; `ended` runs once the run is over,
// inside the game folder, before the start state is put back.
inline void RunPlanOnce(const CommandFuzzPlan& plan, const std::function<void()>& prepare,
                        const std::function<void()>& ended) {
  Game& game = *TheGame();
  const test::ScopedCurrentDir inGame(game.folder);
  if (prepare) prepare();
  BeginRun();
  game.plan = &plan;
  // The first frame, the start's map transfer, is the start state's own.
  game.frame = 1;
  StartList();
  // The scene loop of the title build's caller; back at the title the real
  // title build runs, and the frames go on after it.
  for (;;) {
    ForwardStopRequests();
    if (ProcessWindowMessages() != 0) break;
    DispatchScene(*game.scene);
    if (gSceneNumber == 0) {
      gStopInterpreters = 1;
      RunTitleAndScenes(*game.scene);
      break;
    }
    if (gSceneNumber != 1) break;
  }
  EndRun();

  // Writes stay inside the game folder.
  for (const auto& entry : std::filesystem::directory_iterator(game.root.Path())) {
    if (entry.path().filename() != "game") std::abort();
  }
  if (std::filesystem::exists(kEscapeProbe)) std::abort();
  if (ended) ended();
  // The put-back is the harness's own, the same for nearly every input: its
  // edges would only crowd the ones the fuzzer weighs inputs by.
  const CoveragePause harness;
  PutStartBack();
}

}  // namespace run_detail

// Runs the plan in the game, from the start state, and puts the start state
// back. `prepare` runs once the game is at its start, inside the game folder,
// before the list starts; `ended` once the run is over, before the start is
// put back.
//
// With ZARK_FUZZ_CHECK_REPEAT set, each plan runs twice, the first time after
// whatever ran before it, the second time after itself: the game's own save
// of the end state must be the same, or the start state leaked something of
// an earlier run and a finding would not reproduce alone.
inline void RunCommandFuzzPlan(const CommandFuzzPlan& plan,
                               const std::function<void()>& prepare = {},
                               const std::function<void()>& ended = {}) {
  using namespace run_detail;
  static const bool check = std::getenv("ZARK_FUZZ_CHECK_REPEAT") != nullptr;
  if (!check) {
    RunPlanOnce(plan, prepare, ended);
    return;
  }
  std::vector<std::uint8_t> first;
  RunPlanOnce(plan, prepare, [&] {
    first = LiveSaveBytes();
    if (ended) ended();
  });
  std::vector<std::uint8_t> second;
  RunPlanOnce(plan, prepare, [&] { second = LiveSaveBytes(); });
  if (second != first) {
    std::fprintf(stderr, "the end state differs when the input runs again\n");
    std::abort();
  }
}

}  // namespace zark::fuzz
