// A small BMP reader. Every field is read through a bounds-checked cursor and
// every size is checked against the bytes present before anything is allocated.
#include <algorithm>
#include <cstring>

#include "platform/images/image_codecs.h"
#include "platform/system/byte_order.h"

namespace {

class ByteCursor {
 public:
  ByteCursor(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool Seek(std::size_t position) {
    if (position > size_) return ok_ = false;
    position_ = position;
    return true;
  }
  std::uint32_t U8() { return Take(1) ? bytes_[position_ - 1] : 0; }
  std::uint32_t U16() {
    if (!Take(2)) return 0;
    return bytes_[position_ - 2] | (bytes_[position_ - 1] << 8);
  }
  std::uint32_t U32() {
    if (!Take(4)) return 0;
    return LittleEndian32(bytes_ + position_ - 4);
  }
  bool Ok() const { return ok_; }
  std::size_t Position() const { return position_; }
  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return bytes_; }

 private:
  bool Take(std::size_t n) {
    if (!ok_ || n > size_ - position_) return ok_ = false;
    position_ += n;
    return true;
  }
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  static ChannelMask From(std::uint32_t mask) {
    ChannelMask c;
    if (mask == 0) return c;
    c.mask = mask;
    while (((mask >> c.shift) & 1) == 0) ++c.shift;
    c.max = mask >> c.shift;
    return c;
  }
  bool Contiguous() const { return mask == 0 || (max & (max + 1)) == 0; }
  std::uint32_t Extract(std::uint32_t value) const {
    if (mask == 0) return 0;
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
  }
};

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// The palette indices of run-length coded rows (8 or 4 bits a pixel, always
// bottom-up) into `image`. Pixels the codes skip keep palette entry 0, as
// they were made; pixels past a row's end are dropped; codes that stop
// before the end-of-image code leave the rest as it is, as most readers do.
void DecodeRle(ByteCursor in, std::uint32_t bits, const std::uint32_t* palette,
               DecodedImage& image) {
  const long long width = image.width;
  long long x = 0;
  long long row = 0;  // from the bottom
  const auto put = [&](std::uint32_t index) {
    if (x < width && row < image.height) {
      image.pixels[static_cast<std::size_t>((image.height - 1 - row) * width + x)] = palette[index];
    }
    ++x;
  };
  while (row < image.height) {
    const std::uint32_t count = in.U8();
    const std::uint32_t value = in.U8();
    if (!in.Ok()) return;
    if (count > 0) {
      // A run: one index, or two nibbles taking turns.
      for (std::uint32_t i = 0; i < count && x < width; ++i) {
        put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0xF));
      }
    } else if (value == 0) {  // end of the row
      x = 0;
      ++row;
    } else if (value == 1) {  // end of the image
      return;
    } else if (value == 2) {  // a move right and up
      x += in.U8();
      row += in.U8();
    } else {
      // `value` indices as stored, padded to a 16-bit boundary.
      const std::uint32_t stored = bits == 8 ? value : (value + 1) / 2;
      const std::size_t start = in.Position();
      if (!in.Seek(start + stored)) return;
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint8_t byte = in.Data()[start + (bits == 8 ? i : i / 2)];
        put(bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0xF));
      }
      if (stored % 2 != 0) in.U8();
    }
  }
}

}  // namespace

