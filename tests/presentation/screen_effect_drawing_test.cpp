// The screen effects drawn headless on a 320 x 240 back screen, the captures
// and who owns their handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "common/game_setup.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "presentation/game_system_state.h"

namespace {

// SetUp copies this size into gScreenWidth and gScreenHeight, and TearDown restores the saved
// values.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

struct Rgb {
  int r, g, b;
};

// Returns {-1, -1, -1} when the graph has no readable pixels, which also probes whether a handle
// is still live. Otherwise it unpacks red, green and blue from bits 23-16, 15-8 and 7-0.
Rgb PixelOf(int graph, int x, int y) {
  PixelSpan span;
  if (!GetGraphPixels(graph, &span)) return {-1, -1, -1};
  const std::uint32_t p = span.Row(y)[x];
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

// Allows one step per channel, so rounding in blending does not fail a test.
void ExpectNear(const Rgb& actual, const Rgb& expected, const char* what) {
  EXPECT_LE(std::abs(actual.r - expected.r), 1) << what << " red " << actual.r;
  EXPECT_LE(std::abs(actual.g - expected.g), 1) << what << " green " << actual.g;
  EXPECT_LE(std::abs(actual.b - expected.b), 1) << what << " blue " << actual.b;
}

// Paints the whole screen size on the current target under whatever blend and brightness are in
// force.
void Fill(Rgb c) {
  (void)DrawRectangleShape(0, 0, kScreenWidth, kScreenHeight, MakeColorValue(c.r, c.g, c.b), 1);
}

// Each test starts from a 320 x 240 back screen, no graphs or soft images, a one-frame period and
// a default GameSystemState. Each ends by releasing them all and restoring the saved globals.
class ScreenEffectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {gScreenWidth, gScreenHeight, gFramePeriod};
    gScreenWidth = kScreenWidth;
    gScreenHeight = kScreenHeight;
    gFramePeriod = 1;
    (void)DeleteAllGraphs(0);
    (void)DeleteAllSoftImages();
    BackScreen().Resize(kScreenWidth, kScreenHeight);
    Neutral();
    gGameSystem = GameSystemState{};
  }
  void TearDown() override {
    gGameSystem = GameSystemState{};
    (void)DeleteAllGraphs(0);
    (void)DeleteAllSoftImages();
    Neutral();
    BackScreen().Release();
    gScreenWidth = saved_[0];
    gScreenHeight = saved_[1];
    gFramePeriod = saved_[2];
  }
  // Back screen as target, blend 0 at 255, full brightness: the state the pixel expectations
  // assume.
  static void Neutral() {
    (void)SetDrawTarget(kBackScreen);
    (void)SetBlendModeForDrawing(0, 255);
    (void)SetDrawBrightnessRgb(255, 255, 255);
  }
  // The tone passes of a frame around a scene of one grey image.
  static void DrawTonedScene(GameSystemState& s) {
    const int scene = CreateDrawableGraph(kScreenWidth, kScreenHeight, 0);
    Neutral();
    (void)SetDrawTarget(scene);
    Fill({200, 200, 200});
    (void)SetDrawTarget(kBackScreen);
    // One tone pass runs before the scene is drawn and two after it, matching the order of a
    // frame.
    s.ApplyScreenTone(0, 0, nullptr);
    (void)DrawGraphAt(0, 0, scene, 0);
    s.ApplyScreenTone(1, 0, nullptr);
    s.ApplyScreenTone(0, 1, nullptr);
    (void)ReleaseLibraryHandle(scene);
  }
  std::array<int, 3> saved_{};
};

