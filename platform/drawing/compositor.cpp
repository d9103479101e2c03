/*
 * Blends rows of source pixels into a draw target. A RowBlender is built from a BlendSetup,
 * usually taken from the current draw state by SetupFromState. It chooses once between a plain
 * copy, a vector kernel and PlainRow, the per-pixel path through blend::BlendPixel. BlendRect
 * passes whole rectangles to that choice, and BlendOther serves rows with a mask or rule coverage.
 * BlenderForDraw keeps one blender per combination of four flags and rebuilds it only when the
 * draw-state stamp changes. MaskRows answers, row by row, whether a mask applies.
 */
#include "platform/drawing/compositor.h"

#include <cstdint>
#include <cstring>

#include "platform/drawing/mask_screen.h"

namespace {

void PlainRow(std::uint32_t* dest, const std::uint32_t* src, int n, const BlendSetup& setup,
              const std::uint8_t* extra, const std::uint8_t* mask) {
  using blend::Mul;
  // The coverage steps follow the order set in blend_math.h: source alpha, then parameter, then
  // rule, then mask, each rounded by Mul.
  const bool usesParam = blend::ModeUsesParam(setup.mode);
  for (int i = 0; i < n; ++i) {
    std::uint32_t a = setup.useSourceAlpha ? src[i] >> 24 : 255;
    if (usesParam) a = Mul(a, setup.param);
    if (extra != nullptr) a = Mul(a, extra[i]);
    if (mask != nullptr) a = Mul(a, mask[i]);
    // Brightness is applied before blending. A white brightness changes nothing, since Mul(x, 255)
    // is x for every byte x.
    dest[i] = blend::BlendPixel(dest[i], blend::ApplyBrightness(src[i], setup.brightness), a,
                                setup.mode, setup.destHasAlpha);
  }
}

// A short row copied inline, 16 bytes at a time: a call into the C library
// per row of a small tile costs more than the copy.
void CopyShortRow(std::uint32_t* dest, const std::uint32_t* src, int n) {
  typedef std::uint32_t Quad __attribute__((vector_size(16)));
  int i = 0;
  // memcpy lets each 16-byte load and store work at any alignment. The loop after it copies the
  // one to three pixels left over.
  for (; i + 4 <= n; i += 4) {
    Quad q;
    std::memcpy(&q, src + i, sizeof q);
    std::memcpy(dest + i, &q, sizeof q);
  }
  for (; i < n; ++i) dest[i] = src[i];
}

// Rows up to this many pixels are copied by CopyShortRow.
constexpr int kShortRow = 64;

BlendSetup SetupFromState(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque,
                          bool brightnessInSource) {
  const DrawState& state = CurrentDrawState();
  BlendSetup setup;
  setup.mode = state.mode;
  setup.param = static_cast<std::uint32_t>(state.param);
  // When the source already carries the brightness, the setup keeps its default white, so the
  // brightness is not applied a second time.
  if (!brightnessInSource) setup.brightness = state.brightness;
  setup.useSourceAlpha = useSourceAlpha;
  setup.destHasAlpha = target.hasAlpha;
  setup.sourceOpaque = sourceOpaque;
  return setup;
}

}  // namespace

RowBlender::RowBlender(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque,
                       bool brightnessInSource)
    : RowBlender(SetupFromState(target, useSourceAlpha, sourceOpaque, brightnessInSource)) {}

RowBlender::RowBlender(const BlendSetup& setup) : setup_(setup) {
  // An opaque source gives every pixel coverage 255 either way.
  if (setup_.sourceOpaque) setup_.useSourceAlpha = false;
  // Destinations with alpha and forced plain paths stay on kPlain. Every fast path below writes
  // alpha 255.
  if (PlainDrawPathsForced() || setup_.destHasAlpha) return;
  const bool white = setup_.brightness.IsWhite();
  // These cases give the source itself, because Lerp(d, s, 255) is s.
  const bool copies =
      setup_.mode == blend::kModeNone || (setup_.mode == blend::kModeAlpha && setup_.param == 255);
  if (copies && white && !setup_.useSourceAlpha) {
    // Opaque pixels are copied, never blended.
    path_ = setup_.sourceOpaque ? Path::kCopyOpaque : Path::kCopy;
    shortCopy_ = SelectShortCopy();
    return;
  }
  const blend::Brightness& b = setup_.brightness;
  // Lays the values out in the kernel's 16-bit halves. Brightness red and blue share one lane, 255
  // and green the other, so alpha is kept. The parameter sits in both halves; for example, 128
  // becomes 0x00800080.
  request_ = VectorBlendRequest{setup_.mode,           white,
                                setup_.useSourceAlpha, (b.r << 16) | b.b,
                                (255u << 16) | b.g,    setup_.param * 0x00010001u};
  vector_ = SelectVectorRow(request_);
  // With no kernel for this request the blender stays on kPlain. Its bilinear and nearest blends
  // stay null, so BlendBilinear and BlendNearest return false.
  if (vector_ != nullptr) {
    path_ = Path::kVector;
    bilinearBlend_ = SelectBilinearBlend(request_);
    nearestBlend_ = SelectNearestBlend(request_);
  }
}

