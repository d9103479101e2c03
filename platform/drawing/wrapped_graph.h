// A layer kept between frames in a wrap-around graph: drawn wrapped over the
// screen, so that a scroll redraws only the strips it uncovers, block by
// block as its blocks cover (copied where opaque, skipped where clear).
#pragma once

#include <cstdint>
#include <vector>

// How a block of a wrapped draw is drawn: not at all, copied, or blended with
// its alpha.
inline constexpr std::uint8_t kBlockClear = 0;
inline constexpr std::uint8_t kBlockOpaque = 1;
inline constexpr std::uint8_t kBlockMixed = 2;

// The kind of the rectangle (x, y, width, height) of `graph`, its pixels
// outside the graph taken as alpha 0: kBlockClear where every alpha is 0,
// kBlockOpaque where every one is 255, else kBlockMixed. kBlockClear for an
// invalid graph.
std::uint8_t GraphRectKind(int graph, int x, int y, int width, int height);

// A number that changes whenever the pixels `graph` shows may have changed
// (they are drawn into, filtered or decoded again) and that no other pixels
// ever had; 0 for an invalid graph.
std::uint64_t GraphPixelsVersion(int graph);

// Draws `graph` (w x h) wrapped over [x1, x2) x [y1, y2) of the draw target:
// the target's pixel (x, y) gets the graph's pixel ((x + offsetX) mod w,
// (y + offsetY) mod h) drawn with its alpha, in mode 0 at full brightness
// whatever the draw state, unmasked, except that each `blockSize`-square block
// of the graph is drawn as `blockKinds` (row by row) says: kBlockClear skips
// it, kBlockOpaque copies it (its alpha taken as 255), kBlockMixed blends it. -1 (nothing drawn)
// for an invalid graph, a size that is not a multiple of `blockSize` or a wrong count.
int DrawGraphWrapped(int x1, int y1, int x2, int y2, long long offsetX, long long offsetY,
                     int graph, const std::vector<std::uint8_t>& blockKinds, int blockSize);
