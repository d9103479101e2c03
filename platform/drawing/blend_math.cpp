/*
 * Computes the reference blend of one straight-alpha pixel. BlendPixel sends modes 0, 1 and 10
 * over a destination with alpha to Over, which also works out the new alpha. Every other case goes
 * channel by channel through ColourChannel, which holds the per-mode formulas. Only BlendPixel is
 * visible outside this file.
 */
#include "platform/drawing/blend_math.h"

#include <algorithm>

namespace blend {

namespace {

std::uint32_t Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

std::uint32_t ColourChannel(std::uint32_t d, std::uint32_t s, std::uint32_t a, int mode) {
  switch (mode) {
    case kModeAdd:
      return std::min<std::uint32_t>(255, d + Mul(s, a));
    case kModeSubtract: {
      const std::uint32_t sub = Mul(s, a);
      // Clamps at zero rather than wrapping: with d = 50 and sub = 200, an unsigned d - sub would
      // become a huge value.
      return d > sub ? d - sub : 0;
    }
    case kModeMultiply:
    case kModeMultiplyAlpha:
      return Lerp(d, Mul(d, s), a);
    case kModeInvert:
      return Lerp(d, 255 - s, a);
    default:
      return Lerp(d, s, a);
  }
}

// The source over a destination that has an alpha channel (modes 0, 1, 10).
std::uint32_t Over(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  const std::uint32_t da = d >> 24;
  const std::uint32_t outA = a + Mul(da, 255 - a);
  if (outA == 0) return 0;
  std::uint32_t out = outA << 24;
  // outA is at least 1 here, so the denominator is at least 255. Adding half of it before dividing
  // rounds to nearest.
  const std::uint32_t denominator = outA * 255;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t value =
        (Channel(s, shift) * a * 255 + Channel(d, shift) * da * (255 - a) + denominator / 2) /
        denominator;
    out |= value << shift;
  }
  return out;
}

}  // namespace

std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a, int mode,
                         bool destHasAlpha) {
  if (a == 0) return d;
  if (destHasAlpha && (mode == kModeNone || mode == kModeAlpha || mode == kModeInvert)) {
    // Each colour channel becomes 255 minus itself, so Over draws the negative just as mode 1
    // draws the source.
    if (mode == kModeInvert) s = (s & 0xFF000000u) | (~s & 0x00FFFFFFu);
    return Over(d, s, a);
  }
  std::uint32_t out = destHasAlpha ? (d & 0xFF000000u) : 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    out |= ColourChannel(Channel(d, shift), Channel(s, shift), a, mode) << shift;
  }
  return out;
}

}  // namespace blend
