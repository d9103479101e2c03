// Platform-internal: blending rows of pixels into the draw target under the
// draw state. The formulas are in blend_math.h; the fast paths here give the
// same pixels as the plain per-pixel path (blend::BlendPixel).
#pragma once

#include <cstdint>

#include "platform/blend_math.h"
#include "platform/draw_target.h"

struct BlendSetup {
  int mode = blend::kModeNone;
  std::uint32_t param = 255;
  blend::Brightness brightness;
  bool useSourceAlpha = true;  // the transparency flag
  bool destHasAlpha = false;
  bool sourceOpaque = false;  // every source pixel has alpha 255

  // From the global state, for a draw into `target`.
  static BlendSetup FromState(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque);
};

// Blends src[0..n) onto dest[0..n). `extraCoverage` (the rule transition) and
// `mask` (masked back-screen drawing) are per-pixel coverage bytes or nullptr.
void BlendRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup,
              const std::uint8_t* extraCoverage, const std::uint8_t* mask);

// Blends one colour (alpha ignored) onto dest[0..n) with per-pixel coverage
// (text) or full coverage (nullptr: shapes).
void BlendColourRow(std::uint32_t* dest, std::uint32_t colour, const std::uint8_t* coverage, int n,
                    const BlendSetup& setup, const std::uint8_t* mask);

// The mask row for back-screen row y at column x, or nullptr when unmasked.
const std::uint8_t* MaskForRow(const DrawTarget& target, int x, int y);
