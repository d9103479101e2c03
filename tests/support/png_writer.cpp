/*
 * Builds an RGBA PNG by calling the callback for each pixel, row by row, into a packed buffer of
 * width entries per row. The buffer then goes to the program's encoder with a stride equal to
 * width.
 */
#include "tests/support/png_writer.h"

#include <vector>

#include "platform/images/image_codecs.h"

namespace zark::test {

std::string EncodeRgbaPng(int width, int height,
                          const std::function<std::uint32_t(int x, int y)>& pixel) {
  if (width < 1 || height < 1) return {};
  // Converting to size_t before the multiply keeps width * height from overflowing int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
  }
  const std::vector<std::uint8_t> bytes =
      EncodePngWithAlpha(PixelSpan{pixels.data(), width, height, width});
  return {bytes.begin(), bytes.end()};
}

}  // namespace zark::test
