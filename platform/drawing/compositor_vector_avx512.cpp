// The row blend (compositor_kernel.h) in 512-bit vectors, and the bilinear
// samples of a row blended onto the destination sixteen pixels a step, the
// whole row in one loop: built with AVX-512's forms on its own (see
// CMakeLists.txt) and handed out only where the processor has them. The
// same pixels as the sampler of raster.h, then the blend.
//
// Two things keep the bilinear loop free of tests. The taps are clamped in
// the vectors: the pair of columns read starts at min(max(iu, 0), width -
// 2), and where iu was outside, the weight becomes 0 or 256, which picks the
// pair's left or right pixel alone, as the clamped taps give (likewise for
// the rows). And each interpolation of a channel takes one rounding high
// multiply: (p * (256 - f) + q * f + 128) >> 8 equals p + (((q - p) * f +
// 128) >> 8), and the multiply of q - p by f * 128 rounded at bit 15 gives
// the second term exactly (f = 256 becomes 32767, which gives q - p).
// The channels stay apart in 16-bit lanes from the taps to the sample.
#include "platform/drawing/compositor_vector.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
// GCC 12's 512-bit intrinsics start some results from a deliberately
// undefined value, which its own warning then reports wherever they inline.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/tap_pair_reads.h"

namespace {

typedef std::uint32_t Zmm32 __attribute__((vector_size(64)));
typedef std::uint16_t Zmm16 __attribute__((vector_size(64)));

// A pixel's channels apart: red and blue in one vector's 16-bit lanes, alpha
// and green in the other's.
struct Channels {
  __m512i rb, ag;
};

[[gnu::always_inline]] inline Channels Apart(__m512i p) {
  return {_mm512_and_si512(p, _mm512_set1_epi32(0x00FF00FF)), _mm512_srli_epi16(p, 8)};
}

// Interp (raster.h) of each channel, f * 128 (32767 for 256) in every lane.
[[gnu::always_inline]] inline __m512i Interp(__m512i p, __m512i q, __m512i f) {
  return _mm512_add_epi16(p, _mm512_mulhrs_epi16(_mm512_sub_epi16(q, p), f));
}

[[gnu::always_inline]] inline Channels Interp(Channels p, Channels q, __m512i f) {
  return {Interp(p.rb, q.rb, f), Interp(p.ag, q.ag, f)};
}

// What a row's steps share: the source and the lane steps.
struct RowSteps {
  const std::uint32_t* top;
  std::int64_t stride;
  __m512i u, v;          // 16.16, less the half pixel, of each lane
  __m512i du16, dv16;    // sixteen steps
  __m512i lastColumn;    // width - 2: the last pair's first column
  __m512i lastRow;       // height - 2
  __m512i strideAndOne;  // with a short stride: 1 and the stride in the 16-bit halves
};

// The taps of sixteen samples as read: each tap and its right neighbour as
// one 64-bit pair, lanes 0..7 and 8..15 of the top row and of the row below;
// and the weights. With `kInside`, every lane's four taps lie inside the
// image (the row's inner span): nothing is clamped, and each weight (bits
// 8..15 of a position) goes to both 16-bit halves of its lane in one byte
// shuffle. With `kShortStride`, the stride and every tap's row and column
// lie below 2^15.
struct TapPairs {
  __m512i top0, top1, bottom0, bottom1, wu, wv;
};

template <bool kInside, bool kShortStride>
[[gnu::always_inline]] inline TapPairs FetchTaps(RowSteps& s) {
  __m512i at, wu, wv;
  if constexpr (kInside) {
    // Byte 1 of each lane to bytes 1 and 3, zeros to bytes 0 and 2: f * 256
    // in both halves, halved.
    const __m512i weightBytes = _mm512_broadcast_i32x4(
        _mm_setr_epi8(-128, 1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13));
    wu = _mm512_srli_epi16(_mm512_shuffle_epi8(s.u, weightBytes), 1);
    wv = _mm512_srli_epi16(_mm512_shuffle_epi8(s.v, weightBytes), 1);
    if constexpr (kShortStride) {
      // The column in the low half, the row (already in the high half) above.
      const __m512i pairs = _mm512_mask_blend_epi16(0xAAAAAAAAu, _mm512_srli_epi32(s.u, 16), s.v);
      at = _mm512_madd_epi16(pairs, s.strideAndOne);
    } else {
      at = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(s.v, 16),
                                               _mm512_set1_epi32(static_cast<int>(s.stride))),
                            _mm512_srli_epi32(s.u, 16));
    }
  } else {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i whole = _mm512_set1_epi32(32767);
    const __m512i iu = _mm512_srai_epi32(s.u, 16), iv = _mm512_srai_epi32(s.v, 16);
    // Bits 8..15 of the position times 128.
    __m512i fu = _mm512_and_si512(_mm512_srli_epi32(s.u, 1), _mm512_set1_epi32(0x7F80));
    __m512i fv = _mm512_and_si512(_mm512_srli_epi32(s.v, 1), _mm512_set1_epi32(0x7F80));
    fu = _mm512_mask_mov_epi32(fu, _mm512_cmplt_epi32_mask(iu, zero), zero);
    fu = _mm512_mask_mov_epi32(fu, _mm512_cmpgt_epi32_mask(iu, s.lastColumn), whole);
    fv = _mm512_mask_mov_epi32(fv, _mm512_cmplt_epi32_mask(iv, zero), zero);
    fv = _mm512_mask_mov_epi32(fv, _mm512_cmpgt_epi32_mask(iv, s.lastRow), whole);
    wu = _mm512_or_si512(fu, _mm512_slli_epi32(fu, 16));
    wv = _mm512_or_si512(fv, _mm512_slli_epi32(fv, 16));
    const __m512i column = _mm512_min_epi32(_mm512_max_epi32(iu, zero), s.lastColumn);
    const __m512i row = _mm512_min_epi32(_mm512_max_epi32(iv, zero), s.lastRow);
    if constexpr (kShortStride) {
      // Both below 2^15: row * stride + column in one multiply-add of pairs.
      at = _mm512_madd_epi16(_mm512_or_si512(column, _mm512_slli_epi32(row, 16)), s.strideAndOne);
    } else {
      at = _mm512_add_epi32(_mm512_mullo_epi32(row, _mm512_set1_epi32(static_cast<int>(s.stride))),
                            column);
    }
  }
  // The offsets leave the vector two at a time and are split in the general
  // registers.
  std::uint64_t twos[8];
  tap_pairs::TakeFour(_mm512_castsi512_si128(at), twos);
  tap_pairs::TakeFour(_mm512_extracti32x4_epi32(at, 1), twos + 2);
  tap_pairs::TakeFour(_mm512_extracti32x4_epi32(at, 2), twos + 4);
  tap_pairs::TakeFour(_mm512_extracti32x4_epi32(at, 3), twos + 6);
  const std::uint32_t* bottom = s.top + s.stride;
  const auto whole = [](const __m128i* parts) __attribute__((always_inline)) {
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(parts[0]), parts[1], 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(parts[2]), parts[3], 1);
    return _mm512_inserti64x4(_mm512_zextsi256_si512(low), high, 1);
  };
  // Eight taps' pairs in each row, from the offsets at `first`.
  const auto eight = [&](int first, __m512i& top, __m512i& under) __attribute__((always_inline)) {
    __m128i tops[4], bottoms[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      tap_pairs::ReadTwo(s.top, bottom, twos[first + q], tops[q], bottoms[q]);
    }
    top = whole(tops);
    under = whole(bottoms);
  };
  TapPairs taps;
  eight(0, taps.top0, taps.bottom0);
  eight(4, taps.top1, taps.bottom1);
  taps.wu = wu;
  taps.wv = wv;
  s.u = _mm512_add_epi32(s.u, s.du16);
  s.v = _mm512_add_epi32(s.v, s.dv16);
  return taps;
}

