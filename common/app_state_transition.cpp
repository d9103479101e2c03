// The screen transition and the frozen screen of the application state.
#include <cstdint>

#include "common/app_state.h"
#include "common/app_state_internal.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"

namespace {

constexpr int kRuleBorderRange = 64;
constexpr int kTransitionKindRule = 0;
constexpr int kTransitionKindFade = 1;
constexpr int kReloadRuleKind = -2;

// d × 255 ÷ t in 64 bits: an event may ask for any number of frames.
int ScaleToByte(int d, int t) { return static_cast<int>(static_cast<std::int64_t>(d) * 255 / t); }

}  // namespace

void AppState::LoadTransitionRule(int kind, int frames, int waits) {
  // A rule image that the running transition draws with stays until it ends.
  if (loadedRuleImage != transitionRuleImage && loadedRuleImage >= 1) {
    (void)ReleaseLibraryHandle(loadedRuleImage);
  }
  loadedRuleImage = 0;
  if (kind == kReloadRuleKind) {
    if (!transitionRulePath.empty()) loadedRuleImage = LoadBlendImageFile(transitionRulePath);
    return;
  }
  if (kind >= 0) {
    const auto& services = CurrentAppStateServices();
    const std::string name =
        services.transitionRuleName != nullptr ? services.transitionRuleName(kind) : "";
    // A name leading out of the game folder loads nothing, as a missing file
    // would; nor does a later reload.
    const bool safe = IsSafeDataFileName(name);
    transitionRulePath = safe ? gGameDataPath + name : std::string();
    loadedRuleImage = safe ? LoadBlendImageFile(transitionRulePath) : -1;
    transitionIsFade = 0;
  } else {
    transitionRulePath.clear();
    transitionIsFade = 1;
  }
  transitionFrames = frames;
  transitionWaits = static_cast<std::uint8_t>(waits);
}

bool AppState::PrepareTransition() {
  if (windowShown != 0 || transitionRunning != 0) return false;
  transitionPrepared = 1;
  (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, transitionScreen);
  return true;
}

bool AppState::StartTransition() {
  // A running transition is left alone: marked prepared, the frame step
  // would stop drawing and the running one would never end.
  if (transitionRunning != 0) return false;
  // Without a prepared screen the transition starts from the current one.
  if (transitionPrepared == 0) {
    (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, transitionScreen);
  }
  transitionPrepared = 0;
  transitionRunning = 1;
  transitionRemaining = transitionFrames;
  if (transitionRuleImage != loadedRuleImage) (void)ReleaseLibraryHandle(transitionRuleImage);
  transitionRuleImage = loadedRuleImage;
  transitionKind = transitionIsFade;
  transitionTotal = transitionFrames;
  transitionDrawRemaining = transitionFrames;
  return true;
}

void AppState::DrawTransition() {
  if (transitionRunning == 0) return;
  (void)SetDrawBrightnessRgb(255, 255, 255);
  const int remaining = transitionDrawRemaining;
  const int total = transitionTotal;
  if (remaining >= 0 && total > 0) {
    // The captured old screen vanishes over the new scene as the count runs down.
    if (transitionKind == kTransitionKindFade) {
      (void)SetBlendModeForDrawing(1, ScaleToByte(remaining, total));
      (void)DrawGraphAt(0, 0, transitionScreen, 0);
    } else if (transitionKind == kTransitionKindRule) {
      (void)SetBlendModeForDrawing(1, 255);
      (void)DrawGraphThroughBlendGraph(0, 0, transitionScreen, transitionRuleImage,
                                       255 - ScaleToByte(remaining, total), kRuleBorderRange);
    }
  }
  if (remaining >= 0) return;
  if (transitionCaptureAgain != 0) {
    // A second phase of the same length starts from what is on screen now.
    transitionCaptureAgain = 0;
    (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, transitionScreen);
    transitionPrepared = 0;
    transitionRemaining = transitionTotal;
    transitionDrawRemaining = transitionTotal;
    return;
  }
  transitionRunning = 0;
  transitionKind = -1;
  if (transitionRuleImage != loadedRuleImage) (void)ReleaseLibraryHandle(transitionRuleImage);
  transitionRuleImage = -1;
}

void AppState::EndTransition() {
  transitionCaptureAgain = 0;
  transitionRunning = 0;
  transitionKind = -1;
  if (transitionRuleImage != loadedRuleImage) (void)ReleaseLibraryHandle(transitionRuleImage);
  transitionRuleImage = -1;
}

void AppState::DrawFrozenScreen() const {
  (void)SetBlendModeForDrawing(0, 255);
  (void)DrawGraphAt(0, 0, frozenScreen, 0);
}
