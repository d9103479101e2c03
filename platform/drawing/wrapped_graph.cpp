// Wrapped draws of a layer kept between frames, and the block questions its
// keeper asks.
#include "platform/drawing/wrapped_graph.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/drawing/draw_batch.h"
#include "platform/drawing/draw_target.h"
#include "platform/drawing/wrapped_rows.h"
#include "platform/images/graph_store.h"

namespace {

// Calls row(y, sy, rows, kinds) for each piece of rows [y1, y2) of the draw
// (within its box) that lies in one block row of the graph: graph rows sy..
// on rows y.., `kinds` that block row's kinds.
template <typename Row>
void ForEachBlockRow(const WrappedDraw& d, int y1, int y2, Row row) {
  const int bs = d.blockSize;
  const int h = d.span.height;
  y1 = std::max(y1, d.box.y1);
  y2 = std::min(y2, d.box.y2);
  if (d.box.x1 >= d.box.x2) return;
  int sy = static_cast<int>((static_cast<long long>(y1) + d.offsetY) % h);
  for (int y = y1; y < y2;) {
    const int rows = std::min({y2 - y, bs - sy % bs, h - sy});
    row(y, sy, rows, d.kinds + static_cast<std::ptrdiff_t>(sy / bs) * d.blocksX);
    y += rows;
    sy += rows;
    if (sy >= h) sy -= h;
  }
}

// Calls run(y, sy, rows, x, sx, n, kind) for each piece of rows [y1, y2) of
// the draw that lies in one block row of the graph (sy.. on rows y..) and one
// kind of block, joined across blocks while the graph's columns run on.
template <typename Run>
void ForEachRun(const WrappedDraw& d, int y1, int y2, Run run) {
  const int bs = d.blockSize;
  const int w = d.span.width;
  ForEachBlockRow(d, y1, y2, [&](int y, int sy, int rows, const std::uint8_t* kinds) {
    int sx = static_cast<int>((static_cast<long long>(d.box.x1) + d.offsetX) % w);
    for (int x = d.box.x1; x < d.box.x2;) {
      const std::uint8_t kind = kinds[sx / bs];
      int n = std::min(d.box.x2 - x, bs - sx % bs);
      while (x + n < d.box.x2 && sx + n < w && kinds[(sx + n) / bs] == kind) {
        n = std::min(d.box.x2 - x, n + bs);
      }
      run(y, sy, rows, x, sx, n, kind);
      x += n;
      sx += n;
      if (sx >= w) sx -= w;
    }
  });
}

RowBlender WrappedBlender(const DrawTarget& target, bool useSourceAlpha, bool sourceOpaque) {
  BlendSetup setup;
  setup.mode = 0;
  setup.param = 255;
  setup.useSourceAlpha = useSourceAlpha;
  setup.destHasAlpha = target.hasAlpha;
  setup.sourceOpaque = sourceOpaque;
  return RowBlender(setup);
}

}  // namespace

void MakeWrappedRows(const DrawTarget& target, const WrappedDraw& draw, const RowBlender& copy,
                     const RowBlender& blend, int y1, int y2) {
  const PixelSpan& to = target.span;
  const PixelSpan& from = draw.span;
  // The runs of one block row, then its rows one by one: the graph's rows
  // are read in order, as the processor's prefetch expects.
  struct Run {
    int x, sx, n;
    std::uint8_t kind;
  };
  static std::vector<Run> runs;
  int rowsY = -1, rowsSy = 0, rowsCount = 0;
  const auto makeRows = [&] {
    for (int r = 0; r < rowsCount; ++r) {
      std::uint32_t* dest = to.Row(rowsY + r);
      const std::uint32_t* src = from.Row(rowsSy + r);
      for (const Run& run : runs) {
        (run.kind == kBlockOpaque ? copy : blend).Blend(dest + run.x, src + run.sx, run.n);
      }
    }
    runs.clear();
  };
  ForEachRun(draw, y1, y2, [&](int y, int sy, int rows, int x, int sx, int n, std::uint8_t kind) {
    if (y != rowsY) {
      makeRows();
      rowsY = y;
      rowsSy = sy;
      rowsCount = rows;
    }
    if (kind != kBlockClear) runs.push_back(Run{x, sx, n, kind});
  });
  makeRows();
}

void MarkWrappedCover(const WrappedDraw& d, int y1, int rows, std::uint64_t* covered) {
  const int bs = d.blockSize;
  const int w = d.span.width;
  const int top = std::max(y1, d.box.y1), bottom = std::min(y1 + rows, d.box.y2);
  if (top >= bottom || d.box.x1 >= d.box.x2) return;
  // The screen's block columns are the same on every row: the rows each
  // opaque block covers are gathered per block column first, then set once
  // in each of its pixel columns.
  const int sx1 = static_cast<int>((static_cast<long long>(d.box.x1) + d.offsetX) % w);
  const int columns = (sx1 % bs + (d.box.x2 - d.box.x1) + bs - 1) / bs;
  static std::vector<std::uint64_t> blockRows;
  blockRows.assign(static_cast<std::size_t>(columns), 0);
  ForEachBlockRow(d, top, bottom, [&](int y, int, int n, const std::uint8_t* kinds) {
    const std::uint64_t bits = (n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1)
                               << (y - y1);
    int block = sx1 / bs;
    for (int j = 0; j < columns; ++j) {
      if (kinds[block] == kBlockOpaque) blockRows[static_cast<std::size_t>(j)] |= bits;
      if (++block == d.blocksX) block = 0;
    }
  });
  int x = d.box.x1;
  for (int j = 0; j < columns;) {
    // Block columns covering the same rows side by side are marked as one.
    const std::uint64_t bits = blockRows[static_cast<std::size_t>(j)];
    int end = x;
    do {
      end = std::min(d.box.x2, end + (j == 0 ? bs - sx1 % bs : bs));
      ++j;
    } while (j < columns && blockRows[static_cast<std::size_t>(j)] == bits);
    if (bits != 0) MarkColumns(covered, x, end, bits);
    x = end;
  }
}