// The samples of the taps.
[[gnu::always_inline]] inline Channels Samples(const TapPairs& t) {
  const __m512i lefts =
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i rights =
      _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const __m512i p00 = _mm512_permutex2var_epi32(t.top0, lefts, t.top1);
  const __m512i p01 = _mm512_permutex2var_epi32(t.top0, rights, t.top1);
  const __m512i p10 = _mm512_permutex2var_epi32(t.bottom0, lefts, t.bottom1);
  const __m512i p11 = _mm512_permutex2var_epi32(t.bottom0, rights, t.bottom1);
  return Interp(Interp(Apart(p00), Apart(p01), t.wu), Interp(Apart(p10), Apart(p11), t.wu), t.wv);
}

// The next sixteen samples.
template <bool kInside>
[[gnu::always_inline]] inline Channels NextSamples(RowSteps& s) {
  return Samples(FetchTaps<kInside>(s));
}

// Sixteen samples blended onto dest, the lanes of `lanes` alone. No test for
// wholly clear or wholly solid samples: which of the three a step holds
// changes along every row, and the branch, known only once the samples are,
// costs more when mispredicted than the blend it would skip.
// The samples stay apart into the blend.
template <int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline void BlendSixteen(std::uint32_t* dest, __mmask16 lanes, Channels s,
                                                const BlendConstants<Zmm32>& k) {
  const Zmm32 d = (Zmm32)_mm512_maskz_loadu_epi32(lanes, dest);
  Zmm32 r;
  if constexpr (kMode == kModeAddWhole) {
    const __m512i whole = _mm512_or_si512(s.rb, _mm512_slli_epi16(s.ag, 8));
    r = BlendLanes<Zmm32, Zmm16, kMode, kWhite, kTrans>(d, (Zmm32)whole, k);
  } else {
    // The alpha (byte 2 of each lane of ag) in both 16-bit halves.
    const __m512i alphaBytes = _mm512_broadcast_i32x4(
        _mm_setr_epi8(2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128));
    r = BlendApart<Zmm32, Zmm16, kMode, kWhite, kTrans>(
        d, (Zmm32)s.rb, (Zmm32)s.ag, (Zmm32)_mm512_shuffle_epi8(s.ag, alphaBytes), k);
  }
  _mm512_mask_storeu_epi32(dest, lanes, (__m512i)r);
}

