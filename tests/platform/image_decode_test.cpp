// Decoding PNG, JPEG and BMP bytes made here, and refusing damaged bytes.
#include <cstdio>
#include <cstring>
#include <string>

// jpeglib.h needs <cstdio> first.
#include <jpeglib.h>
#include <png.h>

#include "platform/images/graphs.h"
#include "platform/images/image_codecs.h"
#include "tests/platform/draw_test_support.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

using Bytes = std::string;

// libpng's simplified writer: `format` is one of PNG_FORMAT_*; `colourMap`
// is used for colour-mapped formats.
Bytes EncodePng(int width, int height, png_uint_32 format, const std::vector<std::uint8_t>& data,
                const std::vector<std::uint8_t>& colourMap = {}, int entries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(entries);
  png_alloc_size_t size = 0;
  const void* map = colourMap.empty() ? nullptr : colourMap.data();
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), 0, map));
  Bytes out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0, map));
  out.resize(size);
  return out;
}

Bytes EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& data) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(&data[static_cast<std::size_t>(y) * width * components]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A BMP with a 40-byte header (or 108 with masks), `extra` bytes (palette,
// masks) and rows as given (already padded).
Bytes MakeBmp(int width, int height, int bits, std::uint32_t compression, const Bytes& extra,
              const Bytes& rows, std::uint32_t headerSize = 40) {
  Bytes b(14 + headerSize, '\0');
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 10, static_cast<std::uint32_t>(14 + headerSize + extra.size()));
  PutU32(b, 14, headerSize);
  PutU32(b, 18, static_cast<std::uint32_t>(width));
  PutU32(b, 22, static_cast<std::uint32_t>(height));
  PutU16(b, 26, 1);
  PutU16(b, 28, static_cast<std::uint32_t>(bits));
  PutU32(b, 30, compression);
  b += extra;
  b += rows;
  PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
  return b;
}

Pixels Decode(const Bytes& bytes, int* width = nullptr, int* height = nullptr) {
  const int graph = CreateGraphFromImageInMemory(bytes.data(), bytes.size());
  if (graph == -1) return {};
  if (width != nullptr) QueryGraphSize(graph, width, height);
  Pixels pixels = ReadPixels(graph);
  ReleaseLibraryHandle(graph, 0);
  return pixels;
}

using ImageDecode = DrawTest;

TEST_F(ImageDecode, PngColourTypes) {
  struct Case {
    const char* name;
    Bytes png;
    Pixels expected;
  } cases[] = {
      {"rgba",
       EncodePng(2, 1, PNG_FORMAT_RGBA, {10, 20, 30, 40, 50, 60, 70, 255}),
       {0x280A141Eu, 0xFF323C46u}},
      {"rgb", EncodePng(2, 1, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}), {0xFF010203u, 0xFF040506u}},
      {"grey", EncodePng(2, 1, PNG_FORMAT_GRAY, {0, 200}), {0xFF000000u, 0xFFC8C8C8u}},
      {"grey+alpha", EncodePng(1, 1, PNG_FORMAT_GA, {90, 128}), {0x805A5A5Au}},
      {"palette with transparency",
       EncodePng(3, 1, PNG_FORMAT_RGBA_COLORMAP, {0, 1, 1}, {255, 0, 0, 255, 0, 0, 0, 0}, 2),
       {0xFFFF0000u, 0x00000000u, 0x00000000u}},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(Decode(c.png, &w, &h), c.expected) << c.name;
    EXPECT_EQ(w, static_cast<int>(c.expected.size())) << c.name;
  }
}

