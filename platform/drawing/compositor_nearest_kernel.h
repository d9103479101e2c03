// Platform-internal: rows of nearest samples (a zoomed picture's rows)
// blended straight onto the destination in 256-bit vectors, written once for
// the files that build it for their instruction sets
// (compositor_nearest_wide.cpp for AVX2, compositor_nearest_avx512.cpp for
// the same vectors in AVX-512's forms). Like compositor_kernel.h, everything
// here stays local to the including file.
#pragma once

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstring>

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/compositor_wide_step.h"

namespace {

using wide_step::Wide32;

// Lane steps (k * du) below this many 16.16 units either way fit 32 bits
// with the fraction of u added.
constexpr std::int64_t kGatheredSteps = std::int64_t{1} << 28;

// Eight samples of `line` from 16.16 position u on, stepping by du, read one
// by one; lanes from `count` on repeat the first sample. Only for steps too
// long for Gathered: the eight separate stores read back as one vector stall.
[[gnu::always_inline]] inline Wide32 SamplesOneByOne(const std::uint32_t* line, std::int64_t u,
                                                     std::int64_t du, int count) {
  std::uint32_t p[8];
  for (int k = 0; k < 8; ++k) p[k] = line[(u + (k < count ? k : 0) * du) >> 16];
  Wide32 s;
  std::memcpy(&s, p, sizeof s);
  return s;
}

// The lane offsets of a group, whole pixels past its first sample: the
// fraction of u plus each lane's steps (`steps`, k * du), floored.
[[gnu::always_inline]] inline __m256i LaneOffsets(std::int64_t u, __m256i steps) {
  const __m256i frac = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u & 0xFFFF)), steps);
  return _mm256_srai_epi32(frac, 16);
}

// The same eight samples through one gather, for |du| below kGatheredSteps.
[[gnu::always_inline]] inline Wide32 Gathered(const std::uint32_t* line, std::int64_t u,
                                              __m256i steps, int count) {
  __m256i at = LaneOffsets(u, steps);
  if (count < 8) at = _mm256_and_si256(at, wide_step::LanesBelow(count));
  return (Wide32)_mm256_i32gather_epi32(reinterpret_cast<const int*>(line + (u >> 16)), at, 4);
}

// What every row of a draw shares.
struct RowSetup {
  explicit RowSetup(const NearestRowsRequest& r)
      : du(r.du),
        step(8 * r.du),
        steps(_mm256_mullo_epi32(wide_step::LaneNumbers(),
                                 _mm256_set1_epi32(static_cast<int>(r.du)))),
        window(r.du >= 0 && r.du < 65536 ? 8 : (r.du >= 65536 && r.du <= 2 * 65536 ? 16 : 0)),
        // A group from position u on reads up to pixel (u >> 16) + window - 1,
        // so it stays inside the row while u < limit; u only grows.
        limit((static_cast<std::int64_t>(r.width) - window + 1) * 65536),
        gathers(r.du > -kGatheredSteps && r.du < kGatheredSteps) {}
  std::int64_t du, step;
  __m256i steps;  // k * du in lane k
  int window;     // 8: one load per group, 16: two, 0: gathered
  std::int64_t limit;
  bool gathers;
};

// One row: the same pixels as sampling it, then blending it
// (BlendRectLanes). The kind of reading (one vector and a shuffle for
// enlarged rows, two for rows shrunk to no less than half, a gather otherwise
// and for the row's end) is chosen per draw, so the loop over the groups
// tests nothing but the samples.
template <int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline void NearestRow(std::uint32_t* dest, int n, const std::uint32_t* line,
                                              std::int64_t u, const RowSetup& r,
                                              const BlendConstants<Wide32>& k) {
  std::uint32_t* const groupsEnd = dest + (n & ~7);
  std::uint32_t* out = dest;
  if (r.window == 8) {
    for (; out < groupsEnd && u < r.limit; out += 8, u += r.step) {
      const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + (u >> 16)));
      const Wide32 s = (Wide32)_mm256_permutevar8x32_epi32(pixels, LaneOffsets(u, r.steps));
      wide_step::BlendEight<kMode, kWhite, kTrans>(out, s, k);
    }
  } else if (r.window == 16) {
    for (; out < groupsEnd && u < r.limit; out += 8, u += r.step) {
      const __m256i at = LaneOffsets(u, r.steps);
      const std::uint32_t* from = line + (u >> 16);
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
#if defined(__AVX512VL__)
      // One shuffle across both loads, by the index's low four bits.
      const Wide32 s = (Wide32)_mm256_permutex2var_epi32(low, at, high);
#else
      // The shuffle reads the index's low three bits; the fourth picks the load.
      const Wide32 s = (Wide32)_mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at),
                                                  _mm256_permutevar8x32_epi32(high, at),
                                                  _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
#endif
      wide_step::BlendEight<kMode, kWhite, kTrans>(out, s, k);
    }
  }
  const auto samples = [&](int count) {
    return r.gathers ? Gathered(line, u, r.steps, count) : SamplesOneByOne(line, u, r.du, count);
  };
  for (; out < groupsEnd; out += 8, u += r.step) {
    wide_step::BlendEight<kMode, kWhite, kTrans>(out, samples(8), k);
  }
  const int rest = n & 7;
  if (rest > 0) wide_step::BlendFew<kMode, kWhite, kTrans>(out, rest, samples(rest), k);
}

// Every row of the request, with what they share worked out once: a
// zoomed picture's rows are short, and a call per row costs as much as a
// short row's blend.
template <int kMode, bool kWhite, bool kTrans>
void NearestAndBlend(std::uint32_t* dest, std::ptrdiff_t destStride, int n,
                     const NearestRowsRequest& r, const VectorBlendRequest& request) {
  const BlendConstants<Wide32> k(request);
  const RowSetup setup(r);
  for (int row = 0; row < r.rows; ++row, dest += destStride) {
    NearestRow<kMode, kWhite, kTrans>(dest, n, r.lines[row], r.u, setup, k);
  }
}

template <int kMode>
NearestBlendFunction SelectForMode(const VectorBlendRequest& c) {
  if (c.useSourceAlpha) {
    return c.white ? &NearestAndBlend<kMode, true, true> : &NearestAndBlend<kMode, false, true>;
  }
  return c.white ? &NearestAndBlend<kMode, true, false> : &NearestAndBlend<kMode, false, false>;
}

// The kernel for the request; nullptr for the modes that sample the row
// first, then blend it.
inline NearestBlendFunction SelectNearestKernel(const VectorBlendRequest& c) {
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

}  // namespace

#endif