// The n samples of a row, from the steps `s`, blended onto dest; the samples
// [inner, innerEnd) need no clamps. The steps wholly within that inner span
// take none; those before it and after it do. Each step's taps are read a
// step ahead of their use: the reads and what is made of them are a long
// chain, which the processor overlaps with the step before only when it sees
// the reads that early. `taps` holds step i's; each loop reads the next
// step's in its own way.
template <int kMode, bool kWhite, bool kTrans, bool kShortStride>
[[gnu::always_inline]] inline void BlendSteps(std::uint32_t* dest, int n, int inner, int innerEnd,
                                              RowSteps& s, const BlendConstants<Zmm32>& k) {
  int i = 0;
  TapPairs taps = inner == 0 && 16 <= innerEnd ? FetchTaps<true, kShortStride>(s)
                                               : FetchTaps<false, kShortStride>(s);
  for (; i + 16 < n && i + 16 < inner; i += 16) {
    const TapPairs next = FetchTaps<false, kShortStride>(s);
    BlendSixteen<kMode, kWhite, kTrans>(dest + i, 0xFFFF, Samples(taps), k);
    taps = next;
  }
  for (; i + 16 >= inner && i + 32 <= innerEnd; i += 16) {
    const TapPairs next = FetchTaps<true, kShortStride>(s);
    BlendSixteen<kMode, kWhite, kTrans>(dest + i, 0xFFFF, Samples(taps), k);
    taps = next;
  }
  for (; i + 16 < n; i += 16) {
    const TapPairs next = FetchTaps<false, kShortStride>(s);
    BlendSixteen<kMode, kWhite, kTrans>(dest + i, 0xFFFF, Samples(taps), k);
    taps = next;
  }
  const __mmask16 lanes = static_cast<__mmask16>(0xFFFFu >> (i + 16 - n));
  BlendSixteen<kMode, kWhite, kTrans>(dest + i, lanes, Samples(taps), k);
}

