// The row blend in 256-bit vectors, and the bilinear samples of a row
// blended onto the destination eight pixels a step, in the 512-bit kernel's
// form (compositor_vector_avx512.cpp). On x86-64 this file alone is built
// for AVX2 (see CMakeLists.txt), and its kernels are handed out only where
// the processor has it.
#include "platform/drawing/compositor_vector.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <algorithm>

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/compositor_wide_step.h"
#include "platform/drawing/tap_pair_reads.h"

namespace {
using wide_step::Wide16;
using wide_step::Wide32;
using WideLanes = Lanes<Wide32, Wide16>;

// The run [*from, *to) of a row's n samples whose four taps all lie inside
// the image; empty when too short to be worth it. There
// the source coordinates, less the half pixel, fit 32 bits (a side is at
// most 32768 pixels).
void InnerRun(int n, const BilinearRowRequest& r, std::int64_t* from, std::int64_t* to) {
  constexpr std::int64_t kStepLimit = std::int64_t{1} << 27;
  *from = 0;
  *to = 0;
  if (n < 16 || r.du >= kStepLimit || r.du <= -kStepLimit || r.dv >= kStepLimit ||
      r.dv <= -kStepLimit) {
    return;
  }
  *to = n;
  NarrowToInnerSamples(r, from, to);
  if (*to - *from < 8) *to = *from;
}

// Pairs (left, right) of lanes 0..3 in `low` and 4..7 in `high` to the
// vectors of lefts and of rights, in lane order.
[[gnu::always_inline]] inline void SplitPairs(__m256i low, __m256i high, Wide32* left,
                                              Wide32* right) {
  const __m256 l = _mm256_castsi256_ps(low), h = _mm256_castsi256_ps(high);
  // Per 128-bit half: l0 l1 h0 h1 | l2 l3 h2 h3, then the quarters in order.
  const __m256i lefts = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i rights = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
  *left = (Wide32)_mm256_permute4x64_epi64(lefts, _MM_SHUFFLE(3, 1, 2, 0));
  *right = (Wide32)_mm256_permute4x64_epi64(rights, _MM_SHUFFLE(3, 1, 2, 0));
}

// The 64-bit pairs at four 32-bit offsets of `base`, in lane order.
[[gnu::always_inline]] inline __m256i Pairs(const std::uint32_t* base, const std::int32_t* at) {
  long long pair[4];
  for (int k = 0; k < 4; ++k) std::memcpy(&pair[k], base + at[k], sizeof pair[k]);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set_epi64x(pair[1], pair[0])),
                                 _mm_set_epi64x(pair[3], pair[2]), 1);
}

// Eight samples at a time from sample `first` on, every tap inside the image:
// the source coordinates step by whole vectors, no clamping.
class Gatherer {
 public:
  Gatherer(const BilinearRowRequest& r, std::int64_t first)
      : du8_(_mm256_set1_epi32(static_cast<int>(r.du * 8))),
        dv8_(_mm256_set1_epi32(static_cast<int>(r.dv * 8))),
        shortStride_(r.stride < 32768),
        stride_(_mm256_set1_epi32(r.stride < 32768 ? r.stride | 0x10000 : r.stride)),
        top_(r.pixels),
        bottom_(r.pixels + r.stride) {
    const __m256i lane = wide_step::LaneNumbers();
    u_ = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.u - 32768 + first * r.du)),
                          _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(r.du))));
    v_ = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.v - 32768 + first * r.dv)),
                          _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(r.dv))));
  }

  // The next eight samples; with `count` below 8, only the first `count`
  // lanes are samples (the others read lane 0's taps).
  [[gnu::always_inline]] Wide32 Next(int count = 8) {
    // Inside the image the whole parts fit 15 bits: row * stride + column
    // in one multiply-add of 16-bit pairs where the stride does too.
    __m256i index;
    if (shortStride_) {
      const __m256i pairs = _mm256_or_si256(_mm256_srli_epi32(v_, 16),
                                            _mm256_and_si256(u_, _mm256_set1_epi32(-65536)));
      index = _mm256_madd_epi16(pairs, stride_);
    } else {
      index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v_, 16), stride_),
                               _mm256_srai_epi32(u_, 16));
    }
    if (count < 8) {
      const __m256i valid = wide_step::LanesBelow(count);
      const __m256i first = _mm256_permutevar8x32_epi32(index, _mm256_setzero_si256());
      index = _mm256_blendv_epi8(first, index, valid);
    }
    // Each tap and its right neighbour come as one 64-bit pair, loaded one
    // by one: plain loads outrun the gather instructions on many processors.
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    Wide32 t00, t01, t10, t11;
    SplitPairs(Pairs(top_, at), Pairs(top_, at + 4), &t00, &t01);
    SplitPairs(Pairs(bottom_, at), Pairs(bottom_, at + 4), &t10, &t11);
    // The weights (bits 8..15) in both 16-bit halves.
    const __m256i weight = _mm256_set1_epi32(0xFF);
    const __m256i fu = _mm256_and_si256(_mm256_srli_epi32(u_, 8), weight);
    const __m256i fv = _mm256_and_si256(_mm256_srli_epi32(v_, 8), weight);
    const Wide32 wu = (Wide32)_mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
    const Wide32 wv = (Wide32)_mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
    u_ = _mm256_add_epi32(u_, du8_);
    v_ = _mm256_add_epi32(v_, dv8_);
    return WideLanes::InterpPixels(WideLanes::InterpPixels(t00, t01, wu),
                                   WideLanes::InterpPixels(t10, t11, wu), wv);
  }

 private:
  __m256i u_, v_;
  const __m256i du8_, dv8_;
  const bool shortStride_;
  // With a short stride: the stride and 1 in the two 16-bit halves.
  const __m256i stride_;
  const std::uint32_t* top_;
  const std::uint32_t* bottom_;
};

