/*
 * Blends rows of source pixels, or a single colour, into the draw target. BlendSetup::FromState
 * copies the global draw state once per draw. BlendRow and BlendColourRow then try a fast path for
 * the common modes when there is no coverage, no mask and no destination alpha. Otherwise they
 * fall back to the per-pixel path built on blend::BlendPixel. Source alpha, the mode parameter,
 * extra coverage and mask bytes are combined into one coverage value with Mul.
 */
#include "platform/compositor.h"

#include <cstring>

#include "platform/mask_screen.h"

using blend::ApplyBrightness;
using blend::BlendPixel;
using blend::LerpOpaque;
using blend::Mul;

namespace {

std::uint32_t CoverageOf(std::uint32_t sourceAlpha, const BlendSetup& setup,
                         const std::uint8_t* extra, const std::uint8_t* mask, int i) {
  // Without the transparency flag the source counts as fully covering; the parameter, extra
  // coverage and mask each scale the value further.
  std::uint32_t a = setup.useSourceAlpha ? sourceAlpha : 255;
  if (blend::ModeUsesParam(setup.mode)) a = Mul(a, setup.param);
  if (extra != nullptr) a = Mul(a, extra[i]);
  if (mask != nullptr) a = Mul(a, mask[i]);
  return a;
}

void PlainRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup,
              const std::uint8_t* extra, const std::uint8_t* mask) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = CoverageOf(src[i] >> 24, setup, extra, mask, i);
    // Brightness is applied to the source before it is blended, so coverage comes only from `a`.
    dest[i] = BlendPixel(dest[i], ApplyBrightness(src[i], setup.brightness), a, setup.mode,
                         setup.destHasAlpha);
  }
}

// Mode 0 (and mode 1 at 255): the source pixel where it is opaque, nothing
// where it is transparent, Lerp between.
template <bool kWhite>
void AlphaTestedRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t sa = s >> 24;
    // Alpha 0 leaves the destination as it was, alpha 255 replaces it, and any value between lerps
    // over the opaque destination.
    if (sa == 0) continue;
    const std::uint32_t sb = kWhite ? s : ApplyBrightness(s, setup.brightness);
    dest[i] = sa == 255 ? sb : LerpOpaque(dest[i], sb, sa);
  }
}

template <bool kWhite>
void OpaqueCopyRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup) {
  for (int i = 0; i < n; ++i) {
    // The alpha byte is forced to 255, because this path runs only when source alpha is ignored or
    // known to be opaque.
    dest[i] = (kWhite ? src[i] : ApplyBrightness(src[i], setup.brightness)) | 0xFF000000u;
  }
}

template <bool kWhite>
void AlphaRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    // Coverage is source alpha (or 255) scaled by the parameter; pixels whose coverage is zero are
    // skipped.
    const std::uint32_t a = Mul(setup.useSourceAlpha ? s >> 24 : 255, setup.param);
    if (a == 0) continue;
    dest[i] = LerpOpaque(dest[i], kWhite ? s : ApplyBrightness(s, setup.brightness), a);
  }
}

bool FastRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup) {
  const bool white = setup.brightness.IsWhite();
  const bool copyFamily =
      setup.mode == blend::kModeNone || (setup.mode == blend::kModeAlpha && setup.param == 255);
  if (copyFamily) {
    if (!setup.useSourceAlpha || setup.sourceOpaque) {
      // memcpy is exact only when brightness changes nothing and every source alpha is already
      // 255.
      if (white && setup.sourceOpaque) {
        std::memcpy(dest, src, static_cast<std::size_t>(n) * 4);
      } else if (white) {
        OpaqueCopyRow<true>(dest, src, n, setup);
      } else {
        OpaqueCopyRow<false>(dest, src, n, setup);
      }
    } else if (white) {
      AlphaTestedRow<true>(dest, src, n, setup);
    } else {
      AlphaTestedRow<false>(dest, src, n, setup);
    }
    return true;
  }
  if (setup.mode == blend::kModeAlpha) {
    if (white) {
      AlphaRow<true>(dest, src, n, setup);
    } else {
      AlphaRow<false>(dest, src, n, setup);
    }
    return true;
  }
  // False sends every other mode to PlainRow.
  return false;
}

