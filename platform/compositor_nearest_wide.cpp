// Rows of nearest samples (a zoomed picture's rows) blended straight onto the
// destination in 256-bit vectors. On x86-64 this file alone, with
// compositor_vector_wide.cpp, is built for AVX2 (see CMakeLists.txt), and its
// kernels are handed out only where the processor has it.
#include "platform/compositor_vector.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "platform/compositor_kernel.h"
#include "platform/compositor_wide_step.h"

namespace {

using wide_step::Wide32;

// Eight samples from sample position u (16.16) on, stepping by du.
class NearestSamples {
 public:
  explicit NearestSamples(const NearestRowRequest& r)
      : line_(r.line),
        width_(r.width),
        u_(r.u),
        du_(r.du),
        // Enlarged (or same-size) rows: eight samples lie within eight
        // neighbouring source pixels, one load and a shuffle; rows shrunk to
        // no less than half: within sixteen, two loads and two shuffles.
        window_(r.du >= 0 && r.du < 65536),
        wideWindow_(r.du >= 65536 && r.du <= 2 * 65536),
        offsets_(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                    _mm256_set1_epi32(static_cast<int>(r.du)))) {}

  // The next `count` (up to 8) samples; the lanes past `count` repeat the
  // first sample.
  [[gnu::always_inline]] Wide32 Next(int count = 8) {
    const std::int64_t first = u_ >> 16;
    Wide32 s;
    if (window_ && first + 8 <= width_) {
      // The fraction of u plus the lane's steps, whole pixels past `first`:
      // below 8 * 65536, so 32 bits hold it.
      const __m256i frac =
          _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u_ & 0xFFFF)), offsets_);
      __m256i at = _mm256_srli_epi32(frac, 16);
      if (count < 8) at = Padded(at, count);
      const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line_ + first));
      s = (Wide32)_mm256_permutevar8x32_epi32(pixels, at);
    } else if (wideWindow_ && first + 16 <= width_) {
      // Lane steps below 2 * 65536 keep the offsets below 16 * 65536.
      const __m256i frac =
          _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u_ & 0xFFFF)), offsets_);
      __m256i at = _mm256_srli_epi32(frac, 16);
      if (count < 8) at = Padded(at, count);
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line_ + first));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line_ + first + 8));
      // The shuffle reads the index's low three bits; the fourth picks the load.
      const __m256i fromHigh = _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7));
      s = (Wide32)_mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at),
                                     _mm256_permutevar8x32_epi32(high, at), fromHigh);
    } else {
      std::uint32_t p[8];
      for (int k = 0; k < 8; ++k) p[k] = line_[(u_ + (k < count ? k : 0) * du_) >> 16];
      s = (Wide32)_mm256_setr_epi32(static_cast<int>(p[0]), static_cast<int>(p[1]),
                                    static_cast<int>(p[2]), static_cast<int>(p[3]),
                                    static_cast<int>(p[4]), static_cast<int>(p[5]),
                                    static_cast<int>(p[6]), static_cast<int>(p[7]));
    }
    u_ += 8 * du_;
    return s;
  }

 private:
  // Lanes count.. take lane 0's index.
  static __m256i Padded(__m256i at, int count) {
    const __m256i valid =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_and_si256(at, valid);
  }

  const std::uint32_t* line_;
  std::int64_t width_;
  std::int64_t u_;
  std::int64_t du_;
  bool window_;
  bool wideWindow_;
  __m256i offsets_;
};

// The same pixels as sampling the row, then blending it (BlendRectLanes).
template <int kMode, bool kWhite, bool kTrans>
void NearestAndBlend(std::uint32_t* dest, int n, const NearestRowRequest& r,
                     const VectorBlendRequest& request) {
  const VectorBlendRequest c = request;  // a local copy: stores into dest cannot change it
  NearestSamples samples(r);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    wide_step::BlendEight<kMode, kWhite, kTrans>(dest + i, samples.Next(), c);
  }
  if (i < n) {
    const int rest = n - i;
    wide_step::BlendFew<kMode, kWhite, kTrans>(dest + i, rest, samples.Next(rest), c);
  }
}

template <int kMode>
NearestBlendFunction SelectForMode(const VectorBlendRequest& c) {
  if (c.useSourceAlpha) {
    return c.white ? &NearestAndBlend<kMode, true, true> : &NearestAndBlend<kMode, false, true>;
  }
  return c.white ? &NearestAndBlend<kMode, true, false> : &NearestAndBlend<kMode, false, false>;
}

}  // namespace

NearestBlendFunction SelectWideNearestBlend(const VectorBlendRequest& c) {
  static const bool supported = __builtin_cpu_supports("avx2");
  if (!supported) return nullptr;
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
      // The other modes sample the row first, then blend it.
      return nullptr;
  }
}

#else

NearestBlendFunction SelectWideNearestBlend(const VectorBlendRequest&) { return nullptr; }

#endif
