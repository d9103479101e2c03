// The row blend in 256-bit vectors. On x86-64 this file alone is built for
// AVX2 (see CMakeLists.txt), and its kernels are handed out only where the
// processor has it.
#include "platform/compositor_vector.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <algorithm>

#include "platform/compositor_kernel.h"

namespace {
typedef std::uint32_t Wide32 __attribute__((vector_size(32)));
typedef std::uint16_t Wide16 __attribute__((vector_size(32)));

// Whether the four taps of every sample of the row lie inside the image:
// then the taps are gathered eight at a time with no clamping. The source
// coordinates, less the half pixel, fit 32 bits there (a side is at most
// 32768 pixels) and so do eight steps.
bool RowInside(int n, const BilinearRowRequest& r) {
  constexpr std::int64_t kStepLimit = std::int64_t{1} << 27;
  if (r.du >= kStepLimit || r.du <= -kStepLimit || r.dv >= kStepLimit || r.dv <= -kStepLimit) {
    return false;
  }
  const std::int64_t u0 = r.u - 32768, v0 = r.v - 32768;
  const std::int64_t u1 = u0 + (n - 1) * r.du, v1 = v0 + (n - 1) * r.dv;
  const std::int64_t uLimit = static_cast<std::int64_t>(r.width - 1) << 16;
  const std::int64_t vLimit = static_cast<std::int64_t>(r.height - 1) << 16;
  return std::min(u0, u1) >= 0 && std::max(u0, u1) < uLimit && std::min(v0, v1) >= 0 &&
         std::max(v0, v1) < vLimit;
}

// The same samples as SampleBilinearLanes, the taps gathered in vectors.
void SampleBilinearGathered(std::uint32_t* out, int n, const BilinearRowRequest& r) {
  if (n < 8 || !RowInside(n, r)) {
    SampleBilinearLanes<Wide32, Wide16>(out, n, r);
    return;
  }
  using L = Lanes<Wide32, Wide16>;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i du = _mm256_set1_epi32(static_cast<int>(r.du));
  const __m256i dv = _mm256_set1_epi32(static_cast<int>(r.dv));
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.u - 32768)),
                               _mm256_mullo_epi32(lane, du));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.v - 32768)),
                               _mm256_mullo_epi32(lane, dv));
  const __m256i du8 = _mm256_slli_epi32(du, 3);
  const __m256i dv8 = _mm256_slli_epi32(dv, 3);
  const __m256i stride = _mm256_set1_epi32(r.stride);
  const __m256i weight = _mm256_set1_epi32(0xFF);
  const __m256i halves = _mm256_set1_epi32(0x00010001);
  const int* p00 = reinterpret_cast<const int*>(r.pixels);
  const int* p10 = reinterpret_cast<const int*>(r.pixels + r.stride);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), stride),
                                           _mm256_srai_epi32(u, 16));
    const Wide32 t00 = (Wide32)_mm256_i32gather_epi32(p00, index, 4);
    const Wide32 t01 = (Wide32)_mm256_i32gather_epi32(p00 + 1, index, 4);
    const Wide32 t10 = (Wide32)_mm256_i32gather_epi32(p10, index, 4);
    const Wide32 t11 = (Wide32)_mm256_i32gather_epi32(p10 + 1, index, 4);
    const Wide32 wu =
        (Wide32)_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(u, 8), weight), halves);
    const Wide32 wv =
        (Wide32)_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), weight), halves);
    const Wide32 result =
        L::InterpPixels(L::InterpPixels(t00, t01, wu), L::InterpPixels(t10, t11, wu), wv);
    std::memcpy(out + i, &result, sizeof result);
    u = _mm256_add_epi32(u, du8);
    v = _mm256_add_epi32(v, dv8);
  }
  if (i < n) {
    BilinearRowRequest rest = r;
    rest.u = r.u + i * r.du;
    rest.v = r.v + i * r.dv;
    SampleBilinearLanes<Wide32, Wide16>(out + i, n - i, rest);
  }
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

#else

VectorRowFunction SelectWideVectorRow(const VectorBlendRequest&) { return nullptr; }

BilinearRowFunction SelectWideBilinearRow() { return nullptr; }

#endif
