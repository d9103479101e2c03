// The block removal in 512-bit vectors: a compare per needle byte gives a
// bit per byte, and AVX-512's byte compression stores the kept bytes of a
// block at once. Built with those forms on its own (see CMakeLists.txt) and
// run only where the processor has them; plain pointers and sizes only, so
// nothing inline from a library header is built here.
#include <cstddef>
#include <cstdint>

#include "platform/text/needle_removal.h"

// False (and nothing done) where the machine or the build lacks the forms.
bool RemoveNeedleBlocksAvx512(const char* source, std::size_t size, const char* needle,
                              std::size_t needleSize, char* out, NeedleRemovalState& state);

#if defined(__AVX512BW__) && defined(__AVX512VBMI2__)
#include <immintrin.h>

#include "platform/text/needle_removal_kernel.h"

namespace {

struct Avx512Ops {
  static __m512i Load(const char* p) { return _mm512_loadu_si512(p); }
  static std::uint64_t Equal(__m512i block, char byte) {
    return _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(byte));
  }
  static std::uint64_t EqualAt(const char* p, char byte) { return Equal(Load(p), byte); }
  static void Compress(char* out, __m512i block, std::uint64_t keep) {
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, block));
  }
};

}  // namespace

bool RemoveNeedleBlocksAvx512(const char* source, std::size_t size, const char* needle,
                              std::size_t needleSize, char* out, NeedleRemovalState& state) {
  static const bool machineHasIt =
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
  if (!machineHasIt) return false;
  RemoveBlocksForNeedle<Avx512Ops>(source, size, needle, needleSize, out, state);
  return true;
}

#else

bool RemoveNeedleBlocksAvx512(const char*, std::size_t, const char*, std::size_t, char*,
                              NeedleRemovalState&) {
  return false;
}

#endif
