// The per-pixel colour filters: hue/saturation/brightness, inversion and
// levels (formulas in graph_filters.h). Alpha is never touched.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/images/graph_filters.h"

namespace {

// Rounds a 0..1 value half up to a byte and clamps any overshoot from the HSL sums; 0.5 gives
// floor(128.0) = 128.
std::uint32_t ToChannel(double value) {
  return static_cast<std::uint32_t>(std::clamp(std::floor(value * 255.0 + 0.5), 0.0, 255.0));
}

// C++ % keeps the sign of the dividend, so -90 stays -90 and is lifted to 270, while 720 gives 0;
// the result is always in 0..359.
double WrapDegrees(int degrees) {
  const int wrapped = degrees % 360;
  return wrapped < 0 ? wrapped + 360 : wrapped;
}

struct HsbAdjustment {
  bool absoluteHue;
  double hue;              // degrees 0..360
  double saturationScale;  // ≥ 0
  int brightness;          // −255..255
};

// Converts to HSL, applies the adjustment and converts back; only the low 24 bits are read, and
// the top byte is carried through.
std::uint32_t AdjustPixel(std::uint32_t pixel, const HsbAdjustment& adjust) {
  const double r = ((pixel >> 16) & 0xFF) / 255.0;
  const double g = ((pixel >> 8) & 0xFF) / 255.0;
  const double b = (pixel & 0xFF) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  const double delta = high - low;
  double lightness = (high + low) / 2.0;
  double saturation = 0.0;
  double hue = 0.0;
  if (delta > 0.0) {
    // A delta above 0 means lightness lies strictly between 0 and 1, so the divisor is never 0;
    // pure red gives delta 1, L 0.5 and S 1.
    saturation = delta / (1.0 - std::fabs(2.0 * lightness - 1.0));
    if (high == r) {
      hue = (g - b) / delta;
      // (g − b) / delta is at least −1, so adding 6 puts red-sector hues with more blue than green
      // in 300..360.
      if (hue < 0.0) hue += 6.0;
    } else if (high == g) {
      hue = (b - r) / delta + 2.0;
    } else {
      hue = (r - g) / delta + 4.0;
    }
    hue *= 60.0;
  }

  hue = adjust.absoluteHue ? adjust.hue : hue + adjust.hue;
  // Both terms are below 360, so one subtraction brings any sum back into 0..359 and keeps the
  // sector below in 0..5.
  if (hue >= 360.0) hue -= 360.0;
  saturation = std::min(1.0, saturation * adjust.saturationScale);
  if (adjust.brightness < 0) {
    // -255 scales lightness to 0 (black); +255 in the branch below lifts it to 1 (white).
    lightness *= (255.0 + adjust.brightness) / 255.0;
  } else if (adjust.brightness > 0) {
    lightness += (1.0 - lightness) * adjust.brightness / 255.0;
  }

  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
  const double sector = hue / 60.0;
  // sector mod 2, exactly as fmod gives it (every step is exact here), and
  // without its call.
  const double within = sector - 2.0 * std::floor(sector * 0.5);
  const double second = chroma * (1.0 - std::fabs(within - 1.0));
  double r1 = 0.0, g1 = 0.0, b1 = 0.0;
  // The truncated sector picks the HSL sextant; only sector 5 reaches the default.
  switch (static_cast<int>(sector)) {
    case 0:
      r1 = chroma, g1 = second;
      break;
    case 1:
      r1 = second, g1 = chroma;
      break;
    case 2:
      g1 = chroma, b1 = second;
      break;
    case 3:
      g1 = second, b1 = chroma;
      break;
    case 4:
      r1 = second, b1 = chroma;
      break;
    default:
      r1 = chroma, b1 = second;
      break;
  }
  const double base = lightness - chroma / 2.0;
  return (pixel & 0xFF000000u) | (ToChannel(r1 + base) << 16) | (ToChannel(g1 + base) << 8) |
         ToChannel(b1 + base);
}

// Each colour worked out once per pass: screens repeat their colours (runs
// of one colour, tiles, pictures), and the exact result of a colour is kept
// in a direct-mapped table; a colour that meets another's slot is worked out
// again.
class ColourMemo {
 public:
  template <typename Work>
  std::uint32_t Get(std::uint32_t rgb, Work work) {
    // A multiplicative hash whose top 13 bits pick one of 8192 slots.
    const std::size_t slot = (rgb * 0x9E3779B1u) >> (32 - kBits);
    // Bit 24 marks a filled slot; colours have none there.
    const std::uint32_t key = rgb | 0x01000000u;
    // Keys start at zero and never match, so even black is worked out the first time; a colour
    // landing in a taken slot overwrites it.
    if (keys_[slot] != key) {
      keys_[slot] = key;
      values_[slot] = work(rgb);
    }
    return values_[slot];
  }

