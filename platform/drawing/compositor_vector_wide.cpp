// The row blend in 256-bit vectors. On x86-64 this file alone is built for
// AVX2 (see CMakeLists.txt), and its kernels are handed out only where the
// processor has it.
#include "platform/drawing/compositor_vector.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <algorithm>

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/compositor_wide_step.h"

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

// Samples [first, first + count) through the clamping sampler, blended.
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

// The bilinear samples of a row blended straight onto the destination: the
// four-tap filter and the blend in one pass, no row of samples in between.
template <int kMode, bool kWhite, bool kTrans>
void SampleAndBlend(std::uint32_t* dest, int n, const BilinearRowRequest& r,
                    const VectorBlendRequest& request) {
  const VectorBlendRequest c = request;  // a local copy: stores into dest cannot change it
  std::int64_t from = 0, to = 0;
  InnerRun(n, r, &from, &to);
  if (to <= from) {
    SampleAndBlendClamped<kMode, kWhite, kTrans>(dest, 0, n, r, c);
    return;
  }
  if (from > 0) SampleAndBlendClamped<kMode, kWhite, kTrans>(dest, 0, from, r, c);
  const BlendConstants<Wide32> k(c);
  Gatherer gather(r, from);
  std::int64_t i = from;
  for (; i + 8 <= to; i += 8) {
    wide_step::BlendEight<kMode, kWhite, kTrans>(dest + i, gather.Next(), k);
  }
  if (i < to) {
    const int rest = static_cast<int>(to - i);
    wide_step::BlendFew<kMode, kWhite, kTrans>(dest + i, rest, gather.Next(rest), k);
  }
  if (to < n) SampleAndBlendClamped<kMode, kWhite, kTrans>(dest, to, n - to, r, c);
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
