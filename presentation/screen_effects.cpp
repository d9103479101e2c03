/*
 * Works out, frame by frame, the screen tone, the screen flash and the two filter layers from
 * their records. Each interpolation is done in 128 bits and clamped back to int or int16, so no
 * stored value can overflow. A tone and a flash count down by the frame period, a filter layer by
 * one per frame. Starting a tone or a filter change begins from the value shown now, so a change
 * made mid-transition carries on without a jump. HsbStepOf and BlurStepOf turn a layer into
 * whether, and how strongly, each filter is drawn this frame.
 */
#include "presentation/screen_effects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Wide enough for any int32 difference times any int32 count times 100, so
// values from a damaged save cannot overflow on the way.
__extension__ using Wide = __int128;

constexpr int kMaxComponent = 255;
constexpr int kBlurCap = 1600;
constexpr int kWideBlurFrom = 800;

int ClampToInt(Wide value) {
  constexpr Wide kLow = std::numeric_limits<int>::min();
  constexpr Wide kHigh = std::numeric_limits<int>::max();
  // std::clamp compares in 128 bits, so a value beyond the int range becomes INT_MIN or INT_MAX
  // instead of wrapping.
  return static_cast<int>(std::clamp(value, kLow, kHigh));
}

std::int16_t ClampToInt16(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

std::int16_t Component(int value) {
  // Requested channels are brought into -255..255 before they are stored as int16.
  return static_cast<std::int16_t>(std::clamp(value, -kMaxComponent, kMaxComponent));
}

// (start - target) × remaining × factor / total, truncated toward zero; a
// total below 1 counts as 1.
Wide Share(int target, int start, int remaining, int total, int factor) {
  // Example: start 100, target 0, remaining 3, total 10, factor 1 gives 100 × 3 / 10 = 30. With
  // remaining equal to total the share is the whole difference, and with remaining 0 it is 0.
  return (static_cast<Wide>(start) - target) * remaining * factor / std::max(total, 1);
}

// The value shown with `remaining` of `total` frames left on the way from
// start to target.
int Between(int target, int start, int remaining, int total) {
  // The target plus the share: remaining 0 gives the target exactly, and remaining equal to total
  // gives the start.
  return ClampToInt(static_cast<Wide>(target) + Share(target, start, remaining, total, 1));
}

// frames + 1. A count below -1 leaves a count below 0, which never advances:
// such a tone or flash changes nothing.
std::int16_t EffectFrames(int frames) {
  // Examples: 30 gives 31; -1 gives 0, which reaches the target on its first Advance; 40000 gives
  // 32767, the int16 maximum.
  return static_cast<std::int16_t>(std::clamp(frames, -2, kMaxEffectFrames) + 1);
}

}  // namespace

void ScreenTone::Begin(int red, int green, int blue, int frames) {
  Remaining = Total = EffectFrames(frames);
  // Starting from Current, not from the old target, lets a new tone take over smoothly from a tone
  // still in progress.
  Start = Current;
  Target = {Component(red), Component(green), Component(blue)};
}

void ScreenTone::Advance(int framePeriod) {
  // An idle tone returns here, and Current keeps the colour it reached.
  if (Remaining < 0) return;
  for (std::size_t c = 0; c < 3; ++c) {
    // Example: start -100, target 0, total 11. Remaining 11 writes -100, remaining 5 writes -100 +
    // 100 × 5 / 11 = -55, and remaining 0 writes 0.
    Current[c] = ClampToInt16(Between(Target[c], Start[c], Remaining, Total));
  }
  // The count is floored at 0 below, so even a frame period larger than the count lands on 0. That
  // frame writes the target exactly, and only the next call turns the tone idle.
  if (Remaining == 0) {
    Remaining = -1;
  } else {
    Remaining = static_cast<std::int16_t>(std::max(0, Remaining - framePeriod));
  }
}

void ScreenFlash::Begin(int red, int green, int blue, int frames) {
  Remaining = Total = EffectFrames(frames);
  // Adding 255 maps -255..255 onto 0..510.
  Colour = {static_cast<std::int16_t>(Component(red) + kMaxComponent),
            static_cast<std::int16_t>(Component(green) + kMaxComponent),
            static_cast<std::int16_t>(Component(blue) + kMaxComponent)};
}

void ScreenFlash::Advance(int framePeriod) {
  if (Remaining <= 0) return;
  // The count can pass below 0 here; the check above then stops any further change.
  Remaining = ClampToInt16(Remaining - framePeriod);
}

int ScreenFlash::Alpha() const {
  if (Remaining <= 0) return 0;
  // Example: total 31, remaining 31 gives 255; remaining 10 gives 10 × 255 / 31 = 82.
  return std::clamp(Remaining * kMaxComponent / std::max<int>(Total, 1), 0, kMaxComponent);
}

void ScreenFilterLayer::Clear() {
  // The mode is saved and put back, so a cleared layer keeps whether its hue is relative or
  // absolute.
  const int mode = HsbMode;
  *this = ScreenFilterLayer{};
  HsbMode = mode;
}

