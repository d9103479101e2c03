// Platform-internal: the vector blend of source rows onto an opaque
// destination, written once over compiler vector types so each including file
// builds it for its own instruction set (compositor_vector*.cpp).
//
// Pixels stay in 32-bit lanes; red and blue, and alpha and green, are taken
// apart into the two 16-bit halves of a lane, where each half computes the
// scalar formulas of blend_math.h exactly: products of 8-bit values plus 127
// fit in 16 bits, and floor(t / 255) is (t + 1 + (t >> 8)) >> 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/drawing/blend_math.h"
#include "platform/drawing/compositor_vector.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Included into one file per instruction set: everything here stays local to
// it, and nothing inline from elsewhere is called, so no copy built for one
// instruction set can stand in for another's.
namespace {

template <typename V32, typename V16>
struct Lanes {
  static constexpr int kPixels = sizeof(V32) / 4;

  [[gnu::always_inline]] static V32 Splat(std::uint32_t v) { return V32{} + v; }
  [[gnu::always_inline]] static V16 Halves(V32 v) { return (V16)v; }
  [[gnu::always_inline]] static V32 Whole(V16 v) { return (V32)v; }

  // Per 16-bit half: floor(t / 255) of t = x * y + 127. For every 16-bit t
  // that is (t * 0x8081) >> 23, one high multiply where the machine has it.
  [[gnu::always_inline]] static V32 Div255(V32 t) {
    V16 h = Halves(t);
#if defined(__AVX512BW__)
    if constexpr (sizeof(V16) == 64) {
      return (V32)_mm512_srli_epi16(_mm512_mulhi_epu16((__m512i)h, _mm512_set1_epi16(-32639)), 7);
    }
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(V16) == 32) {
      return (V32)_mm256_srli_epi16(_mm256_mulhi_epu16((__m256i)h, _mm256_set1_epi16(-32639)), 7);
    }
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(V16) == 16) {
      return (V32)_mm_srli_epi16(_mm_mulhi_epu16((__m128i)h, _mm_set1_epi16(-32639)), 7);
    }
#endif
    h = (h + 1 + (h >> 8)) >> 8;
    return Whole(h);
  }
  [[gnu::always_inline]] static V32 Mul(V32 x, V32 y) {
    const V16 t = Halves(x) * Halves(y) + 127;
    return Div255(Whole(t));
  }
  // (s * a + d * (255 - a) + 127) / 255 per half, a at most 255 (so 255 - a
  // is a with its low eight bits flipped, by the mask already in a register).
  [[gnu::always_inline]] static V32 Lerp(V32 d, V32 s, V32 a) {
    return Lerp(d, s, a, a ^ 0x00FF00FFu);
  }
  // Lerp with 255 - a given (a constant's, made once).
  [[gnu::always_inline]] static V32 Lerp(V32 d, V32 s, V32 a, V32 aFlipped) {
    const V16 t = Halves(s) * Halves(a) + Halves(d) * Halves(aFlipped) + 127;
    return Div255(Whole(t));
  }
  // Whether LerpBytes is built for this width: where the machine has a
  // multiply of byte pairs (AVX2, AVX-512BW).
  static constexpr bool kHasByteLerp =
#if defined(__AVX512BW__)
      sizeof(V32) == 64 ||
#endif
#if defined(__AVX2__)
      sizeof(V32) == 32 ||
