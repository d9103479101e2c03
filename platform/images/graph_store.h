// Platform-internal: how graphs hold their pixels.
//
// A graph handle names a view: a rectangle of a pixel store. A decoded or
// created graph views its whole store; a sub-graph views part of its source's
// store and shares it (ref-counted), so pixels written into the store, or a
// store re-decoded in place, show in every view, and a view outlives the
// handle it was cut from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/pixels.h"

// A number never given out before, for a store's version.
std::uint64_t NewPixelVersion();

struct PixelStore {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  // As a draw target: keeps an alpha channel. A store without one holds
  // alpha 255 in every pixel, and whoever writes into it keeps it so.
  bool hasAlpha = true;
  // Renewed by every write (NoteWritten), so views know when their opacity
  // must be looked at again. No two stores holding different pixels ever
  // share a version, so a copy made from a store can be known by it.
  std::uint64_t version = NewPixelVersion();

  void NoteWritten() { version = NewPixelVersion(); }

  PixelSpan Span() {
    return PixelSpan{pixels.empty() ? nullptr : pixels.data(), width, height, width};
  }
};

struct GraphView {
  std::shared_ptr<PixelStore> store;
  int x = 0, y = 0, width = 0, height = 0;  // in the store
  bool isSubGraph = false;
  // Whether every pixel of the view has alpha 255, valid for `opacityVersion`.
  std::uint64_t opacityVersion = 0;
  bool opaque = false;
};

// nullptr for anything that is not a live graph handle.
GraphView* FindGraph(int graph);

// The view's pixels, clipped to its store (a store re-decoded smaller than
// the cells cut from it leaves those cells partly or wholly empty). Inline,
// with IsViewOpaque: every draw asks both.
inline PixelSpan ViewPixels(const GraphView& view) {
  PixelStore& store = *view.store;
  const int x2 = std::min(view.x + view.width, store.width);
  const int y2 = std::min(view.y + view.height, store.height);
  if (x2 <= view.x || y2 <= view.y || store.pixels.empty()) return PixelSpan{};
  return PixelSpan{store.pixels.data() + static_cast<std::ptrdiff_t>(view.y) * store.width + view.x,
                   x2 - view.x, y2 - view.y, store.width};
}

// Looks at every pixel of the view and records the answer for this version.
bool ScanViewOpacity(GraphView& view);

// Whether the view's pixels are all opaque; computed once per store version.
inline bool IsViewOpaque(GraphView& view) {
  if (!view.store->hasAlpha) return true;
  if (view.opacityVersion == view.store->version) return view.opaque;
  return ScanViewOpacity(view);
}

// A new graph handle viewing the whole store; -1 when the table is full.
int AddGraph(std::shared_ptr<PixelStore> store);

// Builds a store of w x h pixels, each `fill`. nullptr for sizes out of range.
std::shared_ptr<PixelStore> MakePixelStore(int width, int height, std::uint32_t fill,
                                           bool hasAlpha);
