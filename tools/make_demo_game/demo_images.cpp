// The demo game's images, drawn pixel by pixel here: the title picture and
// the loading gauge, the tile image, four character sheets, the window
// images (the choice window's frame and cursor, the next-page cursor), the
// messages' window and the gull the opening shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/png_writer.h"
#include "tools/make_demo_game/demo_drawing.h"
#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

constexpr int kHorizon = 300;

// A fixed pseudo-random value per pixel, for texture; the same in every build.
int Noise(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

std::uint32_t TitlePixel(int x, int y) {
  // The lighthouse: a striped tower on a rock, its lamp and beam.
  const int towerCentre = 470;
  const int halfWidth = 16 + (y - 150) / 12;
  if (y >= 150 && y < kHorizon && std::abs(x - towerCentre) <= halfWidth) {
    return ((y - 150) / 25) % 2 == 0 ? Rgb(236, 236, 228) : Rgb(196, 48, 48);
  }
  if (y >= 126 && y < 150 && std::abs(x - towerCentre) <= 14) return Rgb(255, 226, 120);
  if (y >= 116 && y < 126 && std::abs(x - towerCentre) <= 18) return Rgb(60, 60, 70);
  if (y < 150 && x < towerCentre &&
      std::abs((y - 138) * 6 + (towerCentre - x)) < (towerCentre - x) / 3) {
    return Rgb(255, 240, 170);  // the beam, widening to the left
  }
  if (y >= kHorizon - 20 && y < kHorizon + 20 && std::abs(x - towerCentre) < 70 - (y - 280)) {
    return Rgb(70, 64, 60);
  }
  if (y < kHorizon) {
    // Night sky to a warm horizon, with a few stars high up.
    if (y < 200 && Noise(x, y) > 252) return Rgb(255, 255, 230);
    return Rgb(Mix(16, 232, y, kHorizon), Mix(24, 140, y, kHorizon), Mix(64, 96, y, kHorizon));
  }
  // The sea, with bands of light under the horizon.
  const int depth = y - kHorizon;
  const int ripple = (Noise(x / 8, y / 3) % 24) - 12;
  return Rgb(std::clamp(20 + ripple / 2, 0, 255), std::clamp(60 + ripple - depth / 6, 0, 255),
             std::clamp(120 + ripple - depth / 5, 0, 255));
}

std::uint32_t GaugePixel(int x, int y) {
  if (y == 0 || y == 11) return Rgb(255, 255, 255);
  return Rgb(255, Mix(230, 150, x, 400), Mix(120, 40, y, 12));
}

// One chip of the tile image, x and y inside the chip.
std::uint32_t ChipPixel(DemoChip chip, int x, int y) {
  const int n = Noise(x, y + static_cast<int>(chip) * 97) % 24;
  const bool edge = x == 0 || y == 0 || x == kTileSize - 1 || y == kTileSize - 1;
  const int dx = x - kTileSize / 2;
  const int dy = y - kTileSize / 2;
  switch (chip) {
    case kChipEmpty:
      return kClear;
    case kChipGrass:
      return Rgb(70 + n, 150 + n, 60);
    case kChipSand:
      return Rgb(220 + n / 2, 200 + n / 2, 140);
    case kChipWater:
      return (y + x / 8) % 8 == 0 ? Rgb(150, 200, 255) : Rgb(40, 90 + n, 180 + n);
    case kChipPath:
      return edge ? Rgb(120, 110, 100) : Rgb(170 + n, 160 + n, 140 + n);
    case kChipPlanks:
      return y % 8 == 0 ? Rgb(90, 60, 30) : Rgb(150 + n, 105 + n / 2, 60);
    case kChipWall:
      return (y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0) ? Rgb(90, 90, 100)
                                                         : Rgb(170 + n, 170 + n, 180 + n);
    case kChipRoof:
      return (x + y) % 8 == 0 ? Rgb(120, 30, 30) : Rgb(180 + n, 60, 50);
    case kChipTree:
      if (std::abs(dx) <= 3 && y >= 24) return Rgb(100, 70, 40);
      return dx * dx + (dy + 4) * (dy + 4) < 13 * 13 ? Rgb(30 + n, 100 + n, 50) : kClear;
    case kChipFlowers:
      return (Noise(x / 4, y / 4) % 5 == 0) ? Rgb(250, 120 + n * 4, 160) : kClear;
    case kChipRock:
      return dx * dx + dy * dy * 2 < 12 * 12 ? Rgb(120 + n, 120 + n, 125 + n) : kClear;
    case kChipDoor:
      if (x < 4 || x > kTileSize - 5 || y < 4) return Rgb(170, 170, 180);
      return x == 22 && y == 18 ? Rgb(230, 200, 80) : Rgb(110, 70, 40);
    case kChipFloor:
      return ((x / 16 + y / 16) % 2 == 0) ? Rgb(200, 190, 170) : Rgb(180, 170, 150);
    case kChipLamp:
      if (dx * dx + dy * dy < 9 * 9) return Rgb(255, 230, 120);
      return dx * dx + dy * dy < 14 * 14 ? Rgb(255, 240, 180, 120) : kClear;
    case kChipColdLamp:
      // Dark glass in a brass ring, no glow.
      if (dx * dx + dy * dy < 7 * 7) return Rgb(60 + n, 66 + n, 80 + n);
      return dx * dx + dy * dy < 9 * 9 ? Rgb(150, 120, 60) : kClear;
    case kChipStairs:
      return y % 8 < 2 ? Rgb(80, 70, 60) : Rgb(160 - y * 2, 150 - y * 2, 130 - y * 2);
    case kChipBarrel:
      if (std::abs(dx) > 10 || y < 6 || y > 28) return kClear;
      return (y == 10 || y == 24) ? Rgb(60, 60, 60) : Rgb(140 + n, 90, 50);
    case kChipLantern:
    case kChipRail:
    case kChipAwning:
    case kChipBoard:
      return WorldChipPixel(chip, x, y);
    case kChipCount:
      break;
  }
  return kClear;
}

std::uint32_t TilePixel(int x, int y) {
  const int chip = (y / kTileSize) * kChipsPerRow + x / kTileSize;
  return ChipPixel(static_cast<DemoChip>(chip), x % kTileSize, y % kTileSize);
}

// Character sheets: 3 patterns across, the rows facing down, left, right, up.
struct Look {
  std::uint32_t skin;
  std::uint32_t hair;
  std::uint32_t clothes;
  bool cat;
};

std::uint32_t CharacterPixel(const Look& look, int x, int y) {
  const int pattern = x / kTileSize;
  const int facing = y / kTileSize;
  const int cx = x % kTileSize - kTileSize / 2;
  const int cy = y % kTileSize;
  // The walk: the middle pattern stands, the outer ones lift one foot.
  const int lift = pattern == 1 ? 0 : 2;
  const int side = facing == 1 ? -3 : facing == 2 ? 3 : 0;
  if (look.cat) {
    // The eyes first: they lie on the head.
    if (facing != 3 && cy == 13 && (cx - side == -2 || cx - side == 2)) return Rgb(40, 160, 60);
    if ((cx - side) * (cx - side) + (cy - 14) * (cy - 14) < 36) return look.hair;  // head
    if (std::abs(cx + side) <= 7 && cy >= 19 && cy <= 26) return look.clothes;     // body
    if (cy > 26 && cy <= 30 - (pattern == 0 ? lift : 0) && (cx == -5 || cx == 5)) {
      return look.clothes;
    }
    return kClear;
  }
  if ((cx - side / 2) * (cx - side / 2) + (cy - 9) * (cy - 9) < 36) {
    if (cy < 7 || facing == 3) return look.hair;
    if (facing != 3 && cy == 10 && (cx - side == -2 || cx - side == 2)) return Rgb(30, 30, 40);
    return look.skin;
  }
  if (std::abs(cx) <= 6 && cy >= 15 && cy <= 24) return look.clothes;
  const int leftFoot = pattern == 0 ? lift : 0;
  const int rightFoot = pattern == 2 ? lift : 0;
  if (cy > 24 && cy <= 30 - leftFoot && cx >= -5 && cx <= -2) return Rgb(50, 40, 40);
  if (cy > 24 && cy <= 30 - rightFoot && cx >= 2 && cx <= 5) return Rgb(50, 40, 40);
  return kClear;
}

// The window frame: 3 x 3 pieces of 16 pixels, a light border around a
// translucent blue.
std::uint32_t WindowPixel(int x, int y) {
  const int d = std::min({x, y, 47 - x, 47 - y});
  if (d == 0) return Rgb(20, 20, 40);
  if (d <= 2) return Rgb(230, 230, 240);
  return Rgb(24, 40, 96, 200);
}

// The choice cursor: 3 x 3 pieces of 8 pixels, so that two rows of pieces
// fit a line's box (its height and 3 pixels above and below) and the
// corners never overlap; a one-pixel border at the box's edge, 4 pixels out
// from the widest choice, leaves the text room inside it.
constexpr int kCursorSize = 24;
std::uint32_t CursorPixel(int x, int y) {
  const int last = kCursorSize - 1;
  if (std::min({x, y, last - x, last - y}) == 0) return Rgb(255, 240, 160);
  return Rgb(255, 255, 255, 80);
}

// The next-page cursor: a lamp-yellow arrow pointing down, outlined in dark
// brown, one cell per frame; it sinks a pixel a frame and rises again.
std::uint32_t PageCursorPixel(int x, int y) {
  constexpr int kBob[kPageCursorFrames] = {0, 1, 2, 1};
  const int cell = y / kPageCursorCellHeight;
  const int row = y % kPageCursorCellHeight - 1 - kBob[cell];
  const int dx = std::abs(x - kPageCursorWidth / 2);
  // Row 0 is the arrow's flat top, 7 px either side; row 7 its tip.
  if (row < 0 || row > 7 || dx + row > 7) return kClear;
  if (row == 0 || dx + row == 7) return Rgb(48, 28, 8);
  return Rgb(255, Mix(236, 176, row, 7), Mix(130, 40, row, 7));
}

// A gull gliding to the right: white body, grey-tipped wings, orange beak.
std::uint32_t GullPixel(int x, int y) {
  const int dx = x - 32;
  const int dy = y - 26;
  if (x >= 46 && x <= 52 && y >= 24 && y <= 27) return Rgb(240, 150, 40);
  if (x >= 42 && x <= 43 && y >= 22 && y <= 23) return Rgb(20, 20, 24);
  if (dx * dx * 16 + dy * dy * 64 <= 14 * 14 * 16) return Rgb(250, 250, 250);
  // Each wing rises from the body to a tip near the top corner.
  const int reach = std::abs(dx);
  if (reach >= 6 && reach <= 30) {
    const int top = 24 - reach * 16 / 30;
    if (y >= top && y <= top + 6) {
      return reach > 24 ? Rgb(90, 90, 100) : Rgb(236, 236, 240);
    }
  }
  return kClear;
}

// The messages' window: a deep blue, dark enough for white text over sand
// and sea, that lets a little of the map through, in a dark outline and a
// light frame with rounded corners.
std::uint32_t MessageWindowPixel(int x, int y) {
  constexpr int kRound = 6;
  const int w = kMessageWindowWidth - 1;
  const int h = kMessageWindowHeight - 1;
  const int cx = std::clamp(x, kRound, w - kRound);
  const int cy = std::clamp(y, kRound, h - kRound);
  // r: how far the pixel lies out of the window's inner part (0 inside it);
  // d: its distance in from the outline.
  const double r = std::hypot(x - cx, y - cy);
  if (r > kRound) return kClear;
  const int d = r > 0 ? static_cast<int>(kRound - r) : std::min({x, y, w - x, h - y});
  if (d == 0) return Rgb(16, 16, 32);
  // The frame is light, but greyer than the text's white ink.
  if (d <= 2) return Rgb(190, 200, 224);
  if (d == 3) return Rgb(16, 16, 32, 230);
  return Rgb(20, 32, 104, 220);
}

DemoFile Png(std::string_view path, int width, int height,
             const std::function<std::uint32_t(int, int)>& pixel) {
  return {"Data/" + std::string(path), test::EncodeRgbaPng(width, height, pixel)};
}

}  // namespace

