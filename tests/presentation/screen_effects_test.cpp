/*
 * Checks, frame by frame with worked numbers, how ScreenTone and ScreenFlash move over their
 * frames, how a tone splits into brightness and added light, how NormaliseHue wraps hues for each
 * mode, and what HsbStepOf and BlurStepOf derive from a ScreenFilterLayer. A count of n frames
 * becomes a Total of n + 1 updates. A tone's first Advance still shows its start, and a Remaining
 * of -1 means it rests at its target. AdvanceTone records Current and Remaining after each
 * Advance, so whole sequences can be compared at once.
 */
#include "presentation/screen_effects.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using ToneRgb = std::array<std::int16_t, 3>;

// One recorded update: the colour shown and the Remaining left after that Advance.
struct ToneFrame {
  ToneRgb current;
  int remaining;
};

// Index i of the result is the state after i + 1 calls to Advance, each stepping by period.
std::vector<ToneFrame> AdvanceTone(ScreenTone& tone, int frames, int period = 1) {
  std::vector<ToneFrame> out;
  for (int i = 0; i < frames; ++i) {
    tone.Advance(period);
    out.push_back({tone.Current, tone.Remaining});
  }
  return out;
}

TEST(ScreenToneTest, FramesZeroShowsTheStartOnceThenTheTarget) {
  ScreenTone tone;
  tone.Current = {10, 20, 30};
  // Frames 0 still gives Total 1, so there is one update that shows the start before the target
  // appears.
  tone.Begin(-255, 0, 100, 0);
  EXPECT_EQ(tone.Remaining, 1);
  EXPECT_EQ(tone.Total, 1);
  const auto frames = AdvanceTone(tone, 3);
  EXPECT_EQ(frames[0].current, (ToneRgb{10, 20, 30}));
  EXPECT_EQ(frames[0].remaining, 0);
  EXPECT_EQ(frames[1].current, (ToneRgb{-255, 0, 100}));
  EXPECT_EQ(frames[1].remaining, -1);
  EXPECT_EQ(frames[2].current, (ToneRgb{-255, 0, 100}));  // idle keeps the tint
  EXPECT_EQ(frames[2].remaining, -1);
}

TEST(ScreenToneTest, TenFramesMoveFromStartToTargetInElevenSteps) {
  ScreenTone tone;
  // Worked: Total is 11. After the second Advance, Remaining is 9 and 10 of 11 parts of the start
  // remain: red is -255 + 255×10/11 = -255 + 231 = -24, and blue is 110 - 110×10/11 = 10.
  tone.Begin(-255, 0, 110, 10);
  const auto frames = AdvanceTone(tone, 13);
  EXPECT_EQ(frames[0].current, (ToneRgb{0, 0, 0}));
  EXPECT_EQ(frames[1].current, (ToneRgb{-24, 0, 10}));  // 10 of 11 left
  EXPECT_EQ(frames[2].current, (ToneRgb{-47, 0, 20}));
  EXPECT_EQ(frames[10].current, (ToneRgb{-232, 0, 100}));
  EXPECT_EQ(frames[10].remaining, 0);
  EXPECT_EQ(frames[11].current, (ToneRgb{-255, 0, 110}));
  EXPECT_EQ(frames[11].remaining, -1);
  EXPECT_EQ(frames[12].current, (ToneRgb{-255, 0, 110}));
}

TEST(ScreenToneTest, ARestartContinuesFromTheColourShown) {
  ScreenTone tone;
  tone.Begin(-255, 0, 0, 10);
  AdvanceTone(tone, 6);  // 6 of 11 left: -255 + 6 × 255 / 11
  EXPECT_EQ(tone.Current[0], -116);
  // The new Begin takes the shown -116 as its start with Total 5, so the second fade continues
  // without a jump.
  tone.Begin(0, 0, 0, 4);
  const auto frames = AdvanceTone(tone, 2);
  EXPECT_EQ(frames[0].current[0], -116);
  EXPECT_EQ(frames[1].current[0], -92);  // 4 of 5 left
}