BilinearRowRequest From(const BilinearRowRequest& r, std::int64_t first) {
  BilinearRowRequest rest = r;
  rest.u = r.u + first * r.du;
  rest.v = r.v + first * r.dv;
  return rest;
}

// The same samples as SampleBilinearLanes. A turned row has its ends near
// the image's edges, where taps are clamped; its inner run, where all four
// taps lie inside, is gathered in vectors.
void SampleBilinearGathered(std::uint32_t* out, int n, const BilinearRowRequest& r) {
  std::int64_t from = 0, to = 0;
  InnerRun(n, r, &from, &to);
  if (to <= from) {
    SampleBilinearLanes<Wide32, Wide16>(out, n, r);
    return;
  }
  if (from > 0) SampleBilinearLanes<Wide32, Wide16>(out, static_cast<int>(from), r);
  Gatherer gather(r, from);
  std::int64_t i = from;
  for (; i + 8 <= to; i += 8) {
    const Wide32 sample = gather.Next();
    std::memcpy(out + i, &sample, sizeof sample);
  }
  if (i < to) {
    const int rest = static_cast<int>(to - i);
    const Wide32 sample = gather.Next(rest);
    std::memcpy(out + i, &sample, static_cast<std::size_t>(rest) * 4);
  }
  if (to < n) SampleBilinearLanes<Wide32, Wide16>(out + to, static_cast<int>(n - to), From(r, to));
}

// Samples [first, first + count) through the clamping sampler, blended: the
// rows the vector kernel does not suit.
template <int kMode, bool kWhite, bool kTrans>
void SampleAndBlendClamped(std::uint32_t* dest, std::int64_t first, std::int64_t count,
                           const BilinearRowRequest& r, const VectorBlendRequest& c) {
  constexpr int kChunk = 64;
  std::uint32_t samples[kChunk];
  for (std::int64_t done = 0; done < count; done += kChunk) {
    const int k = static_cast<int>(std::min<std::int64_t>(kChunk, count - done));
    SampleBilinearLanes<Wide32, Wide16>(samples, k, From(r, first + done));
    BlendRectLanes<Wide32, Wide16, kMode, kWhite, kTrans>(dest + first + done, 0, samples, 0, k, 1,
                                                          c);
  }
}

// A pixel's channels apart: red and blue in one vector's 16-bit lanes, alpha
// and green in the other's.
struct Channels {
  __m256i rb, ag;
};

[[gnu::always_inline]] inline Channels Apart(__m256i p) {
  return {_mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF)), _mm256_srli_epi16(p, 8)};
}

