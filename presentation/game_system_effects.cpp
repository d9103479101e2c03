// The screen effects of the game-system record as a frame draws them: tone,
// flash, the two filter layers over the work screen, and the captures.
#include <cstddef>

#include "common/game_setup.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/mask_screen.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graph_filters.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "presentation/game_system_state.h"

namespace {

constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdditive = 2;
constexpr int kFullBrightness = 255;
constexpr int kCaptureMap = 1;
constexpr int kCapturePictures = 2;
constexpr int kCaptureRebuild = 99;

void FillScreen(int red, int green, int blue) {
  (void)DrawRectangleShape(0, 0, gScreenWidth, gScreenHeight, MakeColorValue(red, green, blue), 1);
}

// Filter types: colour of layer 1 with relative and absolute hue, blur of
// layer 1, then the same for layer 2.
constexpr int kClearFilters = -1;
constexpr int kLayer2Offset = 5;
constexpr int kRelativeHue = 1;
constexpr int kAbsoluteHue = 2;
constexpr int kBlur = 3;

}  // namespace

void StartScreenTone(int red, int green, int blue, int frames) {
  gGameSystem.Tone.Begin(red, green, blue, frames);
}

void StartScreenFlash(int red, int green, int blue, int frames) {
  gGameSystem.Flash.Begin(red, green, blue, frames);
}

void GameSystemState::ApplyScreenTone(int additive, int reset, DrawBrightness* out) {
  if (reset != 0) {
    (void)SetDrawBrightnessRgb(kFullBrightness, kFullBrightness, kFullBrightness);
    return;
  }
  const auto& tone = Tone.Current;
  if (additive != 0) {
    (void)SetBlendModeForDrawing(kBlendAdditive, 255);
    (void)SetDrawBrightnessRgb(kFullBrightness, kFullBrightness, kFullBrightness);
    if (ToneAddsLight(tone)) FillScreen(tone[0], tone[1], tone[2]);
    return;
  }
  if (ToneOnlyBrightens(tone)) return;
  const std::array<int, 3> brightness = ToneBrightness(tone);
  (void)SetDrawBrightnessRgb(brightness[0], brightness[1], brightness[2]);
  if (out != nullptr) *out = DrawBrightness{brightness[0], brightness[1], brightness[2]};
}

void GameSystemState::DrawScreenFlash() {
  if (Flash.Remaining <= 0) return;
  (void)SetBlendModeForDrawing(kBlendAlpha, Flash.Alpha());
  (void)SetDrawBrightnessRgb(kFullBrightness, kFullBrightness, kFullBrightness);
  FillScreen(Flash.Colour[0], Flash.Colour[1], Flash.Colour[2]);
  // The overlays drawn after the flash (the text-entry box) must not fade
  // with it.
  (void)SetBlendModeForDrawing(kBlendNone, 255);
}

void GameSystemState::AdvanceEffects() {
  Tone.Advance(gFramePeriod);
  Flash.Advance(gFramePeriod);
  if (FiltersActive == 1) {
    for (ScreenFilterLayer& layer : FilterLayers) layer.Advance();
  }
  CapturedThisFrame = {0, 0};
}

void GameSystemState::EnsureWorkScreen() {
  if (WorkScreen == -1) WorkScreen = CreateDrawableGraph(gScreenWidth, gScreenHeight, 0);
}

void GameSystemState::SetScreenFilter(int type, int value1, int value2, int value3, int frames) {
  if (type == kClearFilters) {
    FiltersActive = 0;
    for (ScreenFilterLayer& layer : FilterLayers) layer.Clear();
    return;
  }
  const bool second = type > kLayer2Offset;
  ScreenFilterLayer& layer = FilterLayers[second ? 1 : 0];
  const int kind = second ? type - kLayer2Offset : type;
  if (kind == kRelativeHue || kind == kAbsoluteHue) {
    layer.BeginHsb(kind == kAbsoluteHue ? 1 : 0, value1, value2, value3, frames);
  } else if (kind == kBlur) {
    layer.BeginBlur(value1, frames);
  }
  EnsureWorkScreen();
  FiltersActive = 1;
}

void GameSystemState::ApplyScreenFilters(int stage) {
  if (stage == 0) {
    // A record assigned from a saved copy keeps its own handles, so it may
    // have filters on and no work screen yet.
    if (FiltersActive != 0) EnsureWorkScreen();
    (void)SetDrawTarget(FiltersActive != 0 ? WorkScreen : kBackScreen);
    // The frame drawn into the work screen is masked as on the back screen.
    SetMaskedStandIn(FiltersActive != 0 ? WorkScreen : -1);
    return;
  }
  if (FiltersActive != 1 || (stage != 1 && stage != 2)) return;
  const ScreenFilterLayer& layer = FilterLayers[static_cast<std::size_t>(stage - 1)];
  const HsbFilterStep hsb = HsbStepOf(layer);
  if (hsb.apply) {
    (void)ApplyGraphFilter(WorkScreen, kGraphFilterHsb, hsb.mode, hsb.hue, hsb.saturation,
                           hsb.brightness);
  }
  const BlurFilterStep blur = BlurStepOf(layer);
  if (blur.apply)
    (void)ApplyGraphFilter(WorkScreen, kGraphFilterGaussian, blur.taps, blur.strength);
  if (stage == 2) {
    (void)SetDrawTarget(kBackScreen);
    // The filtered frame replaces the back screen whatever blend the flash
    // or the overlays left in force.
    (void)SetBlendModeForDrawing(kBlendNone, 255);
    (void)SetDrawBrightnessRgb(kFullBrightness, kFullBrightness, kFullBrightness);
    (void)DrawGraphAt(0, 0, WorkScreen, 0);
  }
}

int GameSystemState::CaptureScreen(int kind) {
  if (kind == kCaptureRebuild) {
    for (std::size_t s = 0; s < 2; ++s) {
      if (CaptureSoftImage[s] == -1) continue;
      if (CaptureGraph[s] != -1) (void)ReleaseLibraryHandle(CaptureGraph[s]);
      CaptureGraph[s] = BuildGraphFromSoftImage(CaptureSoftImage[s]);
    }
    return 0;
  }
  if (kind != kCaptureMap && kind != kCapturePictures) return 0;
  const std::size_t s = static_cast<std::size_t>(kind - 1);
  const bool due = CaptureGraph[s] == -1 || (CaptureRefresh[s] == 1 && CapturedThisFrame[s] == 0);
  if (!due) return 0;
  if (CaptureSoftImage[s] == -1)
    CaptureSoftImage[s] = AllocateSoftImage(gScreenWidth, gScreenHeight);
  // Without its soft image no capture is taken: the answer says so, and the
  // pictures showing the old capture keep it.
  if (CaptureSoftImage[s] == -1) return 0;
  (void)CaptureDrawTargetToSoftImage(0, 0, gScreenWidth, gScreenHeight, CaptureSoftImage[s]);
  if (CaptureGraph[s] != -1) (void)ReleaseLibraryHandle(CaptureGraph[s]);
  CaptureGraph[s] = BuildGraphFromSoftImage(CaptureSoftImage[s]);
  CaptureRefresh[s] = 0;
  CapturedThisFrame[s] = 1;
  return CaptureGraph[s] != -1 ? 1 : 0;
}