TEST(ScreenToneTest, AFramePeriodOfTwoHalvesTheSteps) {
  ScreenTone tone;
  // Remaining falls by 2 per update from 11. From 1 it stops at 0 rather than -1, so the last
  // in-between colour is still shown before the target.
  tone.Begin(100, 100, 100, 10);
  std::vector<int> remaining;
  for (const ToneFrame& f : AdvanceTone(tone, 8, 2)) remaining.push_back(f.remaining);
  EXPECT_EQ(remaining, (std::vector<int>{9, 7, 5, 3, 1, 0, -1, -1}));
  EXPECT_EQ(tone.Current, (ToneRgb{100, 100, 100}));
}

TEST(ScreenToneTest, FrameCountsAndComponentsAreClampedAtTheStart) {
  struct Case {
    int frames;
    int total;
  };
  // Total is frames + 1, held to [-1, 32767] for both types. For example, -1 gives 0, -2 and
  // INT_MIN give -1, and INT_MAX gives 32767 instead of overflowing.
  for (const Case c : {Case{-1, 0}, Case{-2, -1}, Case{INT_MIN, -1}, Case{32766, 32767},
                       Case{40000, 32767}, Case{INT_MAX, 32767}}) {
    ScreenTone tone;
    tone.Begin(0, 0, 0, c.frames);
    EXPECT_EQ(tone.Total, c.total) << c.frames;
    ScreenFlash flash;
    flash.Begin(0, 0, 0, c.frames);
    EXPECT_EQ(flash.Total, c.total) << c.frames;
  }
  ScreenTone tone;
  // Each target component is held to [-255, 255].
  tone.Begin(-1000, 1000, 5, 0);
  EXPECT_EQ(tone.Target, (ToneRgb{-255, 255, 5}));
}

// A count of -1 acts at once, as 0 does; below that a tone or flash changes
// nothing.
TEST(ScreenToneTest, NegativeFrameCountsActAtOnceOrNotAtAll) {
  ScreenTone now;
  now.Current = {10, 20, 30};
  now.Begin(-255, 0, 100, -1);
  EXPECT_EQ(AdvanceTone(now, 1)[0].current, (ToneRgb{-255, 0, 100}));
  ScreenTone never;
  never.Current = {10, 20, 30};
  // A count of -5 is held to Total -1, so the tone stays idle and Current is never touched.
  never.Begin(-255, 0, 100, -5);
  for (const ToneFrame& f : AdvanceTone(never, 3)) EXPECT_EQ(f.current, (ToneRgb{10, 20, 30}));
  ScreenFlash flash;
  flash.Begin(0, 0, 0, -5);
  flash.Advance(1);
  EXPECT_EQ(flash.Alpha(), 0);
}

TEST(ScreenToneTest, ADamagedTotalNeitherDividesByZeroNorOverflows) {
  // Start and Target span the whole int16 range and Total is 0. The tone keeps showing Start
  // without dividing, and the flash reports full alpha for any Total of 0 or below.
  ScreenTone tone;
  tone.Start = {32767, -32768, 0};
  tone.Target = {-32768, 32767, 0};
  tone.Remaining = 32767;
  tone.Total = 0;
  tone.Advance(1);
  EXPECT_EQ(tone.Current, (ToneRgb{32767, -32768, 0}));
  ScreenFlash flash;
  flash.Remaining = 5;
  flash.Total = 0;
  EXPECT_EQ(flash.Alpha(), 255);
  flash.Total = -7;
  EXPECT_EQ(flash.Alpha(), 255);
}

TEST(ScreenFlashTest, TenFramesStartAt231AndFramesZeroDrawsNothing) {
  ScreenFlash flash;
  // Colour stores each component plus 255: -255, 0, 100 become 0, 255, 355. Alpha is 255 ×
  // Remaining / Total: 255×10/11 = 231 after the first Advance, 255×1/11 = 23 after ten more, then
  // 0.
  flash.Begin(-255, 0, 100, 10);
  EXPECT_EQ(flash.Colour, (ToneRgb{0, 255, 355}));
  flash.Advance(1);
  EXPECT_EQ(flash.Alpha(), 231);
  for (int i = 0; i < 9; ++i) flash.Advance(1);
  EXPECT_EQ(flash.Alpha(), 23);
  flash.Advance(1);
  EXPECT_EQ(flash.Remaining, 0);
  EXPECT_EQ(flash.Alpha(), 0);

  ScreenFlash none;
  none.Begin(0, 0, 0, 0);
  none.Advance(1);
  EXPECT_EQ(none.Alpha(), 0);

  // Unlike a tone, a flash at period 2 goes from 1 straight to -1, with no frame at 0.
  ScreenFlash fast;
  fast.Begin(0, 0, 0, 10);
  std::vector<int> remaining;
  for (int i = 0; i < 7; ++i) {
    fast.Advance(2);
    remaining.push_back(fast.Remaining);
  }
  EXPECT_EQ(remaining, (std::vector<int>{9, 7, 5, 3, 1, -1, -1}));
}

