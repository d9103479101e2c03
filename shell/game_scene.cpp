// Least game scene until the game scene is built.
#include "shell/game_scene.h"

#include "platform/clock.h"
#include "platform/mask_screen.h"
#include "presentation/game_system_state.h"
#include "save/save_manager.h"
#include "shell/common/app_state.h"
#include "shell/frame_loop.h"

int gFrameCounter = 0;

GameScene::GameScene() {
  pacing.accumulator = gGameSystem.GetDrawRate();
  gMessageWindow = &messageWindow;
  gChoiceWindow = &choiceWindow;
}

GameScene::~GameScene() {
  gMessageWindow = nullptr;
  gChoiceWindow = nullptr;
}

void GameScene::SetUpScreen() {
  messageWindow.LoadSkin();
  choiceWindow.LoadSkin();
  (void)SetUpMaskScreen();
  (void)EnableMaskScreen(0);
}

void GameScene::Reset() {}

void DispatchScene(GameScene& scene) {
  if (gSceneNumber == 1) RunGameFrames(scene);
}

void StepGameFrame(GameScene& scene) {
  gFrameCounter = (gFrameCounter + 1) % 10'000'000;
  (void)FlushSaveFiles();
  // The newest entry held the frame's start; it becomes the update's length.
  gAppState.frameStartTimes[0] = GetMicrosecondClock() - gAppState.frameStartTimes[0];

  FramePacing& pacing = scene.pacing;
  pacing.previousFrameDrawn = false;
  if (!pacing.drawThisFrame) return;
  pacing.previousFrameDrawn = true;
  pacing.accumulator = 0.0f;
}