void PlainColourRow(std::uint32_t* dest, std::uint32_t colour, const std::uint8_t* coverage, int n,
                    const BlendSetup& setup, const std::uint8_t* mask) {
  // The colour's own alpha is replaced by 255, so only coverage, the parameter and the mask decide
  // how much is drawn.
  const std::uint32_t s = ApplyBrightness(colour | 0xFF000000u, setup.brightness);
  for (int i = 0; i < n; ++i) {
    std::uint32_t a = coverage != nullptr ? coverage[i] : 255;
    if (blend::ModeUsesParam(setup.mode)) a = Mul(a, setup.param);
    if (mask != nullptr) a = Mul(a, mask[i]);
    dest[i] = BlendPixel(dest[i], s, a, setup.mode, setup.destHasAlpha);
  }
}

// A solid colour at one coverage over an opaque destination.
bool FastColourRow(std::uint32_t* dest, std::uint32_t colour, int n, const BlendSetup& setup) {
  const std::uint32_t s = ApplyBrightness(colour | 0xFF000000u, setup.brightness);
  const std::uint32_t a = blend::ModeUsesParam(setup.mode) ? setup.param : 255;
  // At zero coverage nothing is drawn, and the row still counts as handled.
  if (a == 0) return true;
  if (setup.mode == blend::kModeNone || setup.mode == blend::kModeAlpha) {
    if (a == 255) {
      for (int i = 0; i < n; ++i) dest[i] = s;
    } else {
      for (int i = 0; i < n; ++i) dest[i] = LerpOpaque(dest[i], s, a);
    }
    return true;
  }
  if (setup.mode == blend::kModeAdd) {
    // The scaled channels are the same for every pixel, so they are computed once outside the
    // loop.
    const std::uint32_t r = Mul((s >> 16) & 0xFF, a);
    const std::uint32_t g = Mul((s >> 8) & 0xFF, a);
    const std::uint32_t b = Mul(s & 0xFF, a);
    for (int i = 0; i < n; ++i) {
      const std::uint32_t d = dest[i];
      const std::uint32_t dr = ((d >> 16) & 0xFF) + r;
      const std::uint32_t dg = ((d >> 8) & 0xFF) + g;
      const std::uint32_t db = (d & 0xFF) + b;
      // Each sum is clamped per channel; for example, a destination red of 200 plus a scaled red
      // of 100 gives 255.
      dest[i] = 0xFF000000u | ((dr > 255 ? 255 : dr) << 16) | ((dg > 255 ? 255 : dg) << 8) |
                (db > 255 ? 255 : db);
    }
    return true;
  }
  return false;
}

}  // namespace

BlendSetup BlendSetup::FromState(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque) {
  // The setup is a copy, so later changes to the draw state do not reach a draw already under way.
  const DrawState& state = CurrentDrawState();
  BlendSetup setup;
  setup.mode = state.mode;
  setup.param = static_cast<std::uint32_t>(state.param);
  setup.brightness = state.brightness;
  setup.useSourceAlpha = useSourceAlpha;
  setup.destHasAlpha = target.hasAlpha;
  setup.sourceOpaque = sourceOpaque;
  return setup;
}

void BlendRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup,
              const std::uint8_t* extraCoverage, const std::uint8_t* mask) {
  if (n <= 0) return;
  // The fast path is taken only when plain paths are not forced, no per-pixel bytes are given, the
  // destination has no alpha, and FastRow accepts the mode.
  if (!PlainDrawPathsForced() && extraCoverage == nullptr && mask == nullptr &&
      !setup.destHasAlpha && FastRow(dest, src, n, setup)) {
    return;
  }
  PlainRow(dest, src, n, setup, extraCoverage, mask);
}

void BlendColourRow(std::uint32_t* dest, std::uint32_t colour, const std::uint8_t* coverage, int n,
                    const BlendSetup& setup, const std::uint8_t* mask) {
  if (n <= 0) return;
  if (!PlainDrawPathsForced() && coverage == nullptr && mask == nullptr && !setup.destHasAlpha &&
      FastColourRow(dest, colour, n, setup)) {
    return;
  }
  PlainColourRow(dest, colour, coverage, n, setup, mask);
}

const std::uint8_t* MaskForRow(const DrawTarget& target, int x, int y) {
  // Only back-screen targets are masked. The row pointer is offset by x so that mask[i] lines up
  // with dest[i].
  if (!target.isBackScreen) return nullptr;
  const std::uint8_t* row = MaskRowForDrawing(y);
  return row != nullptr ? row + x : nullptr;
}