// Bytes decoded lately are answered with a copy of their image: the same
// image a fresh decode gives, for every format; bytes of the same size that
// differ in one place are decoded afresh (or refused, as damaged); changing a
// copy leaves the kept image alone.
TEST_F(ImageDecode, KeptImagesEqualFreshDecodes) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 3), 90, 40});
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t changeAt;  // a byte whose change still decodes, or damages the file
  } cases[] = {
      {"png", EncodePng(2, 1, PNG_FORMAT_RGBA, {10, 20, 30, 40, 50, 60, 70, 255}), 40},
      {"jpeg", EncodeJpeg(8, 8, 3, rgb), 200},
      {"bmp", MakeBmp(1, 1, 24, 0, {}, Bytes("\x10\x20\x30\x00", 4)), 55},
  };
  const auto same = [](const std::optional<DecodedImage>& a, const std::optional<DecodedImage>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->width == b->width && a->height == b->height && a->pixels == b->pixels;
  };
  const auto decode = [](const Bytes& bytes) {
    return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  const auto afresh = [](const Bytes& bytes) {
    return DecodeImageAfresh(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  for (const Case& c : cases) {
    const std::optional<DecodedImage> fresh = afresh(c.bytes);
    ASSERT_TRUE(fresh.has_value()) << c.name;
    std::optional<DecodedImage> first = decode(c.bytes);
    EXPECT_TRUE(same(first, fresh)) << c.name;
    first->pixels[0] ^= 0xFFu;
    EXPECT_TRUE(same(decode(c.bytes), fresh)) << c.name;

    Bytes changed = c.bytes;
    ASSERT_LT(c.changeAt, changed.size()) << c.name;
    changed[c.changeAt] = static_cast<char>(changed[c.changeAt] ^ 0x5A);
    EXPECT_TRUE(same(decode(changed), afresh(changed))) << c.name;
    EXPECT_FALSE(same(decode(changed), fresh)) << c.name;
  }
}

TEST_F(ImageDecode, SixteenBitPngIsScaledToEightBits) {
  // 16-bit samples 0x8080 and 0xFFFF (big-endian), RGB.
  const Bytes png = EncodePng(1, 1, PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR,
                              {0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00});
  EXPECT_EQ(Decode(png), (Pixels{0xFF80FF00u}));
}

TEST_F(ImageDecode, JpegColourAndGrey) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {200, 100, 50});
  const Pixels colour = Decode(EncodeJpeg(16, 16, 3, rgb));
  ASSERT_EQ(colour.size(), 256u);
  for (std::uint32_t p : colour) {
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 3);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 100, 3);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 50, 3);
  }
  const Pixels grey = Decode(EncodeJpeg(8, 8, 1, std::vector<std::uint8_t>(64, 77)));
  ASSERT_EQ(grey.size(), 64u);
  EXPECT_EQ(grey[0], 0xFF4D4D4Du);
}

TEST_F(ImageDecode, BmpLayouts) {
  Bytes palette;
  for (std::uint32_t c : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u}) {
    palette += {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
  }
  Bytes masks565(12, '\0');
  PutU32(masks565, 0, 0xF800);
  PutU32(masks565, 4, 0x07E0);
  PutU32(masks565, 8, 0x001F);
  // Masks inside a 108-byte header: R, G, B, A.
  Bytes withAlphaMask = MakeBmp(1, 1, 32, 3, {}, Bytes("\x10\x20\x30\x40", 4), 108);
  PutU32(withAlphaMask, 54, 0x00FF0000);
  PutU32(withAlphaMask, 58, 0x0000FF00);
  PutU32(withAlphaMask, 62, 0x000000FF);
  PutU32(withAlphaMask, 66, 0xFF000000);
  // The same masks with every alpha byte 0, as many writers leave it.
  Bytes zeroAlpha = MakeBmp(2, 1, 32, 3, {}, Bytes("\x10\x20\x30\0\x40\x50\x60\0", 8), 124);
  for (std::size_t i = 0; i < 16; ++i) zeroAlpha[54 + i] = withAlphaMask[54 + i];
  // Run-length coded, 3 x 3 from the bottom: a run of 2 and the end of the
  // row; a move up a row; 3 indices as stored, padded to an even count of
  // bytes; the end of the image. The pixels skipped keep entry 0.
  const Bytes rle8 =
      MakeBmp(3, 3, 8, 1, palette, Bytes("\x02\x01\0\0\0\x02\0\x01\0\x03\x02\x03\x01\0\0\x01", 16));
  // 4 bits: a run of 3 taking turns (1, 2, 1) and the end of the row; 3
  // stored nibbles (3, 2, 1) in 2 bytes; the end of the image.
  const Bytes rle4 = MakeBmp(3, 2, 4, 2, palette, Bytes("\x03\x12\0\0\0\x03\x32\x10\0\x01", 10));
  struct Case {
    const char* name;
    Bytes bmp;
    int width;
    Pixels expected;
  } cases[] = {
      // Bottom-up: the first row in the file is the lowest.
      {"24-bit",
       MakeBmp(1, 2, 24, 0, {}, Bytes("\x01\x02\x03\0\x04\x05\x06\0", 8)),
       1,
       {0xFF060504u, 0xFF030201u}},
      {"32-bit ignores the fourth byte",
       MakeBmp(1, 1, 32, 0, {}, Bytes("\x01\x02\x03\x00", 4)),
       1,
       {0xFF030201u}},
      {"8-bit palette, top-down",
       MakeBmp(3, -1, 8, 0, palette, Bytes("\x01\x02\x03\0", 4)),
       3,
       {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}},
      {"4-bit",
       MakeBmp(2, 1, 4, 0, palette, Bytes("\x12\0\0\0", 4)),
       2,
       {0xFF0000FFu, 0xFF00FF00u}},
      {"1-bit",
       MakeBmp(3, 1, 1, 0, palette.substr(0, 8), Bytes("\xA0\0\0\0", 4)),
       3,
       {0xFF0000FFu, 0xFF000000u, 0xFF0000FFu}},
      {"16-bit 5-5-5", MakeBmp(1, 1, 16, 0, {}, Bytes("\x1F\x7C\0\0", 4)), 1, {0xFFFF00FFu}},
      {"16-bit 5-6-5 bit fields",
       MakeBmp(1, 1, 16, 3, masks565, Bytes("\xE0\x07\0\0", 4)),
       1,
       {0xFF00FF00u}},
      {"32-bit with alpha mask", withAlphaMask, 1, {0x40302010u}},
      {"32-bit with alpha mask, alpha 0 throughout", zeroAlpha, 2, {0xFF302010u, 0xFF605040u}},
      {"8-bit run-length coded",
       rle8,
       3,
       {0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF0000FFu,
        0xFF0000FFu, 0xFF000000u}},
      {"4-bit run-length coded",
       rle4,
       3,
       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF0000FFu}},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(Decode(c.bmp, &w, &h), c.expected) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
  }
}