// A red tone of -255 becomes a red brightness of 0, not a drawn box: the grey 200 scene keeps
// green and blue and loses red at both corners.
TEST_F(ScreenEffectDrawingTest, DarkeningToneDimsTheSceneWithoutABox) {
  StartScreenTone(-255, 0, 0, 0);
  gGameSystem.AdvanceEffects();
  gGameSystem.AdvanceEffects();
  DrawBrightness brightness;
  gGameSystem.ApplyScreenTone(0, 0, &brightness);
  EXPECT_EQ(brightness.red, 0);
  EXPECT_EQ(brightness.green, 255);
  EXPECT_EQ(brightness.blue, 255);
  DrawTonedScene(gGameSystem);
  ExpectNear(PixelOf(kBackScreen, 0, 0), {0, 200, 200}, "corner");
  ExpectNear(PixelOf(kBackScreen, kScreenWidth - 1, kScreenHeight - 1), {0, 200, 200},
             "far corner");
  EXPECT_EQ(CurrentDrawState().brightness.r, 255);  // the reset pass
}

TEST_F(ScreenEffectDrawingTest, MixedToneDimsOneChannelAndAddsLightToAnother) {
  gGameSystem.Tone.Current = {100, -50, 0};
  DrawBrightness brightness;
  // Green is preset to 1 to show every field is written: the -50 green becomes 255 - 50 = 205,
  // while the positive red leaves brightness 255 and is added by a later pass.
  brightness.green = 1;
  gGameSystem.ApplyScreenTone(0, 0, &brightness);
  EXPECT_EQ(brightness.red, 255);
  EXPECT_EQ(brightness.green, 205);
  EXPECT_EQ(brightness.blue, 255);
  DrawTonedScene(gGameSystem);
  // 200 × 205 / 255 in green; red 200 + 100 clipped; blue untouched.
  ExpectNear(PixelOf(kBackScreen, 160, 120), {255, 161, 200}, "middle");
  EXPECT_EQ(CurrentDrawState().mode, 2);  // the additive pass leaves additive
}

// With no negative channel, every brightness stays 255 and the draw state is untouched, its red
// still the 1 set above.
TEST_F(ScreenEffectDrawingTest, BrighteningToneLeavesTheBrightnessAsItWas) {
  gGameSystem.Tone.Current = {10, 20, 30};
  (void)SetDrawBrightnessRgb(1, 2, 3);
  DrawBrightness brightness;
  gGameSystem.ApplyScreenTone(0, 0, &brightness);
  EXPECT_EQ(brightness.red, 255);
  EXPECT_EQ(CurrentDrawState().brightness.r, 1);
}

TEST_F(ScreenEffectDrawingTest, FlashFadesOverTheScreen) {
  Fill({0, 0, 255});
  StartScreenFlash(0, -255, -255, 10);  // red
  gGameSystem.AdvanceEffects();
  gGameSystem.DrawScreenFlash();
  // 231 of 255 red over blue.
  ExpectNear(PixelOf(kBackScreen, 5, 5), {231, 0, 24}, "first flash frame");

  // A flash of 0 frames draws nothing, even after an advance.
  StartScreenFlash(0, 0, 0, 0);
  Neutral();
  Fill({0, 0, 255});
  gGameSystem.AdvanceEffects();
  gGameSystem.DrawScreenFlash();
  ExpectNear(PixelOf(kBackScreen, 5, 5), {0, 0, 255}, "a flash of 0 frames");
}

TEST_F(ScreenEffectDrawingTest, WhatIsDrawnAfterAFlashIsNotFadedWithIt) {
  Fill({0, 0, 255});
  StartScreenFlash(0, -255, -255, 10);
  gGameSystem.AdvanceEffects();
  gGameSystem.DrawScreenFlash();
  // The text-entry box comes next in the frame: it shows whole.
  (void)DrawRectangleShape(0, 0, 20, 20, MakeColorValue(0, 255, 0), 1);
  // The rectangle drawn after DrawScreenFlash reads pure green, while untouched pixels still show
  // the flash.
  ExpectNear(PixelOf(kBackScreen, 5, 5), {0, 255, 0}, "drawn after the flash");
  ExpectNear(PixelOf(kBackScreen, 50, 50), {231, 0, 24}, "the flash itself");
}