#endif
      false;
  // Lerp of every byte of whole pixels at a constant a, `weights` holding
  // 255 - a and a in the low and high byte of every 16-bit half. Each byte of
  // d and s is taken as a signed byte less 128, so that one multiply-add of
  // byte pairs gives (255 - a) * (d - 128) + a * (s - 128) = X - 255 * 128,
  // X = s * a + d * (255 - a), which never saturates 16 bits; adding 2^15
  // makes X + 128 (modulo 2^16), and for every X up to 255 * 255,
  // floor((X + 128) * 257 / 2^16) is floor((X + 127) / 255): one high
  // multiply, no shift, then the 16-bit results packed back into bytes.
  [[gnu::always_inline]] static V32 LerpBytes(V32 d, V32 s, V32 weights) {
#if defined(__AVX512BW__)
    if constexpr (sizeof(V32) == 64) {
      const __m512i flip = _mm512_set1_epi8(-128);
      const __m512i bias = _mm512_set1_epi16(-32768);
      const __m512i scale = _mm512_set1_epi16(257);
      const __m512i lo = _mm512_xor_si512(_mm512_unpacklo_epi8((__m512i)d, (__m512i)s), flip);
      const __m512i hi = _mm512_xor_si512(_mm512_unpackhi_epi8((__m512i)d, (__m512i)s), flip);
      const __m512i tLo = _mm512_add_epi16(_mm512_maddubs_epi16((__m512i)weights, lo), bias);
      const __m512i tHi = _mm512_add_epi16(_mm512_maddubs_epi16((__m512i)weights, hi), bias);
      return (V32)_mm512_packus_epi16(_mm512_mulhi_epu16(tLo, scale),
                                      _mm512_mulhi_epu16(tHi, scale));
    }
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(V32) == 32) {
      const __m256i flip = _mm256_set1_epi8(-128);
      const __m256i bias = _mm256_set1_epi16(-32768);
      const __m256i scale = _mm256_set1_epi16(257);
      const __m256i lo = _mm256_xor_si256(_mm256_unpacklo_epi8((__m256i)d, (__m256i)s), flip);
      const __m256i hi = _mm256_xor_si256(_mm256_unpackhi_epi8((__m256i)d, (__m256i)s), flip);
      const __m256i tLo = _mm256_add_epi16(_mm256_maddubs_epi16((__m256i)weights, lo), bias);
      const __m256i tHi = _mm256_add_epi16(_mm256_maddubs_epi16((__m256i)weights, hi), bias);
      return (V32)_mm256_packus_epi16(_mm256_mulhi_epu16(tLo, scale),
                                      _mm256_mulhi_epu16(tHi, scale));
    }
#endif
    // Not reached: callers test kHasByteLerp.
    return Lerp(d, s, weights);
  }
  // Every bit of every lane clear.
  [[gnu::always_inline]] static bool AllZero(V32 v) {
#if defined(__AVX512F__)
    if constexpr (sizeof(V32) == 64) return _mm512_test_epi32_mask((__m512i)v, (__m512i)v) == 0;
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(V32) == 32) return _mm256_testz_si256((__m256i)v, (__m256i)v) != 0;
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(V32) == 16) {
      return _mm_movemask_epi8(_mm_cmpeq_epi32((__m128i)v, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    std::uint64_t words[sizeof(V32) / 8];
    std::memcpy(words, &v, sizeof v);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) any |= w;
    return any == 0;
  }
  // min(255, x + y) per byte.
  [[gnu::always_inline]] static V32 AddBytesSaturated(V32 x, V32 y) {
#if defined(__AVX512BW__)
    if constexpr (sizeof(V32) == 64) return (V32)_mm512_adds_epu8((__m512i)x, (__m512i)y);
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(V32) == 32) return (V32)_mm256_adds_epu8((__m256i)x, (__m256i)y);
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(V32) == 16) return (V32)_mm_adds_epu8((__m128i)x, (__m128i)y);
#endif
    typedef std::uint8_t V8 __attribute__((vector_size(sizeof(V32))));
    const V8 sum = (V8)x + (V8)y;
    return (V32)(sum | (V8)(sum < (V8)x));
  }
  // max(0, x - y) per byte.
  [[gnu::always_inline]] static V32 SubtractBytesSaturated(V32 x, V32 y) {
#if defined(__AVX512BW__)
    if constexpr (sizeof(V32) == 64) return (V32)_mm512_subs_epu8((__m512i)x, (__m512i)y);
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(V32) == 32) return (V32)_mm256_subs_epu8((__m256i)x, (__m256i)y);
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(V32) == 16) return (V32)_mm_subs_epu8((__m128i)x, (__m128i)y);
#endif
    typedef std::uint8_t V8 __attribute__((vector_size(sizeof(V32))));
    return (V32)(((V8)x - (V8)y) & (V8)((V8)x >= (V8)y));
  }
  // (p * (256 - f) + q * f + 128) >> 8 per half, f in both halves.
  [[gnu::always_inline]] static V32 Interp(V32 p, V32 q, V32 f) {
    const V16 hf = Halves(f);
    return Whole((Halves(p) * (256 - hf) + Halves(q) * hf + 128) >> 8);
  }
  // Interp of whole pixels.
  [[gnu::always_inline]] static V32 InterpPixels(V32 p, V32 q, V32 f) {
    const V32 low = Splat(0x00FF00FFu);
    return Interp(p & low, q & low, f) | (Interp((p >> 8) & low, (q >> 8) & low, f) << 8);
  }
};

