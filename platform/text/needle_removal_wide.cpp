// The block removal in 256-bit vectors: compares give a bit per byte, and
// the kept bytes of each eight are gathered by one byte shuffle from a table
// of the 256 keep patterns. Built for AVX2 on its own (see CMakeLists.txt)
// and run only where the processor has it; plain pointers and sizes only, so
// nothing inline from a library header is built here.
#include <cstddef>
#include <cstdint>

#include "platform/text/needle_removal.h"

// False (and nothing done) where the machine or the build lacks the forms.
bool RemoveNeedleBlocksWide(const char* source, std::size_t size, const char* needle,
                            std::size_t needleSize, char* out, NeedleRemovalState& state);

#if defined(__AVX2__) && defined(__POPCNT__)
#include <immintrin.h>

#include "platform/text/needle_removal_kernel.h"

namespace {

// For each pattern of eight kept bits, the positions of the kept bytes in
// order, then 0x80 (a zero byte).
struct KeepShuffles {
  std::uint8_t rows[256][8];
};

constexpr KeepShuffles MakeKeepShuffles() {
  KeepShuffles table{};
  for (int pattern = 0; pattern < 256; ++pattern) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if ((pattern >> bit) & 1) table.rows[pattern][n++] = static_cast<std::uint8_t>(bit);
    }
    for (; n < 8; ++n) table.rows[pattern][n] = 0x80;
  }
  return table;
}

constexpr KeepShuffles kKeepShuffles = MakeKeepShuffles();

struct WideBlock {
  __m256i low;
  __m256i high;
  const char* bytes;
};

struct WideOps {
  static WideBlock Load(const char* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), p};
  }
  static std::uint64_t Equal(const WideBlock& block, char byte) {
    const __m256i pattern = _mm256_set1_epi8(byte);
    const auto low =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block.low, pattern)));
    const auto high =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block.high, pattern)));
    return low | (std::uint64_t{high} << 32);
  }
  static std::uint64_t EqualAt(const char* p, char byte) { return Equal(Load(p), byte); }
  static void Compress(char* out, const WideBlock& block, std::uint64_t keep) {
    std::size_t n = 0;
    for (std::size_t group = 0; group < 8; ++group) {
      const auto pattern = static_cast<std::uint8_t>(keep >> (group * 8));
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.bytes + group * 8));
      const __m128i order =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kKeepShuffles.rows[pattern]));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_shuffle_epi8(bytes, order));
      n += static_cast<std::size_t>(__builtin_popcount(pattern));
    }
  }
};

}  // namespace

bool RemoveNeedleBlocksWide(const char* source, std::size_t size, const char* needle,
                            std::size_t needleSize, char* out, NeedleRemovalState& state) {
  static const bool machineHasIt =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (!machineHasIt) return false;
  RemoveBlocksForNeedle<WideOps>(source, size, needle, needleSize, out, state);
  return true;
}

#else

bool RemoveNeedleBlocksWide(const char*, std::size_t, const char*, std::size_t, char*,
                            NeedleRemovalState&) {
  return false;
}

#endif
