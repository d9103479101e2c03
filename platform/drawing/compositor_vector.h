// Platform-internal: the vector form of a row blend onto an opaque
// destination without mask or extra coverage (the kernel is
// compositor_kernel.h, built once per vector width).
#pragma once

#include <cstddef>
#include <cstdint>

// What the kernel needs, resolved from the draw state.
struct VectorBlendRequest {
  int mode;
  bool white;                  // brightness 255, 255, 255
  bool useSourceAlpha;         // the transparency flag
  std::uint32_t brightnessRb;  // red << 16 | blue
  std::uint32_t brightnessAg;  // 255 << 16 | green
  std::uint32_t param;         // the parameter in both 16-bit halves
};

// Blends `height` rows of `width` source pixels onto the destination; each
// pointer steps by its stride (in pixels) from one row to the next.
using VectorRowFunction = void (*)(std::uint32_t* dest, std::ptrdiff_t destStride,
                                   const std::uint32_t* src, std::ptrdiff_t srcStride, int width,
                                   int height, const VectorBlendRequest& request);

// The kernel for the request, the widest the machine runs; nullptr for a mode
// without one.
VectorRowFunction SelectVectorRow(const VectorBlendRequest& request);

// From the file built for 256-bit vectors: nullptr when the machine (or the
// build) has none.
VectorRowFunction SelectWideVectorRow(const VectorBlendRequest& request);
// The same in 512-bit vectors, from the file built with AVX-512's forms.
VectorRowFunction SelectAvx512VectorRow(const VectorBlendRequest& request);

// Copies `height` rows of `width` pixels (at most kShortCopyPixels), each
// pointer stepping by its stride: an opaque tile's rows, too short for a
// call into the C library each. nullptr where the machine has no such copy
// (or wide vectors are kept off).
inline constexpr int kShortCopyPixels = 64;
using ShortCopyFunction = void (*)(std::uint32_t* dest, std::ptrdiff_t destStride,
                                   const std::uint32_t* src, std::ptrdiff_t srcStride, int width,
                                   int height);
ShortCopyFunction SelectShortCopy();
ShortCopyFunction SelectAvx512ShortCopy();

// A row of bilinear samples (raster.h): n samples from the 16.16 point
// (u, v), stepping by (du, dv).
struct BilinearRowRequest {
  const std::uint32_t* pixels;
  int width, height, stride;
  std::int64_t u, v, du, dv;
};
using BilinearRowFunction = void (*)(std::uint32_t* out, int n, const BilinearRowRequest& request);
// Narrows [*from, *to) to the samples of the row whose four taps (the pair
// and the row below) all lie inside the image, which need no clamp; the
// result may be empty with *from past *to. Built once, for the kernels of
// every width.
void NarrowToInnerSamples(const BilinearRowRequest& r, std::int64_t* from, std::int64_t* to);
// Whether a row of n samples suits the vector kernels, which read taps in
// pairs and step lane positions in 32 bits: two columns and two rows at
// least, and every sample's position, less the half pixel, within 32 bits.
bool BilinearRowFitsVectors(int n, const BilinearRowRequest& r);
// The span [*from, *to) of a fitting row's n samples whose four taps all lie
// inside the image, held to [0, n] with *from at most *to.
void InnerSampleSpan(int n, const BilinearRowRequest& r, int* from, int* to);
BilinearRowFunction SelectBilinearRow();
BilinearRowFunction SelectWideBilinearRow();

// The samples of a bilinear row blended onto an opaque destination in one
// pass, for a blend request; the same pixels as sampling, then blending.
using BilinearBlendFunction = void (*)(std::uint32_t* dest, int n,
                                       const BilinearRowRequest& samples,
                                       const VectorBlendRequest& blend);
// nullptr where the machine has no wide vectors (or they are kept off) or the
// mode has no fused kernel.
BilinearBlendFunction SelectBilinearBlend(const VectorBlendRequest& request);
BilinearBlendFunction SelectWideBilinearBlend(const VectorBlendRequest& request);
// The same in AVX-512's forms, sixteen pixels a step; nullptr where the
// machine (or the build) has none.
BilinearBlendFunction SelectAvx512BilinearBlend(const VectorBlendRequest& request);

// Rows of nearest samples (raster.h), all drawn alike: row i takes n samples
// of its source line lines[i] (`width` pixels) from the 16.16 position u,
// stepping by du, every one inside [0, width), onto dest + i * destStride.
struct NearestRowsRequest {
  const std::uint32_t* const* lines;
  int rows;
  int width;
  std::int64_t u, du;
};
// The samples of nearest rows blended onto an opaque destination in one
// pass; the same pixels as sampling, then blending.
using NearestBlendFunction = void (*)(std::uint32_t* dest, std::ptrdiff_t destStride, int n,
                                      const NearestRowsRequest& samples,
                                      const VectorBlendRequest& blend);
// nullptr where the machine has no wide vectors (or they are kept off) or the
// mode has no fused kernel.
NearestBlendFunction SelectNearestBlend(const VectorBlendRequest& request);
NearestBlendFunction SelectWideNearestBlend(const VectorBlendRequest& request);
// The same kernels in AVX-512's forms; nullptr where the machine (or the
// build) has none.
NearestBlendFunction SelectAvx512NearestBlend(const VectorBlendRequest& request);

// Test hook: false keeps to 128-bit vectors, so both widths can be compared
// with the plain path.
void SetWideVectorsForTesting(bool allowed);
// Test hook: false keeps the wide kernels to AVX2's forms, so both forms can
// be compared on a machine that has AVX-512.
void SetAvx512VectorsForTesting(bool allowed);
