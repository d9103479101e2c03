/*
 * Keeps one file-scope pixel buffer and its size. StandInBackScreen hands it out as a span whose
 * stride equals its width.
 */
#include "platform/back_screen_stand_in.h"

#include <cstdint>
#include <vector>

namespace {
std::vector<std::uint32_t> gPixels;
int gWidth = 0;
int gHeight = 0;
}  // namespace

PixelSpan StandInBackScreen() {
  return PixelSpan{gPixels.empty() ? nullptr : gPixels.data(), gWidth, gHeight, gWidth};
}

void ResizeStandInBackScreen(int width, int height) {
  // Sizes that are not positive become 0, which leaves an empty buffer and a null span.
  gWidth = width > 0 ? width : 0;
  gHeight = height > 0 ? height : 0;
  gPixels.assign(static_cast<std::size_t>(gWidth) * gHeight, 0xFF000000u);
}