// Interp (raster.h) of each channel in one rounding high multiply:
// (p * (256 - f) + q * f + 128) >> 8 is p + (((q - p) * f + 128) >> 8), which
// the multiply of q - p by f * 128 (32767 for 256) rounded at bit 15 gives.
[[gnu::always_inline]] inline __m256i Interp(__m256i p, __m256i q, __m256i f) {
  return _mm256_add_epi16(p, _mm256_mulhrs_epi16(_mm256_sub_epi16(q, p), f));
}

[[gnu::always_inline]] inline Channels Interp(Channels p, Channels q, __m256i f) {
  return {Interp(p.rb, q.rb, f), Interp(p.ag, q.ag, f)};
}

// What a row's steps share: the source and the lane steps.
struct RowSteps {
  const std::uint32_t* top;
  std::int64_t stride;
  __m256i u, v;          // 16.16, less the half pixel, of each lane
  __m256i du8, dv8;      // eight steps
  __m256i lastColumn;    // width - 2: the last pair's first column
  __m256i lastRow;       // height - 2
  bool shortStride;      // the stride and every tap's row and column below 2^15
  __m256i strideAndOne;  // with a short stride: 1 and the stride in the 16-bit halves
};

// The taps of eight samples as read, each tap and its right neighbour as one
// 64-bit pair (lanes 0..3 and 4..7 of the top row and of the row below), and
// the weights times 128 in both 16-bit halves of each lane. The taps are
// clamped in the vectors: the pair read starts at min(max(iu, 0), width -
// 2), and where iu was outside, the weight becomes 0 or 32767, which picks
// the pair's left or right pixel alone, as the clamped taps give (likewise
// for the rows). With `kInside`, every lane's four taps lie inside the image
// (the row's inner span) and nothing is clamped.
struct TapPairs {
  __m256i top0, top1, bottom0, bottom1, wu, wv;
};

template <bool kInside>
[[gnu::always_inline]] inline TapPairs FetchTaps(RowSteps& s) {
  __m256i at, wu, wv;
  if constexpr (kInside) {
    // Byte 1 of each lane to bytes 1 and 3, zeros to bytes 0 and 2: f * 256
    // in both halves, halved.
    const __m256i weightBytes = _mm256_setr_epi8(
        -128, 1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13,  //
        -128, 1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13);
    wu = _mm256_srli_epi16(_mm256_shuffle_epi8(s.u, weightBytes), 1);
    wv = _mm256_srli_epi16(_mm256_shuffle_epi8(s.v, weightBytes), 1);
    if (s.shortStride) {
      // The column in the low half, the row (already in the high half) above.
      const __m256i pairs = _mm256_blend_epi16(_mm256_srli_epi32(s.u, 16), s.v, 0xAA);
      at = _mm256_madd_epi16(pairs, s.strideAndOne);
    } else {
      at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s.v, 16),
                                               _mm256_set1_epi32(static_cast<int>(s.stride))),
                            _mm256_srli_epi32(s.u, 16));
    }
  } else {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i whole = _mm256_set1_epi32(32767);
    const __m256i iu = _mm256_srai_epi32(s.u, 16), iv = _mm256_srai_epi32(s.v, 16);
    // Bits 8..15 of the position times 128; 0 before the first pair, 32767
    // past the last.
    __m256i fu = _mm256_and_si256(_mm256_srli_epi32(s.u, 1), _mm256_set1_epi32(0x7F80));
    __m256i fv = _mm256_and_si256(_mm256_srli_epi32(s.v, 1), _mm256_set1_epi32(0x7F80));
    fu = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, iu), fu);
    fu = _mm256_blendv_epi8(fu, whole, _mm256_cmpgt_epi32(iu, s.lastColumn));
    fv = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, iv), fv);
    fv = _mm256_blendv_epi8(fv, whole, _mm256_cmpgt_epi32(iv, s.lastRow));
    wu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
    wv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
    const __m256i column = _mm256_min_epi32(_mm256_max_epi32(iu, zero), s.lastColumn);
    const __m256i row = _mm256_min_epi32(_mm256_max_epi32(iv, zero), s.lastRow);
    if (s.shortStride) {
      // Both below 2^15: row * stride + column in one multiply-add of pairs.
      at = _mm256_madd_epi16(_mm256_or_si256(column, _mm256_slli_epi32(row, 16)), s.strideAndOne);
    } else {
      at = _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(static_cast<int>(s.stride))),
                            column);
    }
  }
  // The offsets leave the vector two at a time and are split in the general
  // registers.
  std::uint64_t twos[4];
  tap_pairs::TakeFour(_mm256_castsi256_si128(at), twos);
  tap_pairs::TakeFour(_mm256_extracti128_si256(at, 1), twos + 2);
  const std::uint32_t* bottom = s.top + s.stride;
  __m128i tops[4], bottoms[4];
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) tap_pairs::ReadTwo(s.top, bottom, twos[q], tops[q], bottoms[q]);
  const auto whole = [](__m128i low, __m128i high) __attribute__((always_inline)) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  };
  const TapPairs taps{whole(tops[0], tops[1]),
                      whole(tops[2], tops[3]),
                      whole(bottoms[0], bottoms[1]),
                      whole(bottoms[2], bottoms[3]),
                      wu,
                      wv};
  s.u = _mm256_add_epi32(s.u, s.du8);
  s.v = _mm256_add_epi32(s.v, s.dv8);
  return taps;
}

