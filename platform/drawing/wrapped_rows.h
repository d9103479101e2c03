// Platform-internal: the rows of a wrapped draw (wrapped_graph.h), made at
// once or held in a draw batch and made band by band.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing/compositor.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/raster.h"

struct WrappedDraw {
  PixelSpan span;  // the whole graph
  // The graph's pixel at the target's (0, 0), within the graph.
  int offsetX = 0, offsetY = 0;
  int blockSize = 1;
  int blocksX = 0;
  const std::uint8_t* kinds = nullptr;  // per block, row by row
  ClipRect box{};                       // within the target
};

// Rows [y1, y2) of the draw: opaque blocks under `copy`, mixed ones under
// `blend`.
void MakeWrappedRows(const DrawTarget& target, const WrappedDraw& draw, const RowBlender& copy,
                     const RowBlender& blend, int y1, int y2);

// covered[x] |= rows for x in [from, to): eight columns a step, which the
// compiler makes vector code of.
inline void MarkColumns(std::uint64_t* covered, int from, int to, std::uint64_t rows) {
  int x = from;
  for (; x + 8 <= to; x += 8) {
    for (int i = 0; i < 8; ++i) covered[x + i] |= rows;
  }
  for (; x < to; ++x) covered[x] |= rows;
}

// Sets bit r - y1 of covered[x] for each pixel (x, r) of rows [y1, y1 + rows)
// (rows <= 64) that an opaque block covers.
void MarkWrappedCover(const WrappedDraw& draw, int y1, int rows, std::uint64_t* covered);

// A rectangle of the target: rows [y1, y2), columns [x1, x2).
struct OpenRect {
  int y1, y2, x1, x2;
};

// Appends to `open` disjoint rectangles that make up [left, right) x
// [y1, y2) less what the draw's opaque blocks cover.
void AppendOpenRects(const WrappedDraw& draw, int left, int right, int y1, int y2,
                     std::vector<OpenRect>* open);

// Holds the draw in the open batch (draw_batch.cpp).
void HoldWrappedDraw(const WrappedDraw& draw, const std::uint8_t* kinds, int kindCount,
                     const void* store, const RowBlender& copy, const RowBlender& blend);
