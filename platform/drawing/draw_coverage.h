// Platform-internal: how text reaches the compositor. A glyph run is an
// 8-bit coverage bitmap drawn in one colour.
#pragma once

#include <cstdint>

// Draws `colour` (0x00RRGGBB) through `coverage` (width × height bytes,
// `stride` bytes per row, 255 = full ink) with its top-left at (x, y) of the
// current draw target, under the global blend mode and parameter, brightness
// and mask. Parts outside the target are clipped.
void BlendCoverageIntoDrawTarget(int x, int y, const std::uint8_t* coverage, int width, int height,
                                 int stride, std::uint32_t colour);