 private:
  static constexpr int kBits = 13;
  std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(std::size_t{1} << kBits, 0);
  std::vector<std::uint32_t> values_ = std::vector<std::uint32_t>(std::size_t{1} << kBits, 0);
};

template <typename Change>
void ChangeEachPixel(const PixelSpan& pixels, Change change) {
  for (int y = 0; y < pixels.height; ++y) {
    std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.width; ++x) row[x] = change(row[x]);
  }
}

}  // namespace

int AdjustHueSaturationBrightness(const PixelSpan& pixels, int mode, int hue, int saturation,
                                  int brightness) {
  if (pixels.Empty() || (mode != 0 && mode != 1)) return -1;
  const HsbAdjustment adjust{mode == 1, WrapDegrees(hue),
                             (255.0 + std::max(saturation, -255)) / 255.0,
                             std::clamp(brightness, -255, 255)};
  // Tests the raw saturation, which gives scale 1 only at 0; mode 1 never returns early.
  if (!adjust.absoluteHue && adjust.hue == 0.0 && saturation == 0 && adjust.brightness == 0) {
    return 0;
  }
  ColourMemo memo;
  // Bit 24 never appears in a masked colour, so the first pixel always computes, and a run of one
  // colour skips the table.
  std::uint32_t lastRgb = 0x01000000u;  // no colour
  std::uint32_t lastResult = 0;
  ChangeEachPixel(pixels, [&](std::uint32_t p) {
    const std::uint32_t rgb = p & 0x00FFFFFFu;
    if (rgb != lastRgb) {
      lastRgb = rgb;
      lastResult = memo.Get(rgb, [&adjust](std::uint32_t c) { return AdjustPixel(c, adjust); });
    }
    // Each pixel keeps its own alpha; the memo is given masked colours, so its results carry none.
    return (p & 0xFF000000u) | lastResult;
  });
  return 0;
}

int InvertPixels(const PixelSpan& pixels) {
  if (pixels.Empty()) return -1;
  // XOR with 0xFF on each colour byte equals 255 − c.
  ChangeEachPixel(pixels, [](std::uint32_t p) { return p ^ 0x00FFFFFFu; });
  return 0;
}

int ApplyLevels(const PixelSpan& pixels, int inMin, int inMax, int gamma, int outMin, int outMax) {
  if (pixels.Empty()) return -1;
  inMin = std::clamp(inMin, 0, 255);
  inMax = std::clamp(inMax, 0, 255);
  outMin = std::clamp(outMin, 0, 255);
  outMax = std::clamp(outMax, 0, 255);
  // Gamma 200 gives exponent 0.5, so t = 0.25 becomes 0.5; gamma 0 or below gives exponent 100.
  const double exponent = 100.0 / std::max(gamma, 1);
  // One 256-entry table serves all three channels, so pow runs 256 times whatever the image size.
  std::array<std::uint32_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    double t = 0.0;
    if (inMax == inMin) {
      // Equal bounds make a step instead of dividing by zero.
      t = c >= inMin ? 1.0 : 0.0;
    } else {
      // With inMin 255 and inMax 0, c = 0 gives (−255) / (−255) = 1, so the ramp inverts.
      t = std::clamp(static_cast<double>(c - inMin) / (inMax - inMin), 0.0, 1.0);
    }
    const double out = outMin + std::pow(t, exponent) * (outMax - outMin);
    table[c] = static_cast<std::uint32_t>(std::clamp(std::floor(out + 0.5), 0.0, 255.0));
  }
  ChangeEachPixel(pixels, [&](std::uint32_t p) {
    return (p & 0xFF000000u) | (table[(p >> 16) & 0xFF] << 16) | (table[(p >> 8) & 0xFF] << 8) |
           table[p & 0xFF];
  });
  return 0;
}
