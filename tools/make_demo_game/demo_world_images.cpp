// The lantern quay's images, drawn pixel by pixel here: its three chips of
// the tile image, the sea's autotile, the night over the bay behind the quay,
// the mist that drifts over it, the lantern, curtain and spotlight of the
// festival's show, the iris the transfers open with and two message icons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/png_writer.h"
#include "tools/make_demo_game/demo_drawing.h"
#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

// A fixed pseudo-random value per pixel, the same in every build.
int Noise(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 2246822519u + static_cast<std::uint32_t>(y) * 3266489917u;
  h = (h ^ (h >> 15)) * 668265263u;
  return static_cast<int>((h ^ (h >> 13)) & 0xFF);
}

// A paper lantern of the given half width and half height around (cx, cy):
// gold caps, a red body and a warm glow in its middle.
std::uint32_t LanternPixel(int x, int y, int cx, int cy, int rx, int ry) {
  const int dx = x - cx;
  const int dy = y - cy;
  if (std::abs(dx) <= rx / 2 && (dy == -ry - 1 || dy == -ry || dy == ry || dy == ry + 1)) {
    return Rgb(200, 160, 60);
  }
  const double d =
      static_cast<double>(dx * dx) / (rx * rx) + static_cast<double>(dy * dy) / (ry * ry);
  if (d > 1.0) return kClear;
  if (d < 0.25) return Rgb(255, 230, 130);
  if (d < 0.55) return Rgb(255, 150, 60);
  return (dy + ry) % 6 == 0 ? Rgb(150, 30, 30) : Rgb(220, 50, 40);
}

// One quarter-shape row of the sea's autotile: 0 a pool ringed with foam,
// 1 foam left and right, 2 foam above and below, 3 foam only in the corners
// (the inner corners of a shore), 4 open water. Frames move the waves.
std::uint32_t SeaPixel(int x, int y) {
  const int frame = x / kTileSize;
  const int shape = y / kTileSize;
  const int cx = x % kTileSize;
  const int cy = y % kTileSize;
  constexpr int kFoam = 4;
  const bool left = cx < kFoam;
  const bool right = cx >= kTileSize - kFoam;
  const bool top = cy < kFoam;
  const bool bottom = cy >= kTileSize - kFoam;
  bool foam = false;
  switch (shape) {
    case 0:
      foam = left || right || top || bottom;
      break;
    case 1:
      foam = left || right;
      break;
    case 2:
      foam = top || bottom;
      break;
    case 3:
      foam = (left || right) && (top || bottom);
      break;
    default:
      break;
  }
  if (foam) return Rgb(225, 238, 248);
  const int n = Noise(cx, cy + frame * 31) % 20;
  if ((cy + cx / 8 + frame * 4) % 8 == 0) return Rgb(110, 170, 230);
  return Rgb(30, 70 + n, 150 + n);
}

// The night over the bay: a starry sky with the moon, the far shore with its
// lights on the horizon, and the dark sea with the moon's path on it.
constexpr int kPanoramaHorizon = 176;
constexpr double kTwoPi = 6.283185307179586;
std::uint32_t NightPixel(int x, int y) {
  const int mx = x - 480;
  const int my = y - 64;
  if (mx * mx + my * my < 26 * 26) return Rgb(250, 246, 220);
  // Whole waves across the width, so that the hills meet themselves where
  // the image repeats.
  const double turn = kTwoPi * x / kScreenWidth;
  const int hill = kPanoramaHorizon - 14 -
                   static_cast<int>(10 * std::sin(turn * 3) + 6 * std::sin(turn * 8 + 1.0));
  if (y >= hill && y < kPanoramaHorizon) {
    if (y == kPanoramaHorizon - 4 && Noise(x / 3, 7) > 235) return Rgb(255, 210, 120);
    return Rgb(18, 20, 36);
  }
  if (y < kPanoramaHorizon) {
    if (Noise(x, y) > 253) return Rgb(255, 255, 235);
    return Rgb(Mix(6, 30, y, kPanoramaHorizon), Mix(10, 40, y, kPanoramaHorizon),
               Mix(36, 96, y, kPanoramaHorizon));
  }
  const int depth = y - kPanoramaHorizon;
  const int ripple = Noise(x / 6, y / 3) % 16;
  if (std::abs(x - 480) < 20 - depth / 20 && (y / 3) % 2 == 0) return Rgb(200, 200, 170);
  return Rgb(10 + ripple / 2, std::clamp(34 + ripple - depth / 12, 0, 255),
             std::clamp(80 + ripple - depth / 8, 0, 255));
}

// Soft banks of mist, half see-through at their thickest; across, whole
// waves of the width, so that the mist has no seam where it repeats.
std::uint32_t MistPixel(int x, int y) {
  const double turn = kTwoPi * x / kScreenWidth;
  const double wave = std::sin(turn * 2 + std::sin(y / 71.0) * 2.0) * std::sin(y / 37.0 + turn);
  const int alpha = std::clamp(static_cast<int>(40 + 90 * wave), 0, 120);
  return Rgb(220, 226, 240, alpha);
}