std::vector<DemoFile> DemoImages() {
  const Look hero = {Rgb(250, 210, 180), Rgb(120, 60, 30), Rgb(40, 90, 200), false};
  const Look villager = {Rgb(230, 190, 160), Rgb(200, 200, 200), Rgb(40, 120, 80), false};
  const Look cat = {0, Rgb(150, 150, 160), Rgb(120, 120, 130), true};
  const Look sailor = {Rgb(240, 200, 170), Rgb(40, 30, 30), Rgb(236, 236, 244), false};
  const auto sheet = [](const Look& look) {
    return [look](int x, int y) { return CharacterPixel(look, x, y); };
  };
  std::vector<DemoFile> images = {
      Png(kTitlePicture, kScreenWidth, kScreenHeight, TitlePixel),
      Png(kGaugePicture, 400, 12, GaugePixel),
      Png(kTileImage, kChipsPerRow * kTileSize,
          (kChipCount + kChipsPerRow - 1) / kChipsPerRow * kTileSize, TilePixel),
      Png(kHeroSheet, 3 * kTileSize, 4 * kTileSize, sheet(hero)),
      Png(kVillagerSheet, 3 * kTileSize, 4 * kTileSize, sheet(villager)),
      Png(kCatSheet, 3 * kTileSize, 4 * kTileSize, sheet(cat)),
      Png(kSailorSheet, 3 * kTileSize, 4 * kTileSize, sheet(sailor)),
      Png(kWindowSkin, 48, 48, WindowPixel),
      Png(kCursorImage, kCursorSize, kCursorSize, CursorPixel),
      Png(kPageCursorImage, kPageCursorWidth, kPageCursorFrames * kPageCursorCellHeight,
          PageCursorPixel),
      Png(kGullPicture, 64, 40, GullPixel),
      Png(kMessageWindowPicture, kMessageWindowWidth, kMessageWindowHeight, MessageWindowPixel),
  };
  for (DemoFile& image : DemoWorldImages()) images.push_back(std::move(image));
  return images;
}

}  // namespace zark::demo