TEST_F(ScreenEffectDrawingTest, ACaptureWithoutItsImageAnswersThatNoneWasTaken) {
  Fill({10, 20, 30});
  // A screen size no image can have: the soft image cannot be allocated.
  gScreenWidth = 0;
  for (const int kind : {1, 2}) {
    // Both kinds answer 0 and keep their graph slot at -1 when the soft image cannot be made.
    EXPECT_EQ(gGameSystem.CaptureScreen(kind), 0) << kind;
    EXPECT_EQ(gGameSystem.CaptureGraph[static_cast<std::size_t>(kind - 1)], -1) << kind;
  }
  gScreenWidth = kScreenWidth;
  // Once the width is restored the call captures, since nothing was taken this frame.
  EXPECT_EQ(gGameSystem.CaptureScreen(1), 1);
}

TEST_F(ScreenEffectDrawingTest, ColourFilterActsOnTheWorkScreenAndReplacesTheBackScreen) {
  // Stage 0 redirects drawing to the work screen, stage 1 filters it, and stage 2 puts the result
  // on the back screen and makes that the target again. The blue painted after stage 0 comes out
  // red, and the grey 9 back screen is replaced.
  gGameSystem.SetScreenFilter(2, 0, 0, 0, 0);  // layer 1: absolute hue red
  ASSERT_NE(gGameSystem.WorkScreen, -1);
  EXPECT_EQ(gGameSystem.FiltersActive, 1);
  Fill({9, 9, 9});  // the back screen before the frame
  gGameSystem.ApplyScreenFilters(0);
  EXPECT_EQ(GetDrawTarget(), gGameSystem.WorkScreen);
  Fill({0, 0, 255});
  gGameSystem.ApplyScreenFilters(1);
  // Whatever the flash left in force, the frame replaces the back screen.
  (void)SetBlendModeForDrawing(1, 40);
  (void)SetDrawBrightnessRgb(10, 10, 10);
  gGameSystem.ApplyScreenFilters(2);
  EXPECT_EQ(GetDrawTarget(), kBackScreen);
  ExpectNear(PixelOf(kBackScreen, 100, 100), {255, 0, 0}, "hue turned");

  // Type -1 switches filters off, after which stage 0 leaves the back screen as the target.
  gGameSystem.SetScreenFilter(-1, 0, 0, 0, 0);
  EXPECT_EQ(gGameSystem.FiltersActive, 0);
  gGameSystem.ApplyScreenFilters(0);
  EXPECT_EQ(GetDrawTarget(), kBackScreen);
}

TEST_F(ScreenEffectDrawingTest, FiltersAssignedFromASavedCopyGetTheirWorkScreen) {
  GameSystemState saved;
  saved.SetScreenFilter(2, 0, 0, 0, 0);
  const GameSystemState copy = saved;
  gGameSystem = copy;  // loading: the live record had no work screen
  EXPECT_EQ(gGameSystem.WorkScreen, -1);
  // Stage 0 creates the missing work screen, so filters restored from a copy still run.
  gGameSystem.ApplyScreenFilters(0);
  ASSERT_NE(gGameSystem.WorkScreen, -1);
  Fill({0, 0, 255});
  gGameSystem.ApplyScreenFilters(1);
  gGameSystem.ApplyScreenFilters(2);
  ExpectNear(PixelOf(kBackScreen, 7, 7), {255, 0, 0}, "filtered after the load");
}

TEST_F(ScreenEffectDrawingTest, SecondLayerFiltersWhatTheFirstLeft) {
  gGameSystem.SetScreenFilter(7, 120, 0, 0, 0);  // layer 2: absolute hue green
  gGameSystem.ApplyScreenFilters(0);
  Fill({0, 0, 255});
  gGameSystem.ApplyScreenFilters(1);  // layer 1 has nothing to do
  // Layer 1 is unset, so the work screen still holds the blue after stage 1.
  EXPECT_EQ(PixelOf(gGameSystem.WorkScreen, 1, 1).b, 255);
  gGameSystem.ApplyScreenFilters(2);
  ExpectNear(PixelOf(kBackScreen, 1, 1), {0, 255, 0}, "layer 2");
}