TEST_F(ImageDecode, DamagedAndForeignBytesGiveMinusOne) {
  const Bytes png = EncodePng(4, 4, PNG_FORMAT_RGB, std::vector<std::uint8_t>(48, 7));
  Bytes pngBadCrc = png;
  pngBadCrc[20] ^= 0x55;  // inside the header chunk
  std::vector<std::uint8_t> rgb(16 * 16 * 3, 9);
  const Bytes jpeg = EncodeJpeg(16, 16, 3, rgb);
  Bytes jpegNoHeight = jpeg;
  const std::size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, Bytes::npos);
  jpegNoHeight[frame + 5] = 0;  // a frame of height 0
  jpegNoHeight[frame + 6] = 0;
  const Bytes bmp = MakeBmp(2, 2, 24, 0, {}, Bytes(16, '\x10'));
  Bytes bmpHuge = bmp;
  PutU32(bmpHuge, 18, 100000);
  Bytes bmpRle = bmp;  // run-length codes for 24-bit pixels
  PutU32(bmpRle, 30, 1);
  Bytes bmpRleTopDown = MakeBmp(2, -2, 8, 1, {}, Bytes("\x02\0\0\x01", 4));
  const Bytes cases[] = {
      png.substr(0, png.size() / 2),
      pngBadCrc,
      jpeg.substr(0, jpeg.size() / 2),
      jpegNoHeight,
      bmp.substr(0, bmp.size() - 3),
      bmpHuge,
      bmpRle,
      bmpRleTopDown,
      Bytes("RIFF\x10\0\0\0AVI LIST", 16),  // a movie
      Bytes("\0\0\0\x18"
            "ftypmp42\0\0\0\0mp42isom",
            24),  // another
      Bytes("\x89PNG", 4),
      Bytes("BM", 2),
      Bytes(),
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(CreateGraphFromImageInMemory(cases[i].data(), cases[i].size()), -1) << i;
  }
  EXPECT_EQ(CreateGraphFromImageInMemory(nullptr, 10), -1);
  EXPECT_EQ(CountGraphHandles(), 0);
}

TEST_F(ImageDecode, FilesAndRuleImagesLoadThroughTheFileLayer) {
  TempDir dir;
  dir.Write("Data/pic.png", EncodePng(2, 1, PNG_FORMAT_RGB, {255, 0, 0, 10, 20, 30}));
  const int g = LoadGraphFromFile(dir.Text() + "Data/pic.png", 0);
  EXPECT_EQ(ReadPixels(g), (Pixels{0xFFFF0000u, 0xFF0A141Eu}));
  EXPECT_EQ(LoadGraphFromFile(dir.Text() + "Data/none.png"), -1);
  dir.Write("Data/movie.ogv", "OggS\0\0\0");
  EXPECT_EQ(LoadGraphFromFile(dir.Text() + "Data/movie.ogv"), -1);

  // Rule images become grey (77 R + 150 G + 29 B + 128) >> 8.
  const int rule = LoadBlendImageFile(dir.Text() + "Data/pic.png");
  EXPECT_EQ(ReadPixels(rule), (Pixels{0xFF4D4D4Du, 0xFF121212u}));
  EXPECT_EQ(LoadBlendImageFile(dir.Text() + "Data/none.png"), -1);
}

// Images written with their alpha channel read back unchanged, translucent
// and transparent pixels included.
TEST_F(ImageDecode, PngWithAlphaRoundTrips) {
  std::vector<std::uint32_t> pixels = {0x00000000u, 0x80FF0000u, 0xFF00FF00u,
                                       0x01020304u, 0xFFFFFFFFu, 0x7F0000FFu};
  const std::vector<std::uint8_t> bytes = EncodePngWithAlpha(PixelSpan{pixels.data(), 3, 2, 3});
  const std::optional<DecodedImage> image = DecodePng(bytes.data(), bytes.size());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_TRUE(EncodePngWithAlpha(PixelSpan{}).empty());
}

}  // namespace
}  // namespace zark::test