void ScreenFilterLayer::BeginHsb(int mode, int hue, int saturation, int brightness, int frames) {
  for (std::size_t c = 0; c < 3; ++c) {
    // The new start is the value applied this frame. If the old change has finished (remaining 0),
    // that value is the old target; with a total of 0, Share divides by 1.
    HsbStart[c] = Between(HsbTarget[c], HsbStart[c], HsbRemaining, HsbTotal);
  }
  HsbMode = mode;
  HsbTarget = {hue, saturation, brightness};
  // The count is not clamped here, but Advance floors both counts at 0.
  HsbTotal = HsbRemaining = frames;
}

void ScreenFilterLayer::BeginBlur(int target, int frames) {
  BlurStart = Between(BlurTarget, BlurStart, BlurRemaining, BlurTotal);
  BlurTarget = target;
  BlurTotal = BlurRemaining = frames;
}

void ScreenFilterLayer::Advance() {
  HsbRemaining = std::max(0, HsbRemaining - 1);
  BlurRemaining = std::max(0, BlurRemaining - 1);
}

HsbFilterStep HsbStepOf(const ScreenFilterLayer& layer) {
  HsbFilterStep step;
  std::array<int, 3> values = layer.HsbTarget;
  // A count that differs from its total means a change that has been advanced at least once; once
  // finished, this branch keeps applying the target.
  if (layer.HsbRemaining != layer.HsbTotal) {
    for (std::size_t c = 0; c < 3; ++c) {
      values[c] =
          Between(layer.HsbTarget[c], layer.HsbStart[c], layer.HsbRemaining, layer.HsbTotal);
    }
  } else {
    const bool anyTarget =
        layer.HsbTarget[0] != 0 || layer.HsbTarget[1] != 0 || layer.HsbTarget[2] != 0;
    // Remaining equal to Total means a count not yet advanced, or a zero-frame change. Mode 1
    // always applies the target. Mode 0 applies it only when the count is at or below 0 and some
    // target value is nonzero.
    if (layer.HsbMode != 1 && !(layer.HsbRemaining <= 0 && anyTarget)) return step;
  }
  step.apply = true;
  step.mode = layer.HsbMode;
  step.hue = NormaliseHue(layer.HsbMode, values[0]);
  step.saturation = std::max(values[1], -kMaxComponent);
  step.brightness = values[2];
  return step;
}

BlurFilterStep BlurStepOf(const ScreenFilterLayer& layer) {
  BlurFilterStep step;
  if (layer.BlurRemaining != layer.BlurTotal) {
    // Strength is in hundredths. Example: target 10, start 0, remaining 5, total 10 gives 1000 +
    // (0 − 10) × 5 × 100 / 10 = 500, which is drawn with 8 taps.
    const Wide strength =
        static_cast<Wide>(layer.BlurTarget) * 100 +
        Share(layer.BlurTarget, layer.BlurStart, layer.BlurRemaining, layer.BlurTotal, 100);
    step.apply = true;
    step.strength = ClampToInt(std::min<Wide>(strength, kBlurCap));
    // This matches the settled branch below, where a target above 8 means a strength above 800.
    step.taps = step.strength > kWideBlurFrom ? 16 : 8;
  } else if (layer.BlurRemaining <= 0 && layer.BlurTarget != 0) {
    step.apply = true;
    step.strength = ClampToInt(static_cast<Wide>(layer.BlurTarget) * 100);
    step.taps = layer.BlurTarget > 8 ? 16 : 8;
  }
  return step;
}

int NormaliseHue(int mode, int hue) {
  // The hue is widened to 64 bits, so adding or subtracting multiples of 360 cannot overflow near
  // the int limits.
  std::int64_t h = hue;
  if (mode == 0) {
    // One step brings the hue into range. Example: -400 gives -40, 540 gives 180 and 541 gives
    // -179.
    if (h < -180) h += 360 * (1 + (-181 - h) / 360);
    if (h > 180) h -= 360 * (1 + (h - 181) / 360);
  } else if (mode == 1) {
    // Example: -1 gives 359, and 720 gives 360.
    if (h < 0) h += 360 * (1 + (-1 - h) / 360);
    if (h > 360) h -= 360 * (1 + (h - 361) / 360);
  }
  return static_cast<int>(h);
}

std::array<int, 3> ToneBrightness(const std::array<std::int16_t, 3>& tone) {
  std::array<int, 3> brightness{};
  for (std::size_t c = 0; c < 3; ++c) {
    // Example: tone -100 gives 155, -255 gives 0, and 50 gives 255.
    brightness[c] = tone[c] <= 0 ? std::max(0, tone[c] + kMaxComponent) : kMaxComponent;
  }
  return brightness;
}

bool ToneOnlyBrightens(const std::array<std::int16_t, 3>& tone) {
  return tone[0] > 0 && tone[1] > 0 && tone[2] > 0;
}

bool ToneAddsLight(const std::array<std::int16_t, 3>& tone) {
  return tone[0] > 0 || tone[1] > 0 || tone[2] > 0;
}