// Left half black, right half white. After a strength-20 blur the pixel left of the edge gains
// light and the one right of it loses some, while the far ends stay within a step of black and
// white.
TEST_F(ScreenEffectDrawingTest, BlurSoftensAnEdge) {
  gGameSystem.SetScreenFilter(3, 20, 0, 0, 0);
  gGameSystem.ApplyScreenFilters(0);
  (void)EraseDrawTarget();
  (void)DrawRectangleShape(kScreenWidth / 2, 0, kScreenWidth, kScreenHeight,
                           MakeColorValue(255, 255, 255), 1);
  gGameSystem.ApplyScreenFilters(1);
  gGameSystem.ApplyScreenFilters(2);
  const Rgb left = PixelOf(kBackScreen, kScreenWidth / 2 - 1, 100);
  const Rgb right = PixelOf(kBackScreen, kScreenWidth / 2, 100);
  EXPECT_GT(left.r, 60);
  EXPECT_LT(right.r, 195);
  ExpectNear(PixelOf(kBackScreen, 0, 100), {0, 0, 0}, "far left");
  ExpectNear(PixelOf(kBackScreen, kScreenWidth - 1, 100), {255, 255, 255}, "far right");
}

// Types 0, 4, 5, 9 and -2 set no targets, yet still turn filters on and create the work screen.
// Type 6 sets layer index 1's HSB target in mode 0 over 5 frames, and type 8 its blur target 4
// over 3. One advance leaves 4 and 2 frames.
TEST_F(ScreenEffectDrawingTest, FilterTypesWithoutValuesStillSwitchTheFiltersOn) {
  for (int type : {0, 4, 5, 9, -2}) {
    gGameSystem = GameSystemState{};
    gGameSystem.SetScreenFilter(type, 50, 60, 70, 5);
    EXPECT_EQ(gGameSystem.FiltersActive, 1) << type;
    EXPECT_NE(gGameSystem.WorkScreen, -1) << type;
    for (const ScreenFilterLayer& layer : gGameSystem.FilterLayers) {
      EXPECT_EQ(layer.HsbTarget, (std::array<int, 3>{0, 0, 0})) << type;
      EXPECT_EQ(layer.BlurTarget, 0) << type;
    }
  }
  gGameSystem.SetScreenFilter(6, 50, 60, 70, 5);
  EXPECT_EQ(gGameSystem.FilterLayers[1].HsbTarget, (std::array<int, 3>{50, 60, 70}));
  EXPECT_EQ(gGameSystem.FilterLayers[1].HsbMode, 0);
  gGameSystem.SetScreenFilter(8, 4, 0, 0, 3);
  EXPECT_EQ(gGameSystem.FilterLayers[1].BlurTarget, 4);
  EXPECT_EQ(gGameSystem.FilterLayers[1].BlurTotal, 3);
  gGameSystem.AdvanceEffects();
  EXPECT_EQ(gGameSystem.FilterLayers[1].BlurRemaining, 2);
  EXPECT_EQ(gGameSystem.FilterLayers[1].HsbRemaining, 4);
}

