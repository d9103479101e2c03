// Platform-internal: blending rows of pixels into the draw target under the
// draw state. The formulas are in blend_math.h. A RowBlender picks its fast
// path once (a plain copy where opaque pixels meet mode 0, or the vector
// kernel of compositor_kernel.h); every fast path gives the same
// pixels as the plain per-pixel path (blend::BlendPixel), which serves
// whatever they do not cover (destinations with alpha, masks, rule coverage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/drawing/blend_math.h"
#include "platform/drawing/compositor_vector.h"
#include "platform/drawing/draw_target.h"

struct BlendSetup {
  int mode = blend::kModeNone;
  std::uint32_t param = 255;
  blend::Brightness brightness;
  bool useSourceAlpha = true;  // the transparency flag
  bool destHasAlpha = false;
  bool sourceOpaque = false;  // every source pixel has alpha 255
};

class RowBlender {
 public:
  // Under the global draw state, for a draw into `target`.
  RowBlender(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque,
             bool brightnessInSource = false);
  explicit RowBlender(const BlendSetup& setup);

  // Blends src[0..n) onto dest[0..n). `extraCoverage` (the rule transition)
  // and `mask` (masked back-screen drawing) are per-pixel coverage bytes or
  // nullptr.
  void Blend(std::uint32_t* dest, const std::uint32_t* src, int n,
             const std::uint8_t* extraCoverage = nullptr,
             const std::uint8_t* mask = nullptr) const {
    // Inline: tile rows are short and many.
    if (extraCoverage == nullptr && mask == nullptr && n > 0) {
      if (path_ == Path::kCopyOpaque) {
        std::memcpy(dest, src, static_cast<std::size_t>(n) * 4);
        return;
      }
      if (path_ == Path::kVector) {
        vector_(dest, 0, src, 0, n, 1, request_);
        return;
      }
    }
    BlendOther(dest, src, n, extraCoverage, mask);
  }

  // Blends the n bilinear samples of `samples` onto dest[0..n) in one pass,
  // unmasked; false (nothing drawn) where this blender has no such path.
  bool BlendBilinear(std::uint32_t* dest, int n, const BilinearRowRequest& samples) const {
    if (bilinearBlend_ == nullptr || n <= 0) return false;
    bilinearBlend_(dest, n, samples, request_);
    return true;
  }

  // Blends the n nearest samples of each row of `samples` onto its row of
  // the destination (dest, stepping by destStride) in one pass, unmasked;
  // false (nothing drawn) where this blender has no such path.
  bool BlendNearest(std::uint32_t* dest, std::ptrdiff_t destStride, int n,
                    const NearestRowsRequest& samples) const {
    if (nearestBlend_ == nullptr || n <= 0) return false;
    nearestBlend_(dest, destStride, n, samples, request_);
    return true;
  }
  // Whether BlendNearest draws.
  bool HasNearestBlend() const { return nearestBlend_ != nullptr; }
  // Whether every pixel blended comes out as the source gives it, whatever
  // the destination held: a draw under this blender hides what was drawn
  // beneath it.
  bool OverwritesDestination() const { return path_ == Path::kCopyOpaque || path_ == Path::kCopy; }

  // Blends `height` rows of `width` pixels, unmasked, each pointer stepping
  // by its stride (in pixels) from row to row: a whole unscaled draw at once.
  void BlendRect(std::uint32_t* dest, std::ptrdiff_t destStride, const std::uint32_t* src,
                 std::ptrdiff_t srcStride, int width, int height) const;

 private:
  enum class Path { kPlain, kCopy, kCopyOpaque, kVector };
  void BlendOther(std::uint32_t* dest, const std::uint32_t* src, int n,
                  const std::uint8_t* extraCoverage, const std::uint8_t* mask) const;

  BlendSetup setup_;
  Path path_ = Path::kPlain;
  VectorRowFunction vector_ = nullptr;
  ShortCopyFunction shortCopy_ = nullptr;
  BilinearBlendFunction bilinearBlend_ = nullptr;
  NearestBlendFunction nearestBlend_ = nullptr;
  VectorBlendRequest request_{};
};

// The blender of a draw into `target` under the current draw state. Made once
// per change of the draw state (and per kind of source and target), so that
// many small draws (tiles, glyph cells) do not each choose their path again.
// With `brightnessInSource` the source already carries the draw brightness
// (brightened_sources.h), and the blender leaves it out.
const RowBlender& BlenderForDraw(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque,
                                 bool brightnessInSource = false);

// The mask rows of one draw into `target`.
class MaskRows {
 public:
  // For a draw whose rows are visited top down from `firstRow` (within the
  // target): asked once, as a mask screen that leaves one row unmasked leaves
  // all below it unmasked too.
  MaskRows(const DrawTarget& target, int firstRow);
  // For rows visited in any order: asked every row.
  explicit MaskRows(const DrawTarget& target);

  // The mask for row y from column x, or nullptr when it is not masked.
  const std::uint8_t* At(int x, int y) const { return maybeMasked_ ? Lookup(x, y) : nullptr; }
  // false when no row of the draw is masked.
  bool MaybeMasked() const { return maybeMasked_; }

 private:
  static const std::uint8_t* Lookup(int x, int y);
  bool maybeMasked_;
};