// The samples of the taps, their channels apart.
[[gnu::always_inline]] inline Channels Samples(const TapPairs& t) {
  Wide32 p00, p01, p10, p11;
  SplitPairs(t.top0, t.top1, &p00, &p01);
  SplitPairs(t.bottom0, t.bottom1, &p10, &p11);
  return Interp(Interp(Apart((__m256i)p00), Apart((__m256i)p01), t.wu),
                Interp(Apart((__m256i)p10), Apart((__m256i)p11), t.wu), t.wv);
}

// Eight samples blended onto dest, the lanes of `lanes` alone (all bits set
// in each lane to store). No test for wholly clear or wholly solid samples:
// which of the three a step holds changes along every row, and the branch,
// known only once the samples are, costs more when mispredicted than the
// blend it would skip. The samples stay apart into the blend.
template <int kMode, bool kWhite, bool kTrans, bool kAll>
[[gnu::always_inline]] inline void BlendEightApart(std::uint32_t* dest, __m256i lanes, Channels s,
                                                   const BlendConstants<Wide32>& k) {
  auto* at = reinterpret_cast<int*>(dest);
  Wide32 d;
  if constexpr (kAll) {
    std::memcpy(&d, dest, sizeof d);
  } else {
    d = (Wide32)_mm256_maskload_epi32(at, lanes);
  }
  Wide32 r;
  if constexpr (kMode == kModeAddWhole) {
    const __m256i whole = _mm256_or_si256(s.rb, _mm256_slli_epi16(s.ag, 8));
    r = BlendLanes<Wide32, Wide16, kMode, kWhite, kTrans>(d, (Wide32)whole, k);
  } else {
    // The alpha (byte 2 of each lane of ag) in both 16-bit halves.
    const __m256i alphaBytes = _mm256_setr_epi8(
        2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128,  //
        2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128);
    r = BlendApart<Wide32, Wide16, kMode, kWhite, kTrans>(
        d, (Wide32)s.rb, (Wide32)s.ag, (Wide32)_mm256_shuffle_epi8(s.ag, alphaBytes), k);
  }
  if constexpr (kAll) {
    std::memcpy(dest, &r, sizeof r);
  } else {
    _mm256_maskstore_epi32(at, lanes, (__m256i)r);
  }
}

