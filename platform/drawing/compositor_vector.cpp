// The row blend in 128-bit vectors (SSE2 on x86-64, NEON on ARM), and the
// choice of the wide form where the machine has it.
#include "platform/drawing/compositor_vector.h"

#include <algorithm>

#include "platform/drawing/compositor_kernel.h"
#include "platform/drawing/draw_target.h"

namespace {

typedef std::uint32_t Narrow32 __attribute__((vector_size(16)));
typedef std::uint16_t Narrow16 __attribute__((vector_size(16)));

// Both flags start true; AVX-512 kernels are chosen only while both are true, so clearing
// gWideAllowed also turns off AVX-512.
bool gWideAllowed = true;
bool gAvx512Allowed = true;

// The samples i in [*from, *to) with 0 <= a + i * d < limit: where the taps
// of one coordinate lie inside the image.
void NarrowInside(std::int64_t a, std::int64_t d, std::int64_t limit, std::int64_t* from,
                  std::int64_t* to) {
  // Example with d = 65536, a = -100000, limit = 196608: lo = 165535 / 65536 = 2 and hi = 362143 /
  // 65536 = 5, so samples 2 to 4 lie inside.
  std::int64_t lo = 0, hi = 0;
  // With no step, every sample sits at a, so the range is kept whole or emptied.
  if (d == 0) {
    hi = a >= 0 && a < limit ? *to : 0;
  } else if (d > 0) {
    lo = a >= 0 ? 0 : (-a + d - 1) / d;
    hi = a >= limit ? 0 : (limit - a + d - 1) / d;
  } else {
    // With a negative step the position falls as i grows, so the bounds come from the limit side
    // first and the zero side last.
    lo = a < limit ? 0 : (a - limit) / -d + 1;
    hi = a < 0 ? 0 : a / -d + 1;
  }
  *from = std::max(*from, lo);
  *to = std::min(*to, hi);
}

}  // namespace

void NarrowToInnerSamples(const BilinearRowRequest& r, std::int64_t* from, std::int64_t* to) {
  // Half a pixel is taken off before the test, and the limit is (width - 1) << 16 so that a tap's
  // right neighbour stays at or before the last column.
  NarrowInside(r.u - 32768, r.du, static_cast<std::int64_t>(r.width - 1) << 16, from, to);
  NarrowInside(r.v - 32768, r.dv, static_cast<std::int64_t>(r.height - 1) << 16, from, to);
}

bool BilinearRowFitsVectors(int n, const BilinearRowRequest& r) {
  if (r.width < 2 || r.height < 2 || r.stride < r.width) return false;
  // Positions within ±2^30 stay within 32 bits even after a lane's steps are added.
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  // The position moves one way, so both ends decide.
  const auto inside = [&](std::int64_t first, std::int64_t step) {
    const std::int64_t last = first + step * (n - 1);
    return first > -kLimit && first < kLimit && last > -kLimit && last < kLimit;
  };
  return inside(r.u - 32768, r.du) && inside(r.v - 32768, r.dv);
}

void InnerSampleSpan(int n, const BilinearRowRequest& r, int* from, int* to) {
  // [0, n) narrowed, then held so that from <= n and to >= from, leaving an empty span rather than
  // a reversed one.
  std::int64_t lo = 0, hi = n;
  NarrowToInnerSamples(r, &lo, &hi);
  *from = static_cast<int>(std::min<std::int64_t>(lo, n));
  *to = static_cast<int>(std::max<std::int64_t>(hi, *from));
}

void SetWideVectorsForTesting(bool allowed) {
  gWideAllowed = allowed;
  NoteDrawPathsChanged();
}

void SetAvx512VectorsForTesting(bool allowed) {
  gAvx512Allowed = allowed;
  NoteDrawPathsChanged();
}

VectorRowFunction SelectVectorRow(const VectorBlendRequest& request) {
  // The widest form is tried first: AVX-512, then AVX2, then the 128-bit lanes, which always give
  // a function.
  if (gWideAllowed && gAvx512Allowed) {
    if (VectorRowFunction avx512 = SelectAvx512VectorRow(request)) return avx512;
  }
  if (gWideAllowed) {
    if (VectorRowFunction wide = SelectWideVectorRow(request)) return wide;
  }
  return SelectRowLanes<Narrow32, Narrow16>(request);
}

ShortCopyFunction SelectShortCopy() {
  return gWideAllowed && gAvx512Allowed ? SelectAvx512ShortCopy() : nullptr;
}

BilinearRowFunction SelectBilinearRow() {
  if (gWideAllowed) {
    if (BilinearRowFunction wide = SelectWideBilinearRow()) return wide;
  }
  return &SampleBilinearLanes<Narrow32, Narrow16>;
}

BilinearBlendFunction SelectBilinearBlend(const VectorBlendRequest& request) {
  // Only wide kernels exist for this fused blend, so turning wide vectors off yields nullptr.
  if (!gWideAllowed) return nullptr;
  if (gAvx512Allowed) {
    if (BilinearBlendFunction avx512 = SelectAvx512BilinearBlend(request)) return avx512;
  }
  return SelectWideBilinearBlend(request);
}

NearestBlendFunction SelectNearestBlend(const VectorBlendRequest& request) {
  if (!gWideAllowed) return nullptr;
  if (gAvx512Allowed) {
    if (NearestBlendFunction avx512 = SelectAvx512NearestBlend(request)) return avx512;
  }
  return SelectWideNearestBlend(request);
}