template <int kMode, bool kWhite, bool kTrans>
void SampleAndBlend(std::uint32_t* dest, int n, const BilinearRowRequest& r,
                    const VectorBlendRequest& request) {
  if (n <= 0) return;
  if (!BilinearRowFitsVectors(n, r)) {
    // The 256-bit kernel's way (there is one: see the choice below).
    SelectWideBilinearBlend(request)(dest, n, r, request);
    return;
  }
  const VectorBlendRequest c = request;  // a local copy: stores into dest cannot change it
  const BlendConstants<Zmm32> k(c);
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Lane values are taken modulo 2^32: the samples' own fit (BilinearRowFitsVectors), and
  // lanes past the row are clamped like any other before they are read.
  const auto start = [&](std::int64_t at, std::int64_t step) {
    return _mm512_add_epi32(
        _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(at))),
        _mm512_mullo_epi32(lane,
                           _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(step)))));
  };
  const bool shortStride = r.stride < 32768 && r.width <= 32768 && r.height <= 32768;
  RowSteps s{r.pixels,
             r.stride,
             start(r.u - 32768, r.du),
             start(r.v - 32768, r.dv),
             _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(r.du) * 16u)),
             _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(r.dv) * 16u)),
             _mm512_set1_epi32(r.width - 2),
             _mm512_set1_epi32(r.height - 2),
             shortStride ? _mm512_set1_epi32(1 | r.stride << 16) : _mm512_setzero_si512()};
  int inner = 0, innerEnd = 0;
  InnerSampleSpan(n, r, &inner, &innerEnd);
  // The choice of stride made once a row, not at every step.
  if (shortStride) {
    BlendSteps<kMode, kWhite, kTrans, true>(dest, n, inner, innerEnd, s, k);
  } else {
    BlendSteps<kMode, kWhite, kTrans, false>(dest, n, inner, innerEnd, s, k);
  }
}

template <int kMode>
BilinearBlendFunction SelectForMode(const VectorBlendRequest& c) {
  if (c.useSourceAlpha) {
    return c.white ? &SampleAndBlend<kMode, true, true> : &SampleAndBlend<kMode, false, true>;
  }
  return c.white ? &SampleAndBlend<kMode, true, false> : &SampleAndBlend<kMode, false, false>;
}

// Sixteen pixels a load and a store, the row's last ones masked.
void CopyShortRows(std::uint32_t* dest, std::ptrdiff_t destStride, const std::uint32_t* src,
                   std::ptrdiff_t srcStride, int width, int height) {
  const int whole = width & ~15;
  const __mmask16 last = static_cast<__mmask16>((1u << (width & 15)) - 1);
  for (int y = 0; y < height; ++y, dest += destStride, src += srcStride) {
    for (int i = 0; i < whole; i += 16) _mm512_storeu_si512(dest + i, _mm512_loadu_si512(src + i));
    if (last != 0) {
      _mm512_mask_storeu_epi32(dest + whole, last, _mm512_maskz_loadu_epi32(last, src + whole));
    }
  }
}

}  // namespace

ShortCopyFunction SelectAvx512ShortCopy() {
  static const bool supported = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512bw");
  return supported ? &CopyShortRows : nullptr;
}

VectorRowFunction SelectAvx512VectorRow(const VectorBlendRequest& request) {
  static const bool supported = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512bw");
  return supported ? SelectRowLanes<Zmm32, Zmm16>(request) : nullptr;
}

BilinearBlendFunction SelectAvx512BilinearBlend(const VectorBlendRequest& c) {
  static const bool supported = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512bw");
  // The rows it does not suit go to the 256-bit kernel.
  if (!supported || SelectWideBilinearBlend(c) == nullptr) return nullptr;
  switch (c.mode) {
    case blend::kModeNone:
      return SelectForMode<blend::kModeNone>(c);
    case blend::kModeAlpha:
      if (c.param == 0x00FF00FFu) return SelectForMode<kModeAlphaWhole>(c);
      return SelectForMode<blend::kModeAlpha>(c);
    case blend::kModeAdd:
      if (!c.useSourceAlpha && c.param == 0x00FF00FFu) return SelectForMode<kModeAddWhole>(c);
      return SelectForMode<blend::kModeAdd>(c);
    default:
      return nullptr;
  }
}

#else

ShortCopyFunction SelectAvx512ShortCopy() { return nullptr; }

VectorRowFunction SelectAvx512VectorRow(const VectorBlendRequest&) { return nullptr; }

BilinearBlendFunction SelectAvx512BilinearBlend(const VectorBlendRequest&) { return nullptr; }

#endif
