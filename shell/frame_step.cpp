// The frame step: one game frame of the running game.
#include <cstddef>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "interpreter/common_event_runners.h"
#include "interpreter/event_interpreter.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/system/clock.h"
#include "presentation/game_system_state.h"
#include "shell/debug_window.h"
#include "shell/game_scene.h"
#include "shell/save_services.h"
#include "shell/scene_reinit.h"
#include "shell/state_hook.h"
#include "world/map_state.h"

namespace {

constexpr int kFrameCounterWrap = 10'000'000;

bool InterpretersStopped() {
  return gHaltInterpreters != 0 || gStopInterpreters != 0 || gSceneNumber == -1;
}

void RunInterpreters(const FrameStepCalls& calls) {
  calls.runInterpreter(gMainInterpreter);
  // By index: a runner's step may change the map's list.
  auto& runners = gMapState.parallelCommonEvents;
  for (std::size_t i = 0; i < runners.size(); ++i) calls.stepCommonEventRunner(runners[i]);
}

void UpdateWindowsAndEffects(GameScene& scene, const FrameStepCalls& calls) {
  calls.updateChoiceWindow(scene.choiceWindow);
  calls.updateMessageWindow(scene.messageWindow);
  calls.updatePictures();
  calls.updateSoundFades();
  calls.updateAppState();
  calls.advanceEffects();
}

void TransferWhenPending(GameScene& scene, const FrameStepCalls& calls) {
  if (gAppState.transferPending != 0) TransferMap(scene, calls);
}

// Newer data: the player moves and touch events start before the
// interpreters; the player's input is read after them.
// false when the frame ends early.
bool UpdateNewOrder(GameScene& scene, const FrameStepCalls& calls) {
  calls.updateMap();
  calls.updatePlayerTriggers(0, 1);
  calls.updateLayerScroll(scene);
  calls.pollDownload();
  RunInterpreters(calls);
  if (InterpretersStopped()) return false;
  calls.updatePlayerTriggers(1, 0);
  TransferWhenPending(scene, calls);
  UpdateWindowsAndEffects(scene, calls);
  return true;
}

// Older data: the interpreters first, then the player in one go; the layers
// scroll and the download is polled last.
bool UpdateOldOrder(GameScene& scene, const FrameStepCalls& calls) {
  calls.updateMap();
  RunInterpreters(calls);
  if (InterpretersStopped()) return false;
  calls.updatePlayerTriggers(1, 1);
  TransferWhenPending(scene, calls);
  UpdateWindowsAndEffects(scene, calls);
  calls.updateLayerScroll(scene);
  calls.pollDownload();
  return true;
}

void DrawOverlays(GameScene& scene, const FrameStepCalls& calls) {
  calls.drawPictureLayer(0);
  (void)SetDrawBrightnessRgb(255, 255, 255);
  calls.drawMessageWindow(scene.messageWindow);
  calls.drawChoiceWindow(scene.choiceWindow);
  calls.drawPictureLayer(1);
  (void)SetTextureSampling(0);
  calls.drawScreenFlash();
  calls.drawTransition();
  calls.drawTextInputBox(gMainInterpreter);
  for (std::size_t i = 0; i < gMapEvents.size(); ++i) calls.drawActiveTextInput(gMapEvents[i]);
  auto& runners = gMapState.parallelCommonEvents;
  for (std::size_t i = 0; i < runners.size(); ++i) calls.drawRunnerTextInput(runners[i]);
}

void DrawFrame(GameScene& scene, const FrameStepCalls& calls) {
  FramePacing& pacing = scene.pacing;
  pacing.previousFrameDrawn = false;
  if (!pacing.drawThisFrame || gAppState.transitionPrepared != 0) return;

  pacing.previousFrameDrawn = true;
  const std::int64_t drawStart = GetMicrosecondClock();
  BeginDrawBatch();
  calls.applyScreenFilters(0);
  (void)EraseDrawTarget();
  pacing.accumulator = 0.0f;
  (void)SetTextureSampling(0);

  if (gAppState.transitionCaptureAgain != 0) {
    // Between the phases of a two-phase transition only the transition shows.
    calls.drawTransition();
  } else {
    calls.applyScreenTone(0, 0, nullptr);
    if (gScreenLive != 0) {
      DrawGameScene(scene, calls);
    } else {
      calls.drawFrozenScreen();
    }
    calls.applyScreenTone(1, 0, nullptr);
    calls.applyScreenTone(0, 1, nullptr);

    (void)SetTextureSampling(gSmoothDrawing);
    // An additive box of colour 0 changes no pixel; it leaves the blend state
    // as the pictures expect it.
    (void)SetBlendModeForDrawing(2, 255);
    (void)DrawRectangleShape(0, 0, 1, 1, 0, 1);
    (void)SetBlendModeForDrawing(0, 255);

    calls.applyScreenFilters(1);
    if (calls.captureScreen(1) == 1) calls.releaseCachedGraphics("<MAP_SCREENSHOT>");
    DrawOverlays(scene, calls);
  }

  EndDrawBatch();
  calls.updateTitleInfoLine();
  calls.applyScreenFilters(2);
  if (gDebugWindowDirty != 0) calls.updateDebugWindow();
  gAppState.eventGraphicsReload = 0;
  gAppState.drawDuration = GetMicrosecondClock() - drawStart;
}

}  // namespace

void StepGameFrame(GameScene& scene) {
  static const FrameStepCalls calls = DefaultFrameStepCalls();
  StepGameFrame(scene, calls);
}

void StepGameFrame(GameScene& scene, const FrameStepCalls& calls) {
  // After a title build no map is loaded: the start location is the transfer.
  if (gMapState.mapId == -1) {
    TransferMap(scene, calls);
    if (gSceneNumber == -1) return;
  }
  if (gStopInterpreters != 0) {
    ReinitialiseAfterStop(scene, calls);
    ShowQueuedLoadReports();
  }

  gFrameCounter = (gFrameCounter + 1) % kFrameCounterWrap;

  if (gAppState.tilesetReload != 0) {
    gAppState.tilesetReload = 0;
    calls.reloadTileset(scene.tileMap);
    if (gGameSystem.ImageChipMode == 1) calls.loadTilesetImages(scene.tileMap);
  }

  // Movies catch up with the clock before anything of the frame reads them.
  calls.updateMovies();
  // Every frame's interpreters share a fresh command budget.
  gCommandStepCount = 0;
  const bool oldOrder = gBasicInfo.values[kValueDataVersion] <= kLastOldOrderVersion;
  const bool completed = oldOrder ? UpdateOldOrder(scene, calls) : UpdateNewOrder(scene, calls);
  ReleaseReplacedRecords();
  // A stop after the interpreters (a report of the windows or pictures
  // answered by F11) released the map's events under the scene's sprites:
  // the frame ends here, as for a stop by the interpreters.
  if (!completed || gStopInterpreters != 0) return;

  (void)calls.flushSaveFiles();
  NoteFrameUpdated();

  // The newest entry held the frame's start; it becomes the update's length.
  gAppState.frameStartTimes[0] = GetMicrosecondClock() - gAppState.frameStartTimes[0];
  scene.tileMap.scrollX = gMapState.scrollX / 4;
  scene.tileMap.scrollY = gMapState.scrollY / 4;

  if (gAppState.eventGraphicsReload != 0) {
    for (CharacterSprite& sprite : scene.eventSprites) calls.loadSpriteGraphics(sprite);
  }

  DrawFrame(scene, calls);
}