// A negative channel darkens, with brightness 255 + channel and a floor of 0 (-300 gives 0); a
// channel of 0 or more gives 255. ToneOnlyBrightens needs every channel above 0, and ToneAddsLight
// needs any channel above 0.
TEST(ToneBrightnessTest, DarkeningChannelsGiveBrightnessAndLightChannelsABox) {
  struct Case {
    ToneRgb tone;
    std::array<int, 3> brightness;
    bool onlyBrightens;
    bool addsLight;
  };
  for (const Case& c : {Case{{-255, 0, 0}, {0, 255, 255}, false, false},
                        Case{{100, -50, 0}, {255, 205, 255}, false, true},
                        Case{{1, 1, 1}, {255, 255, 255}, true, true},
                        Case{{0, 0, 0}, {255, 255, 255}, false, false},
                        Case{{-300, 0, 0}, {0, 255, 255}, false, false}}) {
    EXPECT_EQ(ToneBrightness(c.tone), c.brightness) << c.tone[0] << " " << c.tone[1];
    EXPECT_EQ(ToneOnlyBrightens(c.tone), c.onlyBrightens) << c.tone[0];
    EXPECT_EQ(ToneAddsLight(c.tone), c.addsLight) << c.tone[0];
  }
}

// Mode 0 keeps [-180, 180] and wraps other hues by 360 (541 gives -179, INT_MAX gives 127). Mode 1
// keeps [0, 360] (-10 gives 350, INT_MIN gives 232). Mode 2 is returned unchanged.
TEST(HueTest, HuesAreBroughtIntoTheModesRange) {
  struct Case {
    int mode;
    int hue;
    int expected;
  };
  for (const Case c :
       {Case{0, 190, -170}, Case{0, -190, 170}, Case{0, 180, 180}, Case{0, -180, -180},
        Case{0, 540, 180}, Case{0, 541, -179}, Case{0, -541, 179}, Case{0, INT_MAX, 127},
        Case{0, INT_MIN, -128}, Case{1, -10, 350}, Case{1, 370, 10}, Case{1, 360, 360},
        Case{1, 0, 0}, Case{1, -360, 0}, Case{1, 721, 1}, Case{1, INT_MIN, 232},
        Case{2, 500, 500}}) {
    EXPECT_EQ(NormaliseHue(c.mode, c.hue), c.expected) << c.mode << " " << c.hue;
  }
}

TEST(FilterStepTest, ColourFilterAppliesMovingStaticAndAbsoluteSettings) {
  ScreenFilterLayer layer;
  EXPECT_FALSE(HsbStepOf(layer).apply);  // nothing set

  // The arguments are mode, hue, saturation, brightness and frames. Hue 190 wraps to -170 and
  // saturation -400 is raised to -255.
  layer.BeginHsb(0, 190, -400, 30, 0);
  HsbFilterStep step = HsbStepOf(layer);
  EXPECT_TRUE(step.apply);
  EXPECT_EQ(step.hue, -170);
  EXPECT_EQ(step.saturation, -255);  // the platform refuses less
  EXPECT_EQ(step.brightness, 30);

  layer.BeginHsb(0, 0, 0, 0, 0);  // back to neutral: nothing to do
  EXPECT_FALSE(HsbStepOf(layer).apply);

  layer.BeginHsb(1, 0, 0, 0, 0);  // an absolute hue always applies
  step = HsbStepOf(layer);
  EXPECT_TRUE(step.apply);
  EXPECT_EQ(step.mode, 1);

  ScreenFilterLayer moving;
  // Halfway through ten frames the hue is 50. Restarting from 50 towards 0 over 4 frames gives 37
  // after one update.
  moving.BeginHsb(0, 100, 0, 0, 10);
  EXPECT_FALSE(HsbStepOf(moving).apply);  // the first frame still shows the start
  for (int i = 0; i < 5; ++i) moving.Advance();
  EXPECT_EQ(HsbStepOf(moving).hue, 50);
  moving.BeginHsb(0, 0, 0, 0, 4);  // continues from what is shown
  EXPECT_EQ(moving.HsbStart[0], 50);
  moving.Advance();
  EXPECT_EQ(HsbStepOf(moving).hue, 37);
}

