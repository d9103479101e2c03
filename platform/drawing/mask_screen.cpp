#include "platform/drawing/mask_screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/images/mask_images.h"

namespace {

constexpr int kMaxMaskScreenSide = 16384;

// Stored as pass coverage (255 − mask byte), the form the compositor reads,
// so a masked draw costs no conversion.
struct MaskScreen {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

MaskScreen gMaskScreen;
int gMaskScreenWidth = 0;
int gMaskScreenHeight = 0;
bool gMaskedDrawing = false;
int gMaskedStandIn = -1;

bool IsMaskScreenSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxMaskScreenSide && height <= kMaxMaskScreenSide;
}

}  // namespace

int SetMaskScreenSize(int width, int height) {
  if (!IsMaskScreenSize(width, height)) return -1;
  gMaskScreenWidth = width;
  gMaskScreenHeight = height;
  return 0;
}

int SetUpMaskScreen() {
  // Without an explicit size the mask covers the back screen, which is what
  // every draw it masks lands on.
  if (gMaskScreenWidth == 0)
    return SetUpMaskScreenSized(BackScreen().Width(), BackScreen().Height());
  return SetUpMaskScreenSized(gMaskScreenWidth, gMaskScreenHeight);
}

int SetUpMaskScreenSized(int width, int height) {
  if (!IsMaskScreenSize(width, height)) return -1;
  gMaskScreen.width = width;
  gMaskScreen.height = height;
  gMaskScreen.coverage.assign(static_cast<std::size_t>(width) * height, 255);
  return 0;
}

void ReleaseMaskScreen() { gMaskScreen = MaskScreen{}; }

int PaintMaskScreen(int value) {
  if (gMaskScreen.coverage.empty()) return -1;
  std::fill(gMaskScreen.coverage.begin(), gMaskScreen.coverage.end(), value != 0 ? 0 : 255);
  return 0;
}

int DrawMaskToMaskScreen(int x, int y, int mask, int mode) {
  if (gMaskScreen.coverage.empty() || (mode != 0 && mode != 1)) return -1;
  int width = 0;
  int height = 0;
  const std::uint8_t* values = MaskImageValues(mask, &width, &height);
  if (values == nullptr) return -1;
  // 64-bit bounds: positions come from game events and may be anything.
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(static_cast<long long>(x) + width, gMaskScreen.width);
  const long long bottom =
      std::min<long long>(static_cast<long long>(y) + height, gMaskScreen.height);
  for (long long row = top; row < bottom; ++row) {
    const std::uint8_t* source = values + (row - y) * width + (left - x);
    std::uint8_t* target = &gMaskScreen.coverage[row * gMaskScreen.width + left];
    for (long long i = 0; i < right - left; ++i) {
      const auto pass = static_cast<std::uint8_t>(255 - source[i]);
      target[i] = mode == 0 ? pass : std::min(target[i], pass);
    }
  }
  return 0;
}

int EnableMaskScreen(int flag) {
  gMaskedDrawing = flag != 0;
  return 0;
}

void SetMaskedStandIn(int graph) { gMaskedStandIn = graph; }
int MaskedStandIn() { return gMaskedStandIn; }

bool MaskedDrawingInForce() { return gMaskedDrawing && !gMaskScreen.coverage.empty(); }

const std::uint8_t* MaskRowForDrawing(int y) {
  if (!gMaskedDrawing || gMaskScreen.coverage.empty() || y < 0 || y >= gMaskScreen.height) {
    return nullptr;
  }
  // The compositor reads a whole back-screen row; a narrower mask (the screen
  // grew since it was set up) would be read past its end, so it masks nothing.
  if (gMaskScreen.width < BackScreen().Width()) return nullptr;
  return &gMaskScreen.coverage[static_cast<std::size_t>(y) * gMaskScreen.width];
}
