// The bilinear kernels' reads of their taps: each tap and its right
// neighbour as one 64-bit pair, in the top and the bottom row, by plain
// loads (which outrun the gather instructions). Only the files built for
// AVX2 or wider (compositor_vector_wide.cpp, compositor_vector_avx512.cpp)
// include it.
#pragma once

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace tap_pairs {

// Four offsets (never negative) out of the vector as two pairs of them, to
// be split in the general registers.
[[gnu::always_inline]] inline void TakeFour(__m128i four, std::uint64_t* twos) {
  twos[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(four));
  twos[1] = static_cast<std::uint64_t>(_mm_extract_epi64(four, 1));
  // Kept in the general registers: left to itself, the compiler sends them
  // back through memory into vectors.
  __asm__("" : "+r"(twos[0]), "+r"(twos[1]));
}

// The pairs at the two offsets `two` holds, in the row at `top` and the one
// at `bottom`: both rows read together, while the offsets are at hand, so
// that fewer of them are held at once.
[[gnu::always_inline]] inline void ReadTwo(const std::uint32_t* top, const std::uint32_t* bottom,
                                           std::uint64_t two, __m128i& tops, __m128i& bottoms) {
  const std::uint64_t first = static_cast<std::uint32_t>(two), second = two >> 32;
  long long a, b, c, d;
  std::memcpy(&a, top + first, sizeof a);
  std::memcpy(&b, top + second, sizeof b);
  std::memcpy(&c, bottom + first, sizeof c);
  std::memcpy(&d, bottom + second, sizeof d);
  tops = _mm_insert_epi64(_mm_cvtsi64_si128(a), b, 1);
  bottoms = _mm_insert_epi64(_mm_cvtsi64_si128(c), d, 1);
}

}  // namespace tap_pairs

#endif
