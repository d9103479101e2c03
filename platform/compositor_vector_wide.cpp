// The row blend in 256-bit vectors. On x86-64 this file alone is built for
// AVX2 (see CMakeLists.txt), and its kernels are handed out only where the
// processor has it.
#include "platform/compositor_vector.h"

#if defined(__AVX2__)
#include "platform/compositor_kernel.h"

namespace {
typedef std::uint32_t Wide32 __attribute__((vector_size(32)));
typedef std::uint16_t Wide16 __attribute__((vector_size(32)));
}  // namespace

VectorRowFunction SelectWideVectorRow(const VectorBlendRequest& request) {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? SelectRowLanes<Wide32, Wide16>(request) : nullptr;
}

BilinearRowFunction SelectWideBilinearRow() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? &SampleBilinearLanes<Wide32, Wide16> : nullptr;
}

#else

VectorRowFunction SelectWideVectorRow(const VectorBlendRequest&) { return nullptr; }

BilinearRowFunction SelectWideBilinearRow() { return nullptr; }

#endif