// The rule of the iris transition: dark in the middle, light at the corners,
// so the new map opens from the centre outwards.
std::uint32_t IrisPixel(int x, int y) {
  const double dx = x - kScreenWidth / 2;
  const double dy = y - kScreenHeight / 2;
  const double most = std::sqrt(320.0 * 320.0 + 240.0 * 240.0);
  const int v = std::clamp(static_cast<int>(std::sqrt(dx * dx + dy * dy) / most * 255), 0, 255);
  return Rgb(v, v, v);
}

// The spotlight's mask: a white disk (it keeps the curtain off) with a soft
// rim, clear around it.
constexpr int kSpotSize = 192;
std::uint32_t SpotPixel(int x, int y) {
  const double d = std::hypot(x - kSpotSize / 2 + 0.5, y - kSpotSize / 2 + 0.5);
  if (d > 92) return kClear;
  const int v = d < 76 ? 255 : static_cast<int>((92 - d) * 255 / 16);
  return Rgb(v, v, v);
}

std::uint32_t CoinPixel(int x, int y) {
  const double d = std::hypot(x - 11.5, y - 11.5);
  if (d > 10) return kClear;
  if (d > 8) return Rgb(170, 120, 20);
  return (x + y) % 7 == 0 ? Rgb(255, 245, 170) : Rgb(240, 200, 50);
}

DemoFile Png(std::string_view path, int width, int height,
             const std::function<std::uint32_t(int, int)>& pixel) {
  return {"Data/" + std::string(path), test::EncodeRgbaPng(width, height, pixel)};
}

}  // namespace

std::uint32_t WorldChipPixel(DemoChip chip, int x, int y) {
  switch (chip) {
    case kChipLantern:
      // Hung from a cord along the top of the tile.
      if (y == 3 || (y == 4 && x % 8 == 0)) return Rgb(60, 50, 40);
      if (x == kTileSize / 2 && y > 3 && y < 8) return Rgb(60, 50, 40);
      return LanternPixel(x, y, kTileSize / 2, 17, 8, 8);
    case kChipRail:
      if (x >= 2 && x <= 5 && y >= 6) return Rgb(90, 60, 35);
      if ((y >= 8 && y <= 11) || (y >= 19 && y <= 22)) {
        return x % 16 == 0 ? Rgb(100, 70, 40) : Rgb(150, 100, 55);
      }
      return kClear;
    case kChipAwning: {
      // Red and white stripes with a scalloped edge, the counter below.
      const int edge = 18 + static_cast<int>(3 * std::sin((x % 8) * 3.14159 / 8));
      if (y < edge) return (x / 8) % 2 == 0 ? Rgb(210, 40, 40) : Rgb(245, 240, 230);
      if (y >= 22) return y == 22 ? Rgb(80, 50, 30) : Rgb(140 + Noise(x, y) % 20, 95, 55);
      return kClear;
    }
    case kChipBoard:
      // A board on two posts with a paper pinned to it.
      if ((x == 7 || x == 8 || x == 23 || x == 24) && y >= 20 && y < 31) return Rgb(90, 60, 35);
      if (x < 4 || x > 27 || y < 5 || y > 21) return kClear;
      if (x >= 11 && x <= 20 && y >= 8 && y <= 18) {
        return (y % 3 == 0 && x > 12 && x < 19) ? Rgb(90, 90, 100) : Rgb(240, 235, 215);
      }
      return (x == 4 || x == 27 || y == 5 || y == 21) ? Rgb(90, 60, 35)
                                                      : Rgb(150 + Noise(x, y) % 20, 105, 60);
    default:
      return kClear;
  }
}

std::vector<DemoFile> DemoWorldImages() {
  return {
      Png(kSeaAutotile, 2 * kTileSize, 5 * kTileSize, SeaPixel),
      Png(kNightPanorama, kScreenWidth, kScreenHeight, NightPixel),
      Png(kMistFog, kScreenWidth, kScreenHeight, MistPixel),
      Png(kLanternPicture, 64, 96,
          [](int x, int y) {
            if (x >= 31 && x <= 32 && y < 12) return Rgb(60, 50, 40);
            return LanternPixel(x, y, 32, 52, 26, 36);
          }),
      Png(kNightCurtain, kScreenWidth, kScreenHeight, [](int, int) { return Rgb(6, 8, 28, 220); }),
      Png(kSpotMask, kSpotSize, kSpotSize, SpotPixel),
      Png(kIrisRule, kScreenWidth, kScreenHeight, IrisPixel),
      Png(kLanternIcon, 24, 24, [](int x, int y) { return LanternPixel(x, y, 12, 12, 8, 10); }),
      Png(kCoinIcon, 24, 24, CoinPixel),
      // The icon list, so that an archive that cannot be listed finds them too.
      {"Data/BasicData/EncodedIconList.xxxxx", "icon001.png\nicon002.png\n"},
  };
}

}  // namespace zark::demo
