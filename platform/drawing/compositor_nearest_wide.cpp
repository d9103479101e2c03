// The nearest-sample blend (compositor_nearest_kernel.h) built for AVX2: on
// x86-64 this file, with compositor_vector_wide.cpp, is built with AVX2 on
// its own (see CMakeLists.txt), and its kernels are handed out only where
// the processor has it.
#include "platform/drawing/compositor_vector.h"

#if defined(__AVX2__)
#include "platform/drawing/compositor_nearest_kernel.h"

NearestBlendFunction SelectWideNearestBlend(const VectorBlendRequest& c) {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported ? SelectNearestKernel(c) : nullptr;
}

#else

NearestBlendFunction SelectWideNearestBlend(const VectorBlendRequest&) { return nullptr; }

#endif