// Additive at parameter 255 without the transparency flag: the source is
// added unscaled (Mul by 255 changes nothing), which full-screen tone boxes
// draw every frame.
constexpr int kModeAddWhole = -100;
// Alpha at parameter 255: the coverage is the source alpha itself (Mul by 255
// changes nothing), as most pictures are drawn.
constexpr int kModeAlphaWhole = -101;

// The request's values in every lane, made once per call of a kernel rather
// than inside its loop.
template <typename V32>
struct BlendConstants {
  explicit BlendConstants(const VectorBlendRequest& c)
      : param(V32{} + c.param),
        paramFlipped(param ^ 0x00FF00FFu),
        brightnessRb(V32{} + c.brightnessRb),
        brightnessAg(V32{} + c.brightnessAg),
        byteWeights(V32{} + ((c.param & 0xFFu) << 8 | (255u - (c.param & 0xFFu))) * 0x00010001u) {}
  V32 param, paramFlipped;  // the parameter, and 255 minus it, in both halves
  V32 brightnessRb, brightnessAg;
  V32 byteWeights;  // 255 minus the parameter, and the parameter, in every byte pair
};

// The blend of a source already taken apart: sRb its red and blue, sAg its
// alpha and green (each in the low bytes of the 16-bit halves), sAlpha its
// alpha in both halves (read only with the transparency flag). Not for
// kModeAddWhole, which adds the whole source.
template <typename V32, typename V16, int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline V32 BlendApart(V32 d, V32 sRb, V32 sAg, [[maybe_unused]] V32 sAlpha,
                                             const BlendConstants<V32>& k) {
  using L = Lanes<V32, V16>;
  const V32 low = L::Splat(0x00FF00FFu);
  constexpr bool kUsesParam =
      kMode != kModeAddWhole && kMode != kModeAlphaWhole && blend::ModeUsesParam(kMode);
  V32 a, aFlipped;
  if constexpr (kTrans) {
    a = sAlpha;
    if constexpr (kUsesParam) a = L::Mul(a, k.param);
    aFlipped = a ^ low;
  } else if constexpr (kUsesParam) {
    a = k.param;
    aFlipped = k.paramFlipped;
  } else {
    a = low;
    aFlipped = V32{};
  }
  if constexpr (!kWhite) {
    sRb = L::Mul(sRb, k.brightnessRb);
    sAg = L::Mul(sAg, k.brightnessAg);
  }
  if constexpr (kMode == blend::kModeAlpha && !kTrans && L::kHasByteLerp) {
    // A constant opacity (a fog, a picture drawn half through): every byte
    // at once in 8-bit multiplies.
    return L::LerpBytes(d, sRb | (sAg << 8), k.byteWeights) | 0xFF000000u;
  }
  const V32 dRb = d & low, dAg = (d >> 8) & low;
  V32 rb, ag;
  if constexpr (kMode == blend::kModeNone && !kTrans) {
    // The lerp below at a = 255 gives the source exactly: opaque tiles and
    // pictures skip it.
    return sRb | (sAg << 8) | 0xFF000000u;
  } else if constexpr (kMode == blend::kModeAdd) {
    return L::AddBytesSaturated(d, L::Mul(sRb, a) | (L::Mul(sAg, a) << 8)) | 0xFF000000u;
  } else if constexpr (kMode == blend::kModeSubtract) {
    return L::SubtractBytesSaturated(d, L::Mul(sRb, a) | (L::Mul(sAg, a) << 8)) | 0xFF000000u;
  } else if constexpr (kMode == blend::kModeMultiply || kMode == blend::kModeMultiplyAlpha) {
    rb = L::Lerp(dRb, L::Mul(dRb, sRb), a);
    ag = L::Lerp(dAg, L::Mul(dAg, sAg), a);
  } else if constexpr (kMode == blend::kModeInvert) {
    rb = L::Lerp(dRb, sRb ^ low, a);
    ag = L::Lerp(dAg, sAg ^ low, a);
  } else {
    rb = L::Lerp(dRb, sRb, a, aFlipped);
    ag = L::Lerp(dAg, sAg, a, aFlipped);
  }
  return rb | (ag << 8) | 0xFF000000u;
}

