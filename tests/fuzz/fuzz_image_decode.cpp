// Arbitrary bytes to the image decoders (PNG, JPEG, BMP), as a game's files
// reach them through CreateGraphFromImageInMemory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/images/image_codecs.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// A file written by our own encoder, read back as bytes.
std::string Encoded(bool jpeg) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < 12 * 9; ++i)
    pixels.push_back(0x80000000u | static_cast<std::uint32_t>(i * 2311));
  const PixelSpan span{pixels.data(), 12, 9, 12};
  const std::string path =
      (std::filesystem::temp_directory_path() / (jpeg ? "zark-seed.jpg" : "zark-seed.png"))
          .string();
  const bool ok = jpeg ? WriteJpegFile(path, span, 80) : WritePngFile(path, span, 6);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return ok ? bytes : std::string();
}

// A 3 x 2 BMP, 8-bit with a four-colour palette, bottom-up; with `coded`
// its rows are run-length coded (runs, a move, indices as stored, the ends
// of a row and of the image).
std::string PaletteBmp(bool coded) {
  std::string b(54, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(10, 54 + 16);
  put32(14, 40);
  put32(18, 3);
  put32(22, 2);
  b[26] = 1;
  b[28] = 8;
  put32(30, coded ? 1 : 0);
  put32(46, 4);
  b += std::string("\0\0\0\0\xFF\0\0\0\0\xFF\0\0\0\0\xFF\0", 16);
  if (coded) {
    b += std::string("\x02\x01\0\0\0\x02\x01\0\0\x03\x02\x03\x01\0\0\x01", 16);
  } else {
    b += std::string("\x00\x01\x02\x00\x03\x02\x01\x00", 8);
  }
  put32(2, static_cast<std::uint32_t>(b.size()));
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(
      {Encoded(false), Encoded(true), PaletteBmp(false), PaletteBmp(true)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int graph = CreateGraphFromImageInMemory(data, size);
  if (graph != -1) ReleaseLibraryHandle(graph, 0);
  return 0;
}
