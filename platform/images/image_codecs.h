// Platform-internal: image file decoders and encoders. Decoders take bytes
// from anywhere (a file, an archive, a game's own buffer), so they bound every
// read and every size and fail rather than crash on damaged input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/pixels.h"

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, rows top down
};

// Sizes a decoder accepts: sides up to 32768 and at most 2^26 pixels.
bool IsDecodableImageSize(long long width, long long height);

// Picks the decoder by the leading bytes (PNG, JPEG or BMP). nullopt for
// anything else (movies included) and for damaged data. Bytes equal to those
// of an image decoded lately give a copy of that image without decoding.
std::optional<DecodedImage> DecodeImage(const std::uint8_t* bytes, std::size_t size);
// The same, always decoding (tests compare the two).
std::optional<DecodedImage> DecodeImageAfresh(const std::uint8_t* bytes, std::size_t size);

std::optional<DecodedImage> DecodePng(const std::uint8_t* bytes, std::size_t size);
// JPEG in greyscale, YCbCr, RGB, CMYK or YCCK.
std::optional<DecodedImage> DecodeJpeg(const std::uint8_t* bytes, std::size_t size);
// BMP of 1, 4, 8 (palette), 16, 24 or 32 bits, and 16/32-bit bit fields,
// top-down or bottom-up; 8- and 4-bit run-length coded. 32-bit pixels whose
// alpha is 0 throughout are taken as opaque.
std::optional<DecodedImage> DecodeBmp(const std::uint8_t* bytes, std::size_t size);

// Write `area` as an RGB file (alpha dropped) at the UTF-8 `path`: the file
// appears whole, or an old file of that name stays as it was (a read-only one
// is never replaced). false when it cannot be written.
[[nodiscard]] bool WritePngFile(const std::string& path, const PixelSpan& area,
                                int compressionLevel);
// The PNG bytes of `area` with its alpha channel (8-bit RGBA); empty for an
// empty area or when encoding fails.
std::vector<std::uint8_t> EncodePngWithAlpha(const PixelSpan& area);
[[nodiscard]] bool WriteJpegFile(const std::string& path, const PixelSpan& area, int quality);