TEST_F(ScreenEffectDrawingTest, CapturesAreTakenOncePerFrameAndOnRequest) {
  Fill({10, 20, 30});
  EXPECT_EQ(gGameSystem.CaptureScreen(1), 1);  // the first frame always captures
  const int first = gGameSystem.CaptureGraph[0];
  ExpectNear(PixelOf(first, 3, 3), {10, 20, 30}, "capture 1");
  EXPECT_EQ(gGameSystem.CaptureScreen(1), 0);  // no request
  // A refresh requested in the frame of the last capture waits for the next frame.
  gGameSystem.CaptureRefresh[0] = 1;
  Fill({40, 50, 60});
  EXPECT_EQ(gGameSystem.CaptureScreen(1), 0);  // already captured in this frame
  gGameSystem.AdvanceEffects();
  // After AdvanceEffects the request is served and the old graph is released, so QueryGraphSize
  // fails on its handle.
  EXPECT_EQ(gGameSystem.CaptureScreen(1), 1);
  ExpectNear(PixelOf(gGameSystem.CaptureGraph[0], 3, 3), {40, 50, 60}, "refreshed");
  int width = 0, height = 0;
  EXPECT_EQ(QueryGraphSize(first, &width, &height), -1);  // the old graph was released

  // Kind 2 keeps its own slots: several requests in one frame share one capture.
  EXPECT_EQ(gGameSystem.CaptureScreen(2), 1);
  gGameSystem.CaptureRefresh[1] = 1;
  EXPECT_EQ(gGameSystem.CaptureScreen(2), 0);
  EXPECT_EQ(gGameSystem.CaptureGraph[0] != gGameSystem.CaptureGraph[1], true);

  // Kind 99 rebuilds both graphs from their soft images.
  (void)DeleteAllGraphs(0);
  Fill({0, 0, 0});
  // Rebuilding answers 0 and ignores the black screen: both graphs come back with the last
  // captured colours from their soft images.
  EXPECT_EQ(gGameSystem.CaptureScreen(99), 0);
  ExpectNear(PixelOf(gGameSystem.CaptureGraph[0], 3, 3), {40, 50, 60}, "rebuilt 1");
  ExpectNear(PixelOf(gGameSystem.CaptureGraph[1], 3, 3), {40, 50, 60}, "rebuilt 2");
  // Kind 3 is neither capture kind nor the rebuild, and answers 0.
  EXPECT_EQ(gGameSystem.CaptureScreen(3), 0);
}

TEST_F(ScreenEffectDrawingTest, ACopyDestroyedLeavesTheLiveCapturesValid) {
  Fill({10, 20, 30});
  gGameSystem.SetScreenFilter(3, 1, 0, 0, 0);
  (void)gGameSystem.CaptureScreen(1);
  (void)gGameSystem.CaptureScreen(2);
  const GameSystemState live = gGameSystem;  // a copy, as a saved game holds
  // A copy carries no platform handles, only settings such as FiltersActive, so destroying it
  // cannot release live resources.
  EXPECT_EQ(live.WorkScreen, -1);
  EXPECT_EQ(live.CaptureGraph, (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(live.CaptureSoftImage, (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(live.FiltersActive, 1);
  {
    GameSystemState copy = gGameSystem;
    copy.CaptureSoftImage = gGameSystem.CaptureSoftImage;  // even if it pointed at them
    // Handles forced into the copy are dropped before its destructor runs, and the live captures
    // below must still read back.
    copy.ForgetPlatformHandles();
  }
  {
    GameSystemState snapshot(gGameSystem);
    snapshot.FrameCounter = 99;
    gGameSystem = snapshot;  // loading keeps the live handles
  }
  // Assigning a snapshot writes its FrameCounter into gFrameCounter while keeping the live
  // handles.
  EXPECT_EQ(gFrameCounter, 99);
  for (int s = 0; s < 2; ++s) {
    ExpectNear(PixelOf(gGameSystem.CaptureGraph[s], 1, 1), {10, 20, 30}, "capture");
    const int rebuilt = BuildGraphFromSoftImage(gGameSystem.CaptureSoftImage[s]);
    EXPECT_NE(rebuilt, -1) << s;
  }
  EXPECT_NE(PixelOf(gGameSystem.WorkScreen, 0, 0).r, -1);

  // A fresh record moved in (the title build) releases what the old one owned.
  const int softImage = gGameSystem.CaptureSoftImage[0];
  gGameSystem = GameSystemState{};
  // The replaced record released its soft image, so releasing it again fails with -1.
  EXPECT_EQ(ReleaseSoftImage(softImage), -1);
  EXPECT_EQ(gGameSystem.CaptureGraph[0], -1);
}

}  // namespace