std::optional<DecodedImage> DecodeBmp(const std::uint8_t* bytes, std::size_t size) {
  ByteCursor in(bytes, size);
  if (in.U8() != 'B' || in.U8() != 'M') return std::nullopt;
  in.Seek(10);
  const std::uint32_t pixelOffset = in.U32();
  const std::uint32_t headerSize = in.U32();
  long long width, height;
  std::uint32_t bitCount, compression = kRgb, coloursUsed = 0;
  const bool core = headerSize == 12;
  if (core) {
    width = in.U16();
    height = static_cast<std::int16_t>(in.U16());
    in.U16();  // planes
    bitCount = in.U16();
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = static_cast<std::int32_t>(in.U32());
    height = static_cast<std::int32_t>(in.U32());
    in.U16();  // planes
    bitCount = in.U16();
    compression = in.U32();
    in.Seek(14 + 32);
    coloursUsed = in.U32();
  } else {
    return std::nullopt;
  }
  if (!in.Ok()) return std::nullopt;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!IsDecodableImageSize(width, height) || width <= 0 || height <= 0) return std::nullopt;

  // Channel masks: given for bit fields, else the fixed layouts.
  ChannelMask red, green, blue, alpha;
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (bitCount != 16 && bitCount != 32) return std::nullopt;
    in.Seek(14 + 40);  // inside a larger header or just after a 40-byte one
    red = ChannelMask::From(in.U32());
    green = ChannelMask::From(in.U32());
    blue = ChannelMask::From(in.U32());
    if (compression == kAlphaBitFields || headerSize >= 56) alpha = ChannelMask::From(in.U32());
    if (!in.Ok() || !red.Contiguous() || !green.Contiguous() || !blue.Contiguous() ||
        !alpha.Contiguous()) {
      return std::nullopt;
    }
  } else if (compression == kRle8 || compression == kRle4) {
    // Coded rows are stored bottom-up only.
    if (bitCount != (compression == kRle8 ? 8u : 4u) || topDown) return std::nullopt;
  } else if (compression != kRgb) {
    return std::nullopt;  // embedded PNG/JPEG are not taken
  } else if (bitCount == 16) {
    red = ChannelMask::From(0x7C00);
    green = ChannelMask::From(0x03E0);
    blue = ChannelMask::From(0x001F);
  } else if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    return std::nullopt;
  }

  std::uint32_t palette[256];
  std::fill_n(palette, 256, 0xFF000000u);
  if (bitCount <= 8) {
    const std::uint32_t capacity = 1u << bitCount;
    std::uint32_t count = coloursUsed == 0 || coloursUsed > capacity ? capacity : coloursUsed;
    // Some writers leave out the unused entries: read only what lies before the pixels.
    const std::uint32_t entrySize = core ? 3 : 4;
    const std::uint32_t paletteStart = 14 + headerSize;
    if (pixelOffset >= paletteStart) {
      count = std::min(count, (pixelOffset - paletteStart) / entrySize);
    }
    in.Seek(paletteStart);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t b = in.U8(), g = in.U8(), r = in.U8();
      if (!core) in.U8();
      palette[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    if (!in.Ok()) return std::nullopt;
  }

  if (compression == kRle8 || compression == kRle4) {
    if (pixelOffset > size) return std::nullopt;
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width) * height, palette[0]);
    DecodeRle(ByteCursor(bytes + pixelOffset, size - pixelOffset), bitCount, palette, image);
    return image;
  }

  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  if (pixelOffset > size || rowBytes * static_cast<std::size_t>(height) > size - pixelOffset) {
    return std::nullopt;
  }

  DecodedImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  // Many writers give 32-bit pixels an alpha mask and leave every alpha byte
  // 0: such an image is meant opaque, not invisible.
  bool anyAlpha = false;
  for (long long row = 0; row < height; ++row) {
    const std::uint8_t* src = bytes + pixelOffset + rowBytes * row;
    const long long y = topDown ? row : height - 1 - row;
    std::uint32_t* out = &image.pixels[static_cast<std::size_t>(y * width)];
    for (long long x = 0; x < width; ++x) {
      std::uint32_t p;
      switch (bitCount) {
        case 1:
          p = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          p = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
          break;
        case 8:
          p = palette[src[x]];
          break;
        case 24:
          p = 0xFF000000u | (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
          break;
        default: {
          std::uint32_t v;
          if (bitCount == 16) {
            v = src[x * 2] | (src[x * 2 + 1] << 8);
          } else {
            std::memcpy(&v, src + x * 4, 4);  // little-endian hosts only
          }
          if (red.mask == 0 && bitCount == 32) {
            p = 0xFF000000u | (v & 0x00FFFFFFu);  // the fourth byte of plain 32-bit is unused
          } else {
            const std::uint32_t a = alpha.mask != 0 ? alpha.Extract(v) : 255;
            anyAlpha = anyAlpha || a != 0;
            p = (a << 24) | (red.Extract(v) << 16) | (green.Extract(v) << 8) | blue.Extract(v);
          }
        }
      }
      out[x] = p;
    }
  }
  if (alpha.mask != 0 && !anyAlpha) {
    for (std::uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
  }
  return image;
}