template <typename V32, typename V16, int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline V32 BlendLanes(V32 d, V32 s, const BlendConstants<V32>& k) {
  using L = Lanes<V32, V16>;
  const V32 low = L::Splat(0x00FF00FFu);
  if constexpr (kMode == kModeAddWhole) {
    // Channel by channel min(255, d + s): one saturating add of bytes.
    if constexpr (kWhite) return L::AddBytesSaturated(d, s) | 0xFF000000u;
    const V32 sRb = L::Mul(s & low, k.brightnessRb), sAg = L::Mul((s >> 8) & low, k.brightnessAg);
    return L::AddBytesSaturated(d, sRb | (sAg << 8)) | 0xFF000000u;
  } else if constexpr (kMode == blend::kModeAlpha && !kTrans && kWhite && L::kHasByteLerp) {
    // The source whole, as the byte blend takes it.
    return L::LerpBytes(d, s, k.byteWeights) | 0xFF000000u;
  } else {
    const V32 sAlpha = kTrans ? (s >> 24) * 0x00010001u : V32{};
    return BlendApart<V32, V16, kMode, kWhite, kTrans>(d, s & low, (s >> 8) & low, sAlpha, k);
  }
}

// Most pixels of a sprite, a tile or a picture are wholly clear or wholly
// solid. Clear ones leave the destination as it is; solid ones drawn plainly
// (or at full opacity) are the source under the brightness. Both give the
// blend's own result, without its arithmetic.
template <int kMode, bool kTrans>
constexpr bool kSkipsClear = kTrans && (kMode == blend::kModeNone || kMode == blend::kModeAlpha ||
                                        kMode == kModeAlphaWhole || kMode == blend::kModeAdd);

// One vector of pixels blended: inlined, as a call per vector costs as much
// as a plain blend.
template <typename V32, typename V16, int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline void BlendStep(std::uint32_t* out, const std::uint32_t* in,
                                             const BlendConstants<V32>& k,
                                             [[maybe_unused]] bool solidIsSource) {
  using L = Lanes<V32, V16>;
  V32 s, d;
  std::memcpy(&s, in, sizeof s);
  if constexpr (kSkipsClear<kMode, kTrans>) {
    // Solid samples are tested first and never read the destination: its
    // rows are often not in the nearest cache yet, and a store need not
    // wait for them where a load must.
    const V32 alpha = s & 0xFF000000u;
    if (solidIsSource && L::AllZero(alpha ^ 0xFF000000u)) {
      if constexpr (!kWhite) {
        const V32 low = L::Splat(0x00FF00FFu);
        s = L::Mul(s & low, k.brightnessRb) | (L::Mul((s >> 8) & low, k.brightnessAg) << 8) |
            0xFF000000u;
      }
      std::memcpy(out, &s, sizeof s);
      return;
    }
    std::memcpy(&d, out, sizeof d);
    if (L::AllZero(alpha)) {
      d |= 0xFF000000u;
      std::memcpy(out, &d, sizeof d);
      return;
    }
  } else {
    std::memcpy(&d, out, sizeof d);
  }
  const V32 r = BlendLanes<V32, V16, kMode, kWhite, kTrans>(d, s, k);
  std::memcpy(out, &r, sizeof r);
}

