// PNG files with an alpha channel (character sheets, window skins) for games
// made by our own code; the screenshot writer keeps no alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zark::test {

// The PNG bytes (8-bit RGBA, not interlaced) of a width x height image whose
// pixel (x, y) is pixel(x, y) as 0xAARRGGBB. Empty for a side below 1.
std::string EncodeRgbaPng(int width, int height,
                          const std::function<std::uint32_t(int x, int y)>& pixel);

}  // namespace zark::test
