// A view of 32-bit ARGB pixels (0xAARRGGBB in a native uint32), the one
// pixel format of every screen and graph. The view does not own its pixels.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelSpan {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next

  std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
  bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};
