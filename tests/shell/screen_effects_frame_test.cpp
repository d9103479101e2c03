// Whole frames of the frame step with the real screen effects over a scene
// of one grey fill, read back from a 320 x 240 back screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "platform/images/soft_images.h"
#include "tests/shell/frame_step_recorder.h"

namespace zark::test {
namespace {

struct Rgb {
  int r, g, b;
};

// The red, green and blue values are taken from bits 16–23, 8–15 and 0–7; when the pixels can't be
// read, -1 in each channel fails every ExpectNear.
Rgb BackPixel(int x, int y) {
  PixelSpan span;
  if (!GetGraphPixels(kBackScreen, &span)) return {-1, -1, -1};
  const std::uint32_t p = span.Row(y)[x];
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

// A difference of 1 per channel is allowed for rounding in the blends.
void ExpectNear(const Rgb& actual, const Rgb& expected, const char* what) {
  EXPECT_LE(std::abs(actual.r - expected.r), 1) << what << " red " << actual.r;
  EXPECT_LE(std::abs(actual.g - expected.g), 1) << what << " green " << actual.g;
  EXPECT_LE(std::abs(actual.b - expected.b), 1) << what << " blue " << actual.b;
}

class ScreenEffectsFrameTest : public FrameStepTest {
 protected:
  // The screen size and frame period are saved, then set to 320 × 240 and 1; graphs and soft
  // images are deleted and gGameSystem is reset so no tone, flash or filter carries in.
  void SetUp() override {
    FrameStepTest::SetUp();
    saved_ = {gScreenWidth, gScreenHeight, gFramePeriod};
    gScreenWidth = 320;
    gScreenHeight = 240;
    gFramePeriod = 1;
    (void)DeleteAllGraphs(0);
    (void)DeleteAllSoftImages();
    BackScreen().Resize(320, 240);
    gGameSystem = GameSystemState{};
  }
  // The draw target, blend mode and brightness are set back before the back screen is released and
  // the saved sizes restored.
  void TearDown() override {
    gGameSystem = GameSystemState{};
    (void)DeleteAllGraphs(0);
    (void)DeleteAllSoftImages();
    (void)SetDrawTarget(kBackScreen);
    (void)SetBlendModeForDrawing(0, 255);
    (void)SetDrawBrightnessRgb(255, 255, 255);
    BackScreen().Release();
    gScreenWidth = saved_[0];
    gScreenHeight = saved_[1];
    gFramePeriod = saved_[2];
    FrameStepTest::TearDown();
  }

  // Runs drawn frames whose scene is a grey fill under the tone.
  void RunFrames(int frames) {
    GameScene scene;
    CallLog log;
    FrameStepCalls calls = RecordingCalls(log, scene);
    const FrameStepCalls real = DefaultFrameStepCalls();
    calls.advanceEffects = real.advanceEffects;
    calls.applyScreenFilters = real.applyScreenFilters;
    calls.applyScreenTone = real.applyScreenTone;
    calls.captureScreen = real.captureScreen;
    calls.drawScreenFlash = real.drawScreenFlash;
    calls.drawPanorama = [](PanoramaLayer&) {
      (void)SetBlendModeForDrawing(0, 255);
      (void)DrawRectangleShape(0, 0, 320, 240, MakeColorValue(200, 200, 200), 1);
    };
    for (int i = 0; i < frames; ++i) {
      scene.pacing.drawThisFrame = true;
      StepGameFrame(scene, calls);
    }
  }
  std::array<int, 3> saved_{};
};

TEST_F(ScreenEffectsFrameTest, ToneAndFlashShowFromTheFrameAfterTheyStart) {
  StartScreenTone(-255, 0, 0, 0);
  // The first frame still shows the start colour; the second shows the target, where red 200 less
  // 255 stops at 0.
  RunFrames(1);
  ExpectNear(BackPixel(10, 10), {200, 200, 200}, "start colour first");
  RunFrames(1);
  ExpectNear(BackPixel(10, 10), {0, 200, 200}, "then the target");

  StartScreenFlash(0, -255, -255, 10);  // red
  RunFrames(1);
  // Alpha 231 of red over the toned scene.
  ExpectNear(BackPixel(10, 10), {231, 18, 18}, "flash");
  // The first drawn frame captured the map, so capture graph 0 is set.
  EXPECT_EQ(gGameSystem.CaptureGraph[0] != -1, true);  // the first frame captured the map
}

TEST_F(ScreenEffectsFrameTest, FiltersWithoutChangesShowTheSameFrameEvenUnderAFlash) {
  StartScreenTone(-255, 0, 0, 0);
  StartScreenFlash(0, -255, -255, 10);
  RunFrames(3);
  const Rgb plain = BackPixel(100, 100);
  gGameSystem = GameSystemState{};
  StartScreenTone(-255, 0, 0, 0);
  StartScreenFlash(0, -255, -255, 10);
  // Filter 4 with zero values passes the frame through the work screen, and the pixel must match
  // the unfiltered run.
  gGameSystem.SetScreenFilter(4, 0, 0, 0, 0);  // through the work screen, nothing changed
  BackScreen().Resize(320, 240);
  RunFrames(3);
  const Rgb filtered = BackPixel(100, 100);
  EXPECT_EQ(filtered.r, plain.r);
  EXPECT_EQ(filtered.g, plain.g);
  EXPECT_EQ(filtered.b, plain.b);
}

}  // namespace
}  // namespace zark::test