// Rows of `width` pixels, `height` of them (a tile in one call, so the
// constants are set up once per draw, not once per row).
template <typename V32, typename V16, int kMode, bool kWhite, bool kTrans>
void BlendRectLanes(std::uint32_t* dest, std::ptrdiff_t destStride, const std::uint32_t* src,
                    std::ptrdiff_t srcStride, int width, int height,
                    const VectorBlendRequest& request) {
  constexpr int kStep = Lanes<V32, V16>::kPixels;
  const BlendConstants<V32> k(request);
  const bool solidIsSource =
      kTrans &&
      (kMode == blend::kModeNone || (kMode == blend::kModeAlpha && request.param == 0x00FF00FFu));
  // A screen-wide image drawn at a constant opacity (a fog) is read from
  // memory while the destination's band is in the cache: its pixels are
  // asked for this far ahead, which the processor's own prefetch is not.
  constexpr int kFetchAhead = 1024;
  const bool fetchAhead = !kTrans && width >= 256;
  for (int y = 0; y < height; ++y, dest += destStride, src += srcStride) {
    int i = 0;
    for (; i + kStep <= width; i += kStep) {
      if (fetchAhead) __builtin_prefetch(src + i + kFetchAhead);
      BlendStep<V32, V16, kMode, kWhite, kTrans>(dest + i, src + i, k, solidIsSource);
    }
    if (i < width) {
      // The last pixels through a padded copy.
      std::uint32_t in[kStep] = {}, out[kStep] = {};
      const std::size_t rest = static_cast<std::size_t>(width - i) * 4;
      std::memcpy(in, src + i, rest);
      std::memcpy(out, dest + i, rest);
      BlendStep<V32, V16, kMode, kWhite, kTrans>(out, in, k, solidIsSource);
      std::memcpy(dest + i, out, rest);
    }
  }
}

// The four taps of the bilinear sample at 16.16 point (u, v): the pixels
// around (u - 0.5, v - 0.5), clamped to the image.
struct Taps {
  std::uint32_t p00, p01, p10, p11;
};

[[gnu::always_inline]] inline Taps TapsAt(const BilinearRowRequest& r, std::int64_t u,
                                          std::int64_t v) {
  const std::int64_t iu = (u - 32768) >> 16, iv = (v - 32768) >> 16;
  if (static_cast<std::uint64_t>(iu) < static_cast<std::uint64_t>(r.width - 1) &&
      static_cast<std::uint64_t>(iv) < static_cast<std::uint64_t>(r.height - 1)) {
    const std::uint32_t* tap = r.pixels + iv * r.stride + iu;  // all four inside
    return {tap[0], tap[1], tap[r.stride], tap[r.stride + 1]};
  }
  const int u0 = iu < 0 ? 0 : (iu >= r.width ? r.width - 1 : static_cast<int>(iu));
  const int u1 = iu + 1 < 0 ? 0 : (iu + 1 >= r.width ? r.width - 1 : static_cast<int>(iu + 1));
  const int v0 = iv < 0 ? 0 : (iv >= r.height ? r.height - 1 : static_cast<int>(iv));
  const int v1 = iv + 1 < 0 ? 0 : (iv + 1 >= r.height ? r.height - 1 : static_cast<int>(iv + 1));
  const std::uint32_t* row0 = r.pixels + static_cast<std::ptrdiff_t>(v0) * r.stride;
  const std::uint32_t* row1 = r.pixels + static_cast<std::ptrdiff_t>(v1) * r.stride;
  return {row0[u0], row0[u1], row1[u0], row1[u1]};
}