void AppendOpenRects(const WrappedDraw& d, int left, int right, int y1, int y2,
                     std::vector<OpenRect>* open) {
  if (left >= right || y1 >= y2) return;
  const int top = std::max(y1, d.box.y1), bottom = std::min(y2, d.box.y2);
  const int inLeft = std::max(left, d.box.x1), inRight = std::min(right, d.box.x2);
  if (top >= bottom || inLeft >= inRight) {
    open->push_back(OpenRect{y1, y2, left, right});
    return;
  }
  if (y1 < top) open->push_back(OpenRect{y1, top, left, right});
  const int bs = d.blockSize;
  // The block columns are the same on every row: where the first begins,
  // worked out once (no division per block).
  const int sx = static_cast<int>((static_cast<long long>(inLeft) + d.offsetX) % d.span.width);
  const int firstBlock = sx / bs, firstStep = bs - sx % bs;
  ForEachBlockRow(d, top, bottom, [&](int y, int, int n, const std::uint8_t* kinds) {
    if (left < inLeft) open->push_back(OpenRect{y, y + n, left, inLeft});
    // Runs of blocks that are not opaque, each one rectangle.
    int runFrom = -1;
    int block = firstBlock;
    for (int x = inLeft, step = firstStep; x < inRight; step = bs) {
      if (kinds[block] != kBlockOpaque) {
        if (runFrom < 0) runFrom = x;
      } else if (runFrom >= 0) {
        open->push_back(OpenRect{y, y + n, runFrom, x});
        runFrom = -1;
      }
      x += step;
      if (++block == d.blocksX) block = 0;
    }
    if (runFrom >= 0) open->push_back(OpenRect{y, y + n, runFrom, inRight});
    if (inRight < right) open->push_back(OpenRect{y, y + n, inRight, right});
  });
  if (bottom < y2) open->push_back(OpenRect{bottom, y2, left, right});
}

std::uint8_t GraphRectKind(int graph, int x, int y, int width, int height) {
  GraphView* view = FindGraph(graph);
  if (view == nullptr || width <= 0 || height <= 0) return kBlockClear;
  const PixelSpan span = ViewPixels(*view);
  const long long x1 = std::max(x, 0), y1 = std::max(y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(x) + width, span.width);
  const long long y2 = std::min<long long>(static_cast<long long>(y) + height, span.height);
  if (x1 >= x2 || y1 >= y2) return kBlockClear;
  const bool whole = x1 == x && y1 == y && x2 - x1 == width && y2 - y1 == height;
  if (!view->store->hasAlpha) return whole ? kBlockOpaque : kBlockMixed;
  std::uint32_t all = 0xFFFFFFFFu, any = 0;
  for (long long r = y1; r < y2; ++r) {
    const std::uint32_t* row = span.Row(static_cast<int>(r));
    for (long long c = x1; c < x2; ++c) {
      all &= row[c];
      any |= row[c];
    }
  }
  if ((any >> 24) == 0) return kBlockClear;
  return whole && (all >> 24) == 0xFF ? kBlockOpaque : kBlockMixed;
}

std::uint64_t GraphPixelsVersion(int graph) {
  const GraphView* view = FindGraph(graph);
  return view != nullptr ? view->store->version : 0;
}

int DrawGraphWrapped(int x1, int y1, int x2, int y2, long long offsetX, long long offsetY,
                     int graph, const std::vector<std::uint8_t>& blockKinds, int blockSize) {
  GraphView* view = FindGraph(graph);
  if (view == nullptr || blockSize <= 0) return -1;
  WrappedDraw draw;
  draw.span = ViewPixels(*view);
  const int w = draw.span.width, h = draw.span.height;
  if (draw.span.Empty() || w % blockSize != 0 || h % blockSize != 0 ||
      blockKinds.size() != static_cast<std::size_t>(w / blockSize) * (h / blockSize)) {
    return -1;
  }
  draw.offsetX = static_cast<int>(((offsetX % w) + w) % w);
  draw.offsetY = static_cast<int>(((offsetY % h) + h) % h);
  draw.blockSize = blockSize;
  draw.blocksX = w / blockSize;
  draw.kinds = blockKinds.data();
  const void* store = view->store.get();
  // Opaque blocks are copied; a graph without an alpha channel has alpha 255
  // throughout.
  const bool opaque = !view->store->hasAlpha;
  if (DrawBatchHolds()) {
    DrawTarget held;
    if (!HeldScreenTarget(&held)) return 0;
    draw.box = ClipRect{std::max(x1, 0), std::max(y1, 0), std::min(x2, held.span.width),
                        std::min(y2, held.span.height)};
    if (draw.box.x1 >= draw.box.x2 || draw.box.y1 >= draw.box.y2) return 0;
    HoldWrappedDraw(draw, blockKinds.data(), static_cast<int>(blockKinds.size()), store,
                    WrappedBlender(held, false, opaque), WrappedBlender(held, true, opaque));
    return 0;
  }
  const DrawTarget target = CurrentDrawTarget();
  if (target.span.Empty() || target.store == store) return -1;
  draw.box = ClipRect{std::max(x1, 0), std::max(y1, 0), std::min(x2, target.span.width),
                      std::min(y2, target.span.height)};
  MakeWrappedRows(target, draw, WrappedBlender(target, false, opaque),
                  WrappedBlender(target, true, opaque), draw.box.y1, draw.box.y2);
  return 0;
}
