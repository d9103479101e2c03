// The scrambling passes in 512-bit vectors. Each pass's draws are made in 16
// lanes per vector, each lane a fixed number of draws ahead of the one before,
// so all lanes step together. A byte permute picks the state byte that holds
// a draw's three bits, so that byte j of a mask vector is the mask of the
// byte it changes; the passes' masks are XORed into the data in one load and
// store, and the sum is taken there.
#include "data/data_file_scrambling_wide.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__)
// GCC 12's 512-bit intrinsics start some results from a deliberately
// undefined value, which its own warnings then report wherever they inline.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "platform/system/crt_random.h"

namespace {

struct Jump {
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
};

constexpr Jump JumpOf(std::size_t draws) {
  Jump jump;
  for (std::size_t i = 0; i < draws; ++i) {
    jump = {jump.multiplier * kCrtRandMultiplier,
            jump.increment * kCrtRandMultiplier + kCrtRandIncrement};
  }
  return jump;
}

constexpr std::uint32_t Step(std::uint32_t state) {
  return state * kCrtRandMultiplier + kCrtRandIncrement;
}

// Lane i holds the state after draw first + i (counted from 0) of a
// generator now at `state`.
__m512i LaneStates(std::uint32_t state, std::size_t first) {
  alignas(64) std::uint32_t lanes[16];
  for (std::size_t d = 0; d < first; ++d) state = Step(state);
  for (std::uint32_t& lane : lanes) lane = state = Step(state);
  return _mm512_load_si512(lanes);
}

// Byte 3 of each 32-bit lane of two vectors (a: lanes 0-15, b: 16-31), at
// bytes 0-31 (step 1) or at the even bytes (step 2).
__m512i HighByteIndex(int step) {
  alignas(64) std::uint8_t index[64];
  for (int j = 0; j < 64; ++j) {
    const int draw = (j / step) % 32;
    index[j] = static_cast<std::uint8_t>((draw / 16) * 64 + (draw % 16) * 4 + 3);
  }
  return _mm512_load_si512(index);
}

// A draw's mask is bits 28-30 of its state: bits 4-6 of the byte picked.
__m512i MaskBits(__m512i picked, __m512i keep) {
  return _mm512_and_si512(_mm512_srli_epi16(picked, 4), keep);
}

// The masks of 64 draws held in draw order by four lane vectors.
inline __m512i MasksOf64(__m512i a, __m512i b, __m512i c, __m512i d, __m512i index, __m512i keep) {
  const __m512i low = _mm512_permutex2var_epi8(a, index, b);
  const __m512i high = _mm512_permutex2var_epi8(c, index, d);
  return MaskBits(_mm512_inserti64x4(low, _mm512_castsi512_si256(high), 1), keep);
}

// Lane states advanced by a jump of the generator.
inline __m512i Advance(__m512i states, __m512i multiplier, __m512i increment) {
  return _mm512_add_epi32(_mm512_mullo_epi32(states, multiplier), increment);
}

// Four lane vectors advanced together.
inline void Advance4(__m512i& a, __m512i& b, __m512i& c, __m512i& d, __m512i multiplier,
                     __m512i increment) {
  a = Advance(a, multiplier, increment);
  b = Advance(b, multiplier, increment);
  c = Advance(c, multiplier, increment);
  d = Advance(d, multiplier, increment);
}

template <std::size_t Passes>
std::size_t Sweep(std::uint8_t* bytes, std::size_t size, const std::uint32_t* states,
                  std::uint64_t& sum) {
  // Pass 1: 64 draws per 64 bytes; pass 2: 32; pass 3: 64 per block. Every
  // lane vector is a named local, not an array element, so that all of them
  // stay in registers: an array is kept in memory, and each step would then
  // wait on the store of the one before.
  constexpr Jump kJump64 = JumpOf(64);
  constexpr Jump kJump32 = JumpOf(32);
  const __m512i by64Multiplier = _mm512_set1_epi32(static_cast<int>(kJump64.multiplier));
  const __m512i by64Increment = _mm512_set1_epi32(static_cast<int>(kJump64.increment));
  const __m512i by32Multiplier = _mm512_set1_epi32(static_cast<int>(kJump32.multiplier));
  const __m512i by32Increment = _mm512_set1_epi32(static_cast<int>(kJump32.increment));
  __m512i f0 = LaneStates(states[0], 0);
  __m512i f1 = LaneStates(states[0], 16);
  __m512i f2 = LaneStates(states[0], 32);
  __m512i f3 = LaneStates(states[0], 48);
  __m512i s0 = _mm512_setzero_si512();
  __m512i s1 = _mm512_setzero_si512();
  if constexpr (Passes >= 2) {
    s0 = LaneStates(states[1], 0);
    s1 = LaneStates(states[1], 16);
  }
  __m512i t0 = _mm512_setzero_si512();
  __m512i t1 = t0;
  __m512i t2 = t0;
  __m512i t3 = t0;
  if constexpr (Passes >= 3) {
    t0 = LaneStates(states[2], 0);
    t1 = LaneStates(states[2], 16);
    t2 = LaneStates(states[2], 32);
    t3 = LaneStates(states[2], 48);
  }
  const __m512i byStep1 = HighByteIndex(1);
  const __m512i byStep2 = HighByteIndex(2);
  const __m512i keep = _mm512_set1_epi8(7);
  const __m512i keepEven = _mm512_set1_epi16(7);
  // Pass 3's draw j lies on byte 5 j of the block: vector v's byte b takes
  // draw (64 v + b) / 5 where 5 divides 64 v + b.
  __m512i fifthIndex[5];
  __mmask64 fifthBytes[5];
  for (std::size_t v = 0; v < 5; ++v) {
    alignas(64) std::uint8_t index[64];
    std::uint64_t mask = 0;
    for (std::size_t b = 0; b < 64; ++b) {
      const std::size_t at = 64 * v + b;
      index[b] = static_cast<std::uint8_t>(at / 5);
      if (at % 5 == 0) mask |= std::uint64_t{1} << b;
    }
    fifthIndex[v] = _mm512_load_si512(index);
    fifthBytes[v] = mask;
  }

  __m512i total = _mm512_setzero_si512();
  const std::size_t blocks = size / kWideScramblingBlock;
  for (std::size_t block = 0; block < blocks; ++block) {
    std::uint8_t* const at = bytes + block * kWideScramblingBlock;
    __m512i thirdMasks = _mm512_setzero_si512();
    if constexpr (Passes >= 3) {
      thirdMasks = MasksOf64(t0, t1, t2, t3, byStep1, keep);
      Advance4(t0, t1, t2, t3, by64Multiplier, by64Increment);
    }
#pragma GCC unroll 5
    for (std::size_t v = 0; v < 5; ++v) {
      __m512i masks = MasksOf64(f0, f1, f2, f3, byStep1, keep);
      Advance4(f0, f1, f2, f3, by64Multiplier, by64Increment);
      if constexpr (Passes >= 2) {
        masks =
            _mm512_xor_si512(masks, MaskBits(_mm512_permutex2var_epi8(s0, byStep2, s1), keepEven));
        s0 = Advance(s0, by32Multiplier, by32Increment);
        s1 = Advance(s1, by32Multiplier, by32Increment);
      }
      if constexpr (Passes >= 3) {
        masks = _mm512_xor_si512(
            masks, _mm512_maskz_permutexvar_epi8(fifthBytes[v], fifthIndex[v], thirdMasks));
      }
      const __m512i data = _mm512_xor_si512(_mm512_loadu_si512(at + 64 * v), masks);
      _mm512_storeu_si512(at + 64 * v, data);
      total = _mm512_add_epi64(total, _mm512_sad_epu8(data, _mm512_setzero_si512()));
    }
  }
  sum += static_cast<std::uint64_t>(_mm512_reduce_add_epi64(total));
  return blocks * kWideScramblingBlock;
}

}  // namespace

std::size_t DescrambleBlocksWide(std::uint8_t* bytes, std::size_t size, const std::uint32_t* states,
                                 std::size_t passes, std::uint64_t& sum) {
  static const bool machineHasIt = __builtin_cpu_supports("avx512f") &&
                                   __builtin_cpu_supports("avx512bw") &&
                                   __builtin_cpu_supports("avx512vbmi");
  if (!machineHasIt || size < kWideScramblingBlock) return 0;
  switch (passes) {
    case 1:
      return Sweep<1>(bytes, size, states, sum);
    case 2:
      return Sweep<2>(bytes, size, states, sum);
    case 3:
      return Sweep<3>(bytes, size, states, sum);
    default:
      return 0;
  }
}

#else

std::size_t DescrambleBlocksWide(std::uint8_t*, std::size_t, const std::uint32_t*, std::size_t,
                                 std::uint64_t&) {
  return 0;
}

#endif
