// Image filters applied in place to 32-bit ARGB pixels: Gaussian blur,
// hue/saturation/brightness, colour inversion and levels. The formulas are
// fixed here once; the colour filters keep every pixel's alpha.
//
// All of them touch only the span's width × height pixels (a sub-graph view
// filters its own cells, never its parent's pixels beyond them) and return
// -1, changing nothing, for an empty span or a parameter they refuse.
#pragma once

#include "platform/drawing/pixels.h"

// Filter kinds as `ApplyGraphFilter` and `FilterPixels` take them.
inline constexpr int kGraphFilterGaussian = 1;
inline constexpr int kGraphFilterHsb = 5;
inline constexpr int kGraphFilterInvert = 6;
inline constexpr int kGraphFilterLevels = 7;

// Gaussian blur. `taps` is 8, 16 or 32 (else -1); `strength` is 100 per pixel
// of standard deviation: sigma = strength / 100. The kernel reaches
// R = min(taps, ceil(3 × sigma)) pixels each side; its weights
// exp(−i² / (2 sigma²)) for |i| ≤ R are scaled to whole numbers summing to
// 32768 (each side weight rounded, the centre takes the remainder).
// Strength 0 or below leaves the pixels as they are. The blur runs
// horizontally, then vertically, with edge pixels repeated past the borders,
// on alpha-premultiplied values so that transparent pixels lend no colour to
// their neighbours; alpha is blurred with the colour. Rounding:
//   premultiplied p = (c × a + 127) / 255
//   horizontal      h = (Σ w × p + 128) >> 8          (7 fractional bits)
//   vertical        v = (Σ w × h + 2^21) >> 22
//   colour          c = min(255, (v × 255 + a / 2) / a), 0 where a is 0
// (for opaque pixels premultiplying changes nothing).
[[nodiscard]] int BlurPixels(const PixelSpan& pixels, int taps, int strength);

// Hue, saturation and brightness over the HSL model (hue in degrees,
// saturation and lightness 0..1):
//   mode 0: hue' = hue + `hue` (any value, taken modulo 360; the callers
//           pass −180..180);
//   mode 1: hue' = `hue` (modulo 360; the callers pass 0..360);
//   other modes: -1.
// `saturation` is relative in 1/255 steps and at least −255:
//   S' = clamp(S × (255 + saturation) / 255, 0, 1), so 0 keeps, −255 greys.
// `brightness` is clamped to −255..255 and moves lightness towards black or
// white: L' = L × (255 + b) / 255 for b < 0, L + (1 − L) × b / 255 for b > 0.
// Channels go back as floor(v × 255 + 0.5). Greys have no hue, so mode 1
// leaves them grey. Mode 0 with all three at 0 changes nothing.
[[nodiscard]] int AdjustHueSaturationBrightness(const PixelSpan& pixels, int mode, int hue,
                                                int saturation, int brightness);

// c' = 255 − c for red, green and blue.
[[nodiscard]] int InvertPixels(const PixelSpan& pixels);

// Levels on red, green and blue. Every bound is clamped to 0..255 and
// `gamma` is in hundredths (100 = 1.0; below 1 taken as 1):
//   t  = clamp((c − inMin) / (inMax − inMin), 0, 1)
//        (inMax = inMin: t = 1 for c ≥ inMin, else 0; inMax < inMin inverts)
//   t' = t ^ (100 / gamma)          (gamma above 100 lifts the mid-tones)
//   c' = floor(outMin + t' × (outMax − outMin) + 0.5)
[[nodiscard]] int ApplyLevels(const PixelSpan& pixels, int inMin, int inMax, int gamma, int outMin,
                              int outMax);

// One entry for every kind, with the parameters in the order the callers of
// `ApplyGraphFilter` pass them:
//   kGraphFilterGaussian: taps, strength
//   kGraphFilterHsb:      mode, hue, saturation, brightness
//   kGraphFilterInvert:   (none)
//   kGraphFilterLevels:   inMin, inMax, gamma, outMin, outMax
// Unused parameters are ignored; an unknown kind gives -1.
[[nodiscard]] int FilterPixels(const PixelSpan& pixels, int kind, int p1 = 0, int p2 = 0,
                               int p3 = 0, int p4 = 0, int p5 = 0);

// The filter `kind` (with the parameters of FilterPixels) applied in place to
// a graph's pixels; -1 for an unknown graph or when FilterPixels refuses.
int ApplyGraphFilter(int graph, int kind, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0,
                     int p5 = 0);
