// Platform-internal: the arithmetic of every blend, written once.
//
// Pixels are 0xAARRGGBB with straight (not premultiplied) alpha. One rounding
// rule serves every product of two 8-bit values:
//   Mul(x, y)     = (x * y + 127) / 255            (round to nearest)
//   Lerp(d, s, a) = (s * a + d * (255 - a) + 127) / 255
// Drawing a source pixel S (channels s, alpha sa) onto a destination pixel D
// (channels d, alpha da):
//   s'  = Mul(s, brightness of that channel)
//   a   = coverage: sa (255 when the transparency flag is 0, the coverage byte
//         for text, 255 for shapes), then Mul(a, param) in the modes that use
//         the parameter (1, 2, 3, 10, 11), then Mul(a, rule) for the rule
//         transition, then Mul(a, mask) for masked back-screen drawing, each
//         step rounded as above, in this order.
//   mode 0  none                 d' = Lerp(d, s', a)       (the parameter is unused)
//   mode 1  alpha                d' = Lerp(d, s', a)
//   mode 2  additive             d' = min(255, d + Mul(s', a))
//   mode 3  subtractive          d' = max(0, d - Mul(s', a))
//   mode 4  multiply             d' = Lerp(d, Mul(d, s'), a)  (the parameter is unused)
//   mode 10 inversion            d' = Lerp(d, 255 - s', a)  (the source drawn as its negative)
//   mode 11 multiply with alpha  d' = Lerp(d, Mul(d, s'), a)
// Any other mode draws as mode 1. A coverage of 0 leaves the pixel as it is.
// A destination without an alpha channel (the back screen, empty graphs,
// drawable graphs made without alpha) gets alpha 255. A destination with one
// keeps da in modes 2, 3, 4 and 11; in modes 0, 1 and 10 the source goes over
// it: da' = a + Mul(da, 255 - a) and, for da' > 0,
//   d' = (s' * a * 255 + d * da * (255 - a) + da' * 255 / 2) / (da' * 255)
// (0 when da' is 0), which equals the Lerp above when da is 255 and gives s'
// when da is 0.
#pragma once

#include <cstdint>

namespace blend {

inline constexpr int kModeNone = 0;
inline constexpr int kModeAlpha = 1;
inline constexpr int kModeAdd = 2;
inline constexpr int kModeSubtract = 3;
inline constexpr int kModeMultiply = 4;
inline constexpr int kModeInvert = 10;
inline constexpr int kModeMultiplyAlpha = 11;

// Exact floor(t / 255) for 0 <= t <= 65534.
constexpr std::uint32_t Div255(std::uint32_t t) { return (t + 1 + (t >> 8)) >> 8; }

constexpr std::uint32_t Mul(std::uint32_t x, std::uint32_t y) { return Div255(x * y + 127); }

constexpr std::uint32_t Lerp(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  return Div255(s * a + d * (255 - a) + 127);
}

// The modes whose coverage is scaled by the parameter.
constexpr bool ModeUsesParam(int mode) { return mode != kModeNone && mode != kModeMultiply; }

// Any mode outside the table draws as alpha.
constexpr int NormaliseMode(int mode) {
  switch (mode) {
    case kModeNone:
    case kModeAlpha:
    case kModeAdd:
    case kModeSubtract:
    case kModeMultiply:
    case kModeInvert:
    case kModeMultiplyAlpha:
      return mode;
    default:
      return kModeAlpha;
  }
}

struct Brightness {
  std::uint32_t r = 255, g = 255, b = 255;
  bool IsWhite() const { return r == 255 && g == 255 && b == 255; }
};

inline std::uint32_t ApplyBrightness(std::uint32_t s, const Brightness& br) {
  const std::uint32_t r = Mul((s >> 16) & 0xFF, br.r);
  const std::uint32_t g = Mul((s >> 8) & 0xFF, br.g);
  const std::uint32_t b = Mul(s & 0xFF, br.b);
  return (s & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// The reference blend of one pixel: s already carries the brightness, `a` is
// the final coverage. This is the plain path every fast path must match.
std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a, int mode,
                         bool destHasAlpha);

}  // namespace blend
