// PNG through libpng. libpng reports errors by longjmp, so the functions that
// set a jump point keep no C++ objects with destructors alive across it.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "platform/files/file_replace.h"
#include "platform/files/memory_reader.h"
#include "platform/images/image_codecs.h"

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->Left()) png_error(png, "read past the end");
  reader->Read(out, length);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Errors go back to the jump point without a message on stderr.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Fills `image` (already holding nothing) or returns false. `rows` is sized by
// the caller once the header is known, so it lives outside the jump scope.
bool ReadPng(png_structp png, png_infop info, DecodedImage* image, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!IsDecodableImageSize(width, height)) return false;
  const int colourType = png_get_color_type(png, info);
  // Raw sample values: gamma chunks are not applied, as the pixels are meant
  // to reach the screen as stored.
  png_set_expand(png);
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->pixels.assign(static_cast<std::size_t>(width) * height, 0);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    (*rows)[y] = reinterpret_cast<png_bytep>(&image->pixels[static_cast<std::size_t>(y) * width]);
  }
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

void AppendToMemory(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

void FlushNothing(png_structp) {}

// Writes `area` through the output already set on `png`: RGB, or RGBA with
// `alpha`. `row` holds one row of the output's samples.
bool WritePng(png_structp png, png_infop info, const PixelSpan& area, int level, bool alpha,
              png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(area.width),
               static_cast<png_uint_32>(area.height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int samples = alpha ? 4 : 3;
  for (int y = 0; y < area.height; ++y) {
    const std::uint32_t* in = area.Row(y);
    for (int x = 0; x < area.width; ++x) {
      png_bytep out = row + x * samples;
      out[0] = static_cast<png_byte>(in[x] >> 16);
      out[1] = static_cast<png_byte>(in[x] >> 8);
      out[2] = static_cast<png_byte>(in[x]);
      if (alpha) out[3] = static_cast<png_byte>(in[x] >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

// Encodes `area` into the output that `setOutput` puts on the write struct.
bool EncodePng(const PixelSpan& area, int level, bool alpha,
               const std::function<void(png_structp)>& setOutput) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(area.width) * (alpha ? 4 : 3));
  bool ok = info != nullptr;
  if (ok) {
    setOutput(png);
    ok = WritePng(png, info, area, level, alpha, row.data());
  }
  png_destroy_write_struct(&png, &info);
  return ok;
}

}  // namespace

std::optional<DecodedImage> DecodePng(const std::uint8_t* bytes, std::size_t size) {
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return std::nullopt;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  MemoryReader reader(bytes, size);
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_set_user_limits(png, 32768, 32768);
  DecodedImage image;
  std::vector<png_bytep> rows;
  bool ok = false;
  try {
    ok = ReadPng(png, info, &image, &rows);
  } catch (const std::bad_alloc&) {
    // Too large for the memory left: refused like a damaged file.
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return image;
}

bool WritePngFile(const std::string& path, const PixelSpan& area, int compressionLevel) {
  if (area.Empty()) return false;
  if (compressionLevel < 0 || compressionLevel > 9) compressionLevel = 6;
  std::vector<std::uint8_t> bytes;
  const bool encoded = EncodePng(area, compressionLevel, false, [&bytes](png_structp png) {
    png_set_write_fn(png, &bytes, AppendToMemory, FlushNothing);
  });
  return encoded &&
         WriteFileStaged(
             path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> EncodePngWithAlpha(const PixelSpan& area) {
  std::vector<std::uint8_t> bytes;
  if (area.Empty()) return bytes;
  const bool ok = EncodePng(area, 9, true, [&bytes](png_structp png) {
    png_set_write_fn(png, &bytes, AppendToMemory, FlushNothing);
  });
  if (!ok) bytes.clear();
  return bytes;
}