// The bilinear sampler of raster.h, Interp for Interp, kPixels at a time.
template <typename V32, typename V16>
void SampleBilinearLanes(std::uint32_t* out, int n, const BilinearRowRequest& r) {
  using L = Lanes<V32, V16>;
  constexpr int kStep = L::kPixels;
  V32 lane{};
  for (int k = 0; k < kStep; ++k) lane[k] = static_cast<std::uint32_t>(k);
  // Bits 8..15 of the offsets (the weights) survive arithmetic modulo 2^32.
  const V32 uStep = lane * static_cast<std::uint32_t>(r.du);
  const V32 vStep = lane * static_cast<std::uint32_t>(r.dv);
  std::int64_t u = r.u, v = r.v;
  for (int i = 0; i < n; i += kStep) {
    const int count = n - i < kStep ? n - i : kStep;
    const V32 wu = (((static_cast<std::uint32_t>(u - 32768) + uStep) >> 8) & 0xFF) * 0x00010001u;
    const V32 wv = (((static_cast<std::uint32_t>(v - 32768) + vStep) >> 8) & 0xFF) * 0x00010001u;
    V32 p00{}, p01{}, p10{}, p11{};
    if (count == kStep) {
#pragma GCC unroll 16
      for (int k = 0; k < kStep; ++k, u += r.du, v += r.dv) {
        const Taps t = TapsAt(r, u, v);
        p00[k] = t.p00;
        p01[k] = t.p01;
        p10[k] = t.p10;
        p11[k] = t.p11;
      }
    } else {
      for (int k = 0; k < count; ++k, u += r.du, v += r.dv) {
        const Taps t = TapsAt(r, u, v);
        p00[k] = t.p00;
        p01[k] = t.p01;
        p10[k] = t.p10;
        p11[k] = t.p11;
      }
    }
    const V32 result =
        L::InterpPixels(L::InterpPixels(p00, p01, wu), L::InterpPixels(p10, p11, wu), wv);
    std::memcpy(out + i, &result, static_cast<std::size_t>(count) * 4);
  }
}

template <typename V32, typename V16, int kMode>
VectorRowFunction SelectForMode(const VectorBlendRequest& c) {
  if (c.useSourceAlpha) {
    return c.white ? &BlendRectLanes<V32, V16, kMode, true, true>
                   : &BlendRectLanes<V32, V16, kMode, false, true>;
  }
  return c.white ? &BlendRectLanes<V32, V16, kMode, true, false>
                 : &BlendRectLanes<V32, V16, kMode, false, false>;
}

template <typename V32, typename V16>
VectorRowFunction SelectRowLanes(const VectorBlendRequest& c) {
  switch (c.mode) {
    case blend::kModeNone:
      return SelectForMode<V32, V16, blend::kModeNone>(c);
    case blend::kModeAlpha:
      return SelectForMode<V32, V16, blend::kModeAlpha>(c);
    case blend::kModeAdd:
      if (!c.useSourceAlpha && c.param == 0x00FF00FFu) {
        return SelectForMode<V32, V16, kModeAddWhole>(c);
      }
      return SelectForMode<V32, V16, blend::kModeAdd>(c);
    case blend::kModeSubtract:
      return SelectForMode<V32, V16, blend::kModeSubtract>(c);
    case blend::kModeMultiply:
      return SelectForMode<V32, V16, blend::kModeMultiply>(c);
    case blend::kModeInvert:
      return SelectForMode<V32, V16, blend::kModeInvert>(c);
    case blend::kModeMultiplyAlpha:
      return SelectForMode<V32, V16, blend::kModeMultiplyAlpha>(c);
    default:
      return nullptr;
  }
}

}  // namespace
