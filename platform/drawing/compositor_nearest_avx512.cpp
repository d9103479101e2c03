// The nearest-sample blend (compositor_nearest_kernel.h) built with AVX-512's
// forms of the same 256-bit vectors: twice the registers, so the blend's
// constants stay in them, and one shuffle across two loads for rows shrunk
// to no less than half. Built with those instructions on its own (see
// CMakeLists.txt) and handed out only where the processor has them.
#include "platform/drawing/compositor_vector.h"

#if defined(__AVX512VL__) && defined(__AVX512BW__)
#include "platform/drawing/compositor_nearest_kernel.h"

NearestBlendFunction SelectAvx512NearestBlend(const VectorBlendRequest& c) {
  static const bool supported = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512bw");
  return supported ? SelectNearestKernel(c) : nullptr;
}

#else

NearestBlendFunction SelectAvx512NearestBlend(const VectorBlendRequest&) { return nullptr; }

#endif
