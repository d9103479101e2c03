// The screen tone, the screen flash and the two screen filter layers: their
// records and the arithmetic that turns them into what a frame draws. The
// drawing itself is done by GameSystemState; nothing here touches the
// platform, so the numbers can be checked on their own.
#pragma once

#include <array>
#include <cstdint>

// Longest tone or flash, in frames: the frame count + 1 must fit an int16.
inline constexpr int kMaxEffectFrames = 32766;

// Per channel (red, green, blue) -255..255: below 0 darkens, above 0 adds
// light. Remaining -1 means idle; a tone keeps its last colour while idle.
struct ScreenTone {
  std::array<std::int16_t, 3> Current{};
  std::array<std::int16_t, 3> Target{};
  std::array<std::int16_t, 3> Start{};
  std::int16_t Remaining = -1;
  std::int16_t Total = -1;

  // Starts moving from the colour shown now to (r, g, b) over `frames`.
  void Begin(int red, int green, int blue, int frames);
  // One frame: the colour for the remaining count, then the count goes down
  // by `framePeriod` (a finished tone goes idle one frame after it arrives).
  void Advance(int framePeriod);
};

// Colour holds each requested component + 255; the flash is drawn while
// Remaining is above 0, fading from opaque.
struct ScreenFlash {
  std::array<std::int16_t, 3> Colour{};
  std::int16_t Remaining = -1;
  std::int16_t Total = -1;

  void Begin(int red, int green, int blue, int frames);
  void Advance(int framePeriod);
  // The flash's opacity this frame, 0..255 (0 when it is not drawn).
  int Alpha() const;
};

// One layer of the hue/saturation/brightness and blur filters. The Hsb
// arrays are hue, saturation, brightness.
struct ScreenFilterLayer {
  int HsbMode = 0;  // 0 relative hue, 1 absolute hue
  std::array<int, 3> HsbTarget{};
  std::array<int, 3> HsbStart{};
  int BlurTarget = 0;
  int BlurStart = 0;
  int HsbRemaining = 0;
  int HsbTotal = 0;
  int BlurRemaining = 0;
  int BlurTotal = 0;

  // Every value but the mode back to 0.
  void Clear();
  // Starts moving the colour filter from what is applied now to the values.
  void BeginHsb(int mode, int hue, int saturation, int brightness, int frames);
  void BeginBlur(int target, int frames);
  // One frame of both counts (by 1, whatever the frame period).
  void Advance();
};

// What a filter layer applies in one frame.
struct HsbFilterStep {
  bool apply = false;
  int mode = 0;
  int hue = 0;
  int saturation = 0;  // never below -255: the platform refuses less
  int brightness = 0;
};
struct BlurFilterStep {
  bool apply = false;
  int taps = 8;
  int strength = 0;
};

HsbFilterStep HsbStepOf(const ScreenFilterLayer& layer);
BlurFilterStep BlurStepOf(const ScreenFilterLayer& layer);

// The hue brought into -180..180 (mode 0) or 0..360 (mode 1); other modes
// leave it.
int NormaliseHue(int mode, int hue);

// The drawing brightness of the tone's darkening pass: a channel at or below
// 0 gives component + 255, one above 0 gives 255.
std::array<int, 3> ToneBrightness(const std::array<std::int16_t, 3>& tone);
// True when every component is above 0 (the darkening pass then changes
// nothing).
bool ToneOnlyBrightens(const std::array<std::int16_t, 3>& tone);
// True when some component is above 0 (the additive pass then draws).
bool ToneAddsLight(const std::array<std::int16_t, 3>& tone);
