// Platform-internal: an 8-bit coverage bitmap (255 = fully covered) placed
// relative to a reference point: the pen's top-left for glyphs and text
// lines, the draw target's origin once transformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CoverageImage {
  std::vector<std::uint8_t> pixels;  // width × height, rows packed
  int width = 0;
  int height = 0;
  int left = 0;  // offset of column 0 from the reference point
  int top = 0;   // offset of row 0 from the reference point (downwards)

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
