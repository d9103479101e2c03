// What the demo's image files share: the screen's size and colours as the
// PNG writer takes them (alpha in the high byte).
#pragma once

#include <cstdint>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

inline constexpr int kScreenWidth = 20 * kTileSize;
inline constexpr int kScreenHeight = 15 * kTileSize;
inline constexpr std::uint32_t kClear = 0;

constexpr std::uint32_t Rgb(int r, int g, int b, int a = 255) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// The value `step` of `steps` of the way from `from` to `to`.
inline int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

}  // namespace zark::demo