TEST(FilterStepTest, BlurStrengthsOfStaticAndFadingTargets) {
  ScreenFilterLayer layer;
  // Strength is 100 times the blur value, so 20 gives 2000. Taps are 16 at strength 2000 and 8 at
  // strength 800.
  layer.BeginBlur(20, 0);
  BlurFilterStep step = BlurStepOf(layer);
  EXPECT_TRUE(step.apply);
  EXPECT_EQ(step.strength, 2000);
  EXPECT_EQ(step.taps, 16);

  layer.BeginBlur(8, 0);
  EXPECT_EQ(BlurStepOf(layer).strength, 800);
  EXPECT_EQ(BlurStepOf(layer).taps, 8);

  // The fade from 20 repeats 1600, then falls by 200 per update. Taps drop from 16 to 8 once the
  // strength is below 1000.
  layer.BeginBlur(20, 0);
  layer.BeginBlur(0, 10);  // fading out from 20
  EXPECT_EQ(layer.BlurStart, 20);
  EXPECT_FALSE(BlurStepOf(layer).apply);
  std::vector<int> strengths;
  std::vector<int> taps;
  for (int i = 0; i < 11; ++i) {
    layer.Advance();
    step = BlurStepOf(layer);
    strengths.push_back(step.apply ? step.strength : -1);
    taps.push_back(step.taps);
  }
  EXPECT_EQ(strengths, (std::vector<int>{1600, 1600, 1400, 1200, 1000, 800, 600, 400, 200, 0, 0}));
  EXPECT_EQ(taps, (std::vector<int>{16, 16, 16, 16, 16, 8, 8, 8, 8, 8, 8}));
}

TEST(FilterStepTest, ExtremeOperandsStayInRange) {
  ScreenFilterLayer layer;
  // INT_MAX × 100 saturates at INT_MAX, and the extreme interpolation ends at INT_MIN instead of
  // wrapping.
  layer.BeginBlur(INT_MAX, 0);
  EXPECT_EQ(BlurStepOf(layer).strength, INT_MAX);
  layer.BlurStart = INT_MIN;
  layer.BlurTarget = INT_MAX;
  layer.BlurRemaining = INT_MAX;
  layer.BlurTotal = 1;
  EXPECT_EQ(BlurStepOf(layer).strength, INT_MIN);
  layer.BeginBlur(INT_MIN, INT_MAX);
  EXPECT_EQ(layer.BlurStart, INT_MIN);

  layer.HsbStart = {INT_MIN, INT_MIN, INT_MIN};
  layer.HsbTarget = {INT_MAX, INT_MAX, INT_MAX};
  layer.HsbRemaining = INT_MAX;
  layer.HsbTotal = 1;
  const HsbFilterStep step = HsbStepOf(layer);
  EXPECT_TRUE(step.apply);
  EXPECT_GE(step.hue, -180);
  EXPECT_LE(step.hue, 180);
  EXPECT_EQ(step.saturation, -255);
  EXPECT_EQ(step.brightness, INT_MIN);
}

TEST(FilterStepTest, ClearingKeepsTheHueModes) {
  ScreenFilterLayer layer;
  layer.BeginHsb(1, 10, 20, 30, 5);
  layer.BeginBlur(4, 5);
  // Clear zeroes targets, starts and counters but leaves HsbMode as it was.
  layer.Clear();
  EXPECT_EQ(layer.HsbMode, 1);
  EXPECT_EQ(layer.HsbTarget, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(layer.HsbStart, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(layer.BlurTarget, 0);
  EXPECT_EQ(layer.BlurStart, 0);
  EXPECT_EQ(layer.HsbRemaining + layer.HsbTotal + layer.BlurRemaining + layer.BlurTotal, 0);
}

}  // namespace
