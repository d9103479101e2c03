// One step of the 256-bit row blends: eight samples, or the last few of a
// row, blended onto the destination. Only the files built for AVX2
// (compositor_vector_wide.cpp, compositor_nearest_wide.cpp) include it.
#pragma once

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/drawing/compositor_kernel.h"

namespace wide_step {

typedef std::uint32_t Wide32 __attribute__((vector_size(32)));
typedef std::uint16_t Wide16 __attribute__((vector_size(32)));

// Lane k holds k.
[[gnu::always_inline]] inline __m256i LaneNumbers() {
  return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}

// All bits set in the lanes below `count`, none in the others.
[[gnu::always_inline]] inline __m256i LanesBelow(int count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), LaneNumbers());
}

// Blends the eight samples `s` onto dest[0..8).
template <int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline void BlendEight(std::uint32_t* dest, Wide32 s,
                                              const BlendConstants<Wide32>& k) {
  Wide32 d;
  if constexpr (kSkipsClear<kMode, kTrans>) {
    // Most samples of a sprite are wholly clear or wholly solid: clear ones
    // leave the destination as it is; solid ones drawn plainly are the
    // sample itself, stored without reading the destination (whose rows are
    // often not in the nearest cache yet).
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm256_testc_si256((__m256i)s, alphaBits)) {
      if constexpr ((kMode == blend::kModeNone || kMode == kModeAlphaWhole) && kWhite) {
        std::memcpy(dest, &s, sizeof s);
      } else {
        // Wholly solid samples cover by the parameter alone: the blend
        // without the transparency flag gives the same pixels with less work.
        std::memcpy(&d, dest, sizeof d);
        d = BlendLanes<Wide32, Wide16, kMode, kWhite, false>(d, s, k);
        std::memcpy(dest, &d, sizeof d);
      }
      return;
    }
    std::memcpy(&d, dest, sizeof d);
    if (_mm256_testz_si256((__m256i)s, alphaBits)) {
      d |= 0xFF000000u;
      std::memcpy(dest, &d, sizeof d);
      return;
    }
  } else {
    std::memcpy(&d, dest, sizeof d);
  }
  d = BlendLanes<Wide32, Wide16, kMode, kWhite, kTrans>(d, s, k);
  std::memcpy(dest, &d, sizeof d);
}

// Blends the first `rest` (below 8) of the samples `s` onto dest[0..rest),
// through a padded copy of the destination.
template <int kMode, bool kWhite, bool kTrans>
[[gnu::always_inline]] inline void BlendFew(std::uint32_t* dest, int rest, Wide32 s,
                                            const BlendConstants<Wide32>& k) {
  // Masked loads and stores touch only the lanes below `rest`.
  const __m256i lanes = LanesBelow(rest);
  auto* at = reinterpret_cast<int*>(dest);
  Wide32 d = (Wide32)_mm256_maskload_epi32(at, lanes);
  d = BlendLanes<Wide32, Wide16, kMode, kWhite, kTrans>(d, s, k);
  _mm256_maskstore_epi32(at, lanes, (__m256i)d);
}

}  // namespace wide_step

#endif