void RowBlender::BlendOther(std::uint32_t* dest, const std::uint32_t* src, int n,
                            const std::uint8_t* extraCoverage, const std::uint8_t* mask) const {
  if (n <= 0) return;
  // On kPlain, or when rule coverage is present as well, PlainRow takes the mask directly instead.
  if (mask != nullptr && extraCoverage == nullptr && path_ != Path::kPlain) {
    // A mask is mostly open (255) or shut (0) with soft edges between: open
    // runs take the unmasked path (coverage 255 changes nothing), shut runs
    // leave the pixels as they are (coverage 0 blends nothing), the edges
    // are blended pixel by pixel.
    for (int i = 0; i < n;) {
      const std::uint8_t first = mask[i];
      int j = i + 1;
      if (first == 255 || first == 0) {
        // Uniform runs are long: eight bytes at a time.
        const std::uint64_t same = first == 255 ? ~std::uint64_t{0} : 0;
        // Stops at the first 8-byte word that differs from the run. The byte loop below then finds
        // the run's exact end.
        for (std::uint64_t word = 0; j + 8 <= n; j += 8) {
          std::memcpy(&word, mask + j, sizeof word);
          if (word != same) break;
        }
        while (j < n && mask[j] == first) ++j;
        // An open run recurses with no mask and so reaches the fast switch below. A shut run draws
        // nothing and leaves dest as it was.
        if (first == 255) BlendOther(dest + i, src + i, j - i, nullptr, nullptr);
      } else {
        while (j < n && mask[j] != 255 && mask[j] != 0) ++j;
        // A soft edge ends at the next 0 or 255. For example, 0,0,128,200,255 splits into [0,0],
        // [128,200] and [255].
        PlainRow(dest + i, src + i, j - i, setup_, nullptr, mask + i);
      }
      i = j;
    }
    return;
  }
  if (extraCoverage != nullptr || mask != nullptr) {
    PlainRow(dest, src, n, setup_, extraCoverage, mask);
    return;
  }
  switch (path_) {
    case Path::kCopyOpaque:
      std::memcpy(dest, src, static_cast<std::size_t>(n) * 4);
      return;
    case Path::kCopy:
      for (int i = 0; i < n; ++i) dest[i] = src[i] | 0xFF000000u;
      return;
    case Path::kVector:
      // A single row is a rectangle of height 1 with both strides 0.
      vector_(dest, 0, src, 0, n, 1, request_);
      return;
    case Path::kPlain:
      PlainRow(dest, src, n, setup_, nullptr, nullptr);
      return;
  }
}

void RowBlender::BlendRect(std::uint32_t* dest, std::ptrdiff_t destStride, const std::uint32_t* src,
                           std::ptrdiff_t srcStride, int width, int height) const {
  if (width <= 0 || height <= 0) return;
  switch (path_) {
    case Path::kCopyOpaque:
      // A narrow opaque rectangle uses the short-copy kernel when one was selected. Rows up to
      // kShortRow use the inline copy, and wider rows use memcpy.
      if (width <= kShortCopyPixels && shortCopy_ != nullptr) {
        shortCopy_(dest, destStride, src, srcStride, width, height);
      } else if (width <= kShortRow) {
        for (int y = 0; y < height; ++y, dest += destStride, src += srcStride)
          CopyShortRow(dest, src, width);
      } else {
        for (int y = 0; y < height; ++y, dest += destStride, src += srcStride)
          std::memcpy(dest, src, static_cast<std::size_t>(width) * 4);
      }
      return;
    case Path::kVector:
      vector_(dest, destStride, src, srcStride, width, height, request_);
      return;
    case Path::kCopy:
    case Path::kPlain:
      // These paths have no rectangle kernel, so each row goes through BlendOther.
      for (int y = 0; y < height; ++y, dest += destStride, src += srcStride)
        BlendOther(dest, src, width, nullptr, nullptr);
      return;
  }
}

const RowBlender& BlenderForDraw(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque,
                                 bool brightnessInSource) {
  struct Entry {
    std::uint64_t stamp = 0;  // 0: not made yet
    RowBlender blender{BlendSetup{}};
  };
  // One entry per target kind, transparency flag, source opacity and
  // whether the source carries the brightness.
  static Entry entries[16];
  if (PlainDrawPathsForced()) {
    // The reference path keeps nothing from earlier draws.
    static RowBlender plain{BlendSetup{}};
    // Rebuilt on every call, so the next call rewrites the object behind the reference returned
    // here.
    plain = RowBlender(target, useSourceAlpha, sourceOpaque, brightnessInSource);
    return plain;
  }
  // Four flags give 16 slots. For example, brightnessInSource with an alpha target and source
  // alpha, but not opaque, is 8 + 4 + 2 = 14.
  Entry& e = entries[(brightnessInSource ? 8 : 0) + (target.hasAlpha ? 4 : 0) +
                     (useSourceAlpha ? 2 : 0) + (sourceOpaque ? 1 : 0)];
  // A slot is rebuilt whenever the current stamp differs from the one it was built under. A fresh
  // slot holds stamp 0.
  const std::uint64_t stamp = DrawStateStamp();
  if (e.stamp != stamp) {
    e.blender = RowBlender(target, useSourceAlpha, sourceOpaque, brightnessInSource);
    e.stamp = stamp;
  }
  return e.blender;
}

MaskRows::MaskRows(const DrawTarget& target, int firstRow)
    : maybeMasked_(target.takesMask && MaskRowForDrawing(firstRow) != nullptr) {}

MaskRows::MaskRows(const DrawTarget& target) : maybeMasked_(target.takesMask) {}

const std::uint8_t* MaskRows::Lookup(int x, int y) {
  // The row pointer is moved to column x, so a caller reads the mask from its own first pixel.
  const std::uint8_t* row = MaskRowForDrawing(y);
  return row != nullptr ? row + x : nullptr;
}