// The bilinear samples of a row blended straight onto the destination: the
// four-tap filter and the blend in one pass, no row of samples in between,
// the whole row in one loop.
template <int kMode, bool kWhite, bool kTrans>
void SampleAndBlend(std::uint32_t* dest, int n, const BilinearRowRequest& r,
                    const VectorBlendRequest& request) {
  if (n <= 0) return;
  const VectorBlendRequest c = request;  // a local copy: stores into dest cannot change it
  if (!BilinearRowFitsVectors(n, r)) {
    SampleAndBlendClamped<kMode, kWhite, kTrans>(dest, 0, n, r, c);
    return;
  }
  const BlendConstants<Wide32> k(c);
  const __m256i lane = wide_step::LaneNumbers();
  // Lane values are taken modulo 2^32: the samples' own fit (BilinearRowFitsVectors), and
  // lanes past the row are clamped like any other before they are read.
  const auto start = [&](std::int64_t at, std::int64_t step) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(at))),
        _mm256_mullo_epi32(lane,
                           _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(step)))));
  };
  const bool shortStride = r.stride < 32768 && r.width <= 32768 && r.height <= 32768;
  RowSteps s{r.pixels,
             r.stride,
             start(r.u - 32768, r.du),
             start(r.v - 32768, r.dv),
             _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(r.du) * 8u)),
             _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(r.dv) * 8u)),
             _mm256_set1_epi32(r.width - 2),
             _mm256_set1_epi32(r.height - 2),
             shortStride,
             shortStride ? _mm256_set1_epi32(1 | r.stride << 16) : _mm256_setzero_si256()};
  int inner = 0, innerEnd = 0;
  InnerSampleSpan(n, r, &inner, &innerEnd);
  // The steps wholly within the inner span take no clamps; those before it
  // and after it do. Each step's taps are read a step ahead of their use:
  // the reads and what is made of them are a long chain, which the
  // processor overlaps with the step before only when it sees the reads
  // that early. `taps` holds step i's; each loop reads the next step's in
  // its own way.
  int i = 0;
  TapPairs taps = inner == 0 && 8 <= innerEnd ? FetchTaps<true>(s) : FetchTaps<false>(s);
  const __m256i all = _mm256_set1_epi32(-1);
  for (; i + 8 < n && i + 8 < inner; i += 8) {
    const TapPairs next = FetchTaps<false>(s);
    BlendEightApart<kMode, kWhite, kTrans, true>(dest + i, all, Samples(taps), k);
    taps = next;
  }
  for (; i + 8 >= inner && i + 16 <= innerEnd; i += 8) {
    const TapPairs next = FetchTaps<true>(s);
    BlendEightApart<kMode, kWhite, kTrans, true>(dest + i, all, Samples(taps), k);
    taps = next;
  }
  for (; i + 8 < n; i += 8) {
    const TapPairs next = FetchTaps<false>(s);
    BlendEightApart<kMode, kWhite, kTrans, true>(dest + i, all, Samples(taps), k);
    taps = next;
  }
  if (i + 8 == n) {
    BlendEightApart<kMode, kWhite, kTrans, true>(dest + i, all, Samples(taps), k);
  } else {
    BlendEightApart<kMode, kWhite, kTrans, false>(dest + i, wide_step::LanesBelow(n - i),
                                                  Samples(taps), k);
  }
}

template <int kMode>
BilinearBlendFunction SelectSampleAndBlendForMode(const VectorBlendRequest& c) {
  if (c.useSourceAlpha) {
    return c.white ? &SampleAndBlend<kMode, true, true> : &SampleAndBlend<kMode, false, true>;
  }
  return c.white ? &SampleAndBlend<kMode, true, false> : &SampleAndBlend<kMode, false, false>;
}

}  // namespace

VectorRowFunction SelectWideVectorRow(const VectorBlendRequest& request) {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? SelectRowLanes<Wide32, Wide16>(request) : nullptr;
}

BilinearRowFunction SelectWideBilinearRow() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? &SampleBilinearGathered : nullptr;
}

BilinearBlendFunction SelectWideBilinearBlend(const VectorBlendRequest& c) {
  static const bool supported = __builtin_cpu_supports("avx2");
  if (!supported) return nullptr;
  switch (c.mode) {
    case blend::kModeNone:
      return SelectSampleAndBlendForMode<blend::kModeNone>(c);
    case blend::kModeAlpha:
      if (c.param == 0x00FF00FFu) return SelectSampleAndBlendForMode<kModeAlphaWhole>(c);
      return SelectSampleAndBlendForMode<blend::kModeAlpha>(c);
    case blend::kModeAdd:
      if (!c.useSourceAlpha && c.param == 0x00FF00FFu) {
        return SelectSampleAndBlendForMode<kModeAddWhole>(c);
      }
      return SelectSampleAndBlendForMode<blend::kModeAdd>(c);
    default:
      // The other modes sample the row first, then blend it.
      return nullptr;
  }
}

#else

VectorRowFunction SelectWideVectorRow(const VectorBlendRequest&) { return nullptr; }

BilinearRowFunction SelectWideBilinearRow() { return nullptr; }

BilinearBlendFunction SelectWideBilinearBlend(const VectorBlendRequest&) { return nullptr; }

#endif
