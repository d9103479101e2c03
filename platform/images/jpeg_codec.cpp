// JPEG through libjpeg(-turbo). Errors come back by longjmp from our error
// handler, so the functions that set the jump point keep no C++ objects with
// destructors alive across it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <jpeglib.h>
// jpeglib.h must come first.
#include <jerror.h>

#include "platform/files/file_replace.h"
#include "platform/images/image_codecs.h"

namespace {

// base must stay the first member: the library keeps only &base, and the handlers cast that
// pointer back to the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  // Set by NoteWarning when the data ended early; the decode is then refused even though the
  // library completed it.
  bool truncated;
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  // Jumps to the setjmp in whichever of ReadJpeg or WriteJpeg is running, instead of the library's
  // default of ending the process.
  std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// A file cut short decodes with grey filled in; we refuse it instead.
void NoteWarning(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  // Negative levels are warnings; only the end-of-data warning is recorded, and the rest are
  // dropped.
  if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void SetUpErrors(ErrorManager* errors) {
  jpeg_std_error(&errors->base);
  errors->base.error_exit = ExitOnError;
  errors->base.output_message = IgnoreMessage;
  errors->base.emit_message = NoteWarning;
  errors->truncated = false;
}

// Adobe CMYK JPEGs store the inks inverted; the result is ink-free light.
std::uint32_t CmykToArgb(const JSAMPLE* p, bool inverted) {
  std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  // Light is the inverted ink scaled by the inverted black: with Adobe data c 255 and k 128, r =
  // (255 x 128 + 127) / 255 = 128.
  const std::uint32_t r = (c * k + 127) / 255;
  const std::uint32_t g = (m * k + 127) / 255;
  const std::uint32_t b = (y * k + 127) / 255;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

bool ReadJpeg(jpeg_decompress_struct* info, DecodedImage* image, std::vector<JSAMPLE>* cmykRow) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  // image and cmykRow belong to the caller, so a longjmp back to this point skips no destructor.
  if (setjmp(errors->jump)) return false;
  jpeg_read_header(info, TRUE);
  if (!IsDecodableImageSize(info->image_width, info->image_height)) return false;
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  // BGRA bytes land in each uint32_t as 0xAARRGGBB on a little-endian host, so those rows decode
  // straight into the image; CMYK rows go through cmykRow and CmykToArgb.
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(info);
  const JDIMENSION width = info->output_width;
  const JDIMENSION height = info->output_height;
  // The output size is checked again, because the buffer below is sized from it.
  if (!IsDecodableImageSize(width, height)) return false;
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
  if (cmyk) cmykRow->resize(static_cast<std::size_t>(width) * 4);
  while (info->output_scanline < height) {
    std::uint32_t* out = &image->pixels[static_cast<std::size_t>(info->output_scanline) * width];
    JSAMPROW row = cmyk ? cmykRow->data() : reinterpret_cast<JSAMPROW>(out);
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    if (cmyk) {
      for (JDIMENSION x = 0; x < width; ++x) {
        // saw_Adobe_marker selects the inverted-ink reading.
        out[x] = CmykToArgb(&(*cmykRow)[x * 4], info->saw_Adobe_marker);
      }
    }
  }
  jpeg_finish_decompress(info);
  // A decode that reached the end still fails if the data ran out early.
  return !errors->truncated;
}

bool WriteJpeg(jpeg_compress_struct* info, unsigned char** bytes, unsigned long* size,
               const PixelSpan& area, int quality, JSAMPLE* row) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  // row and the output pointers come from the caller for the same reason as in ReadJpeg.
  if (setjmp(errors->jump)) return false;
  jpeg_mem_dest(info, bytes, size);
  info->image_width = static_cast<JDIMENSION>(area.width);
  info->image_height = static_cast<JDIMENSION>(area.height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  for (int y = 0; y < area.height; ++y) {
    const std::uint32_t* in = area.Row(y);
    for (int x = 0; x < area.width; ++x) {
      // Alpha, in bits 24 to 31, is dropped; the three bytes are red, green and blue.
      row[x * 3] = static_cast<JSAMPLE>(in[x] >> 16);
      row[x * 3 + 1] = static_cast<JSAMPLE>(in[x] >> 8);
      row[x * 3 + 2] = static_cast<JSAMPLE>(in[x]);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(info, rows, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodeJpeg(const std::uint8_t* bytes, std::size_t size) {
  // The third byte must also be 0xFF, the start of the marker that follows SOI.
  if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return std::nullopt;
  jpeg_decompress_struct info{};
  ErrorManager errors;
  SetUpErrors(&errors);
  info.err = &errors.base;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  DecodedImage image;
  std::vector<JSAMPLE> cmykRow;
  bool ok = false;
  try {
    ok = ReadJpeg(&info, &image, &cmykRow);
  } catch (const std::bad_alloc&) {
    // Too large for the memory left: refused like a damaged file.
  }
  // Destroyed on every path, including after a longjmp or bad_alloc, so the library's memory is
  // not left behind.
  jpeg_destroy_decompress(&info);
  if (!ok) return std::nullopt;
  return image;
}

bool WriteJpegFile(const std::string& path, const PixelSpan& area, int quality) {
  if (area.Empty()) return false;
  // Quality is clamped to 1..100: 0 becomes 1, and 250 becomes 100.
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  jpeg_compress_struct info{};
  ErrorManager errors;
  SetUpErrors(&errors);
  info.err = &errors.base;
  jpeg_create_compress(&info);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(area.width) * 3);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  bool ok = WriteJpeg(&info, &bytes, &size, area, quality, row.data());
  jpeg_destroy_compress(&info);
  // The file is written only if encoding succeeded; jpeg_mem_dest allocated bytes with malloc,
  // hence std::free.
  ok = ok && WriteFileStaged(path, std::string_view(reinterpret_cast<const char*>(bytes), size));
  std::free(bytes);
  return ok;
}
