// Platform-internal: drawing a graph through an affine map.
//
// Pixel rule: destination pixel (x, y) covers [x, x + 1) x [y, y + 1); it is
// drawn when its centre (x + 0.5, y + 0.5), mapped back into the source,
// lands in [0, w) x [0, h) (and lies in the extra half-plane, when one is given).
// The mapped point (u, v) is carried in 16.16 fixed point: computed at the
// first pixel of each row from the exact map, then stepped per pixel.
// Sampling: nearest takes source pixel (floor(u), floor(v)), clamped to the
// image. Bilinear takes the four pixels around (u - 0.5, v - 0.5), clamped
// to the image (edges repeat, never the neighbour cell of a shared store),
// with 8-bit weights fu, fv (bits 8..15 of the fixed-point offsets):
//   Interp(p, q, f) = (p * (256 - f) + q * f + 128) >> 8     per channel
//   sample = Interp(Interp(p00, p01, fu), Interp(p10, p11, fu), fv)
// so a pixel centre samples exactly that pixel.
#pragma once

#include <cstdint>

#include "platform/drawing/pixels.h"
#include "platform/images/graph_store.h"

struct SourceImage {
  PixelSpan span;
  bool opaque = false;
  const void* store = nullptr;
};

// 16.16 fixed point of v (clamped to +-1e12), rounded half away from zero as
// std::llround does, without its call: zoomed pictures ask on every row.
std::int64_t ToFixed(double v);

// Fills `out` from a graph handle; false for an invalid or empty graph.
bool SourceFromGraph(int graph, SourceImage* out);
// The same for a rectangle of the graph, clipped to it; false when empty.
bool SourceFromGraphPart(int graph, int x, int y, int width, int height, SourceImage* out);

// Where the source's pixel grid lands: source point (u, v) goes to
// origin + u * uAxis + v * vAxis.
struct ForwardMap {
  double originX = 0, originY = 0;
  double uAxisX = 1, uAxisY = 0;
  double vAxisX = 0, vAxisY = 1;
};

struct ClipRect {
  int x1, y1, x2, y2;  // half-open
};

// What a source of `width` x `height` with its top-left corner at whole pixel
// (x, y) covers within `box`, half-open as the box is; empty where it lies
// wholly outside.
struct PlacedBounds {
  long long x1, y1, x2, y2;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
};
inline PlacedBounds PlacedWithin(long long x, long long y, int width, int height,
                                 const ClipRect& box) {
  return {x > box.x1 ? x : box.x1, y > box.y1 ? y : box.y1, x + width < box.x2 ? x + width : box.x2,
          y + height < box.y2 ? y + height : box.y2};
}

// A half-plane of the destination: a * X + b * Y + c >= 0 (> 0 when
// `strict`), X and Y the pixel centre.
struct HalfPlane {
  double a = 0, b = 0, c = 0;
  bool strict = false;
};

// Draws `source` through `map` into the current draw target under the draw
// state. A degenerate map draws nothing. Every draw maps its pixels this way;
// the calls below only take shorter roads to the same pixels.
void DrawMappedSource(const SourceImage& source, const ForwardMap& map, bool useSourceAlpha,
                      const ClipRect* clip = nullptr, const HalfPlane* halfPlane = nullptr);

// The map that only moves the source by whole pixels, its top-left corner
// to (x, y): the draw a tile layer makes thousands of times a frame, so it
// goes straight to the compositor.
void DrawSourceAt(const SourceImage& source, long long x, long long y, bool useSourceAlpha,
                  const ClipRect* clip = nullptr);

// A source with its top-left corner at whole pixel (x, y).
struct PlacedSource {
  SourceImage source;
  long long x, y;
};
// DrawSourceAt of each in turn, unclipped: the same pixels, with the work the
// draws share done once (the target, a blender per kind of source), and in a
// draw batch each run of sources on the same rows under one blender held as
// one draw.
void DrawSourcesAt(const PlacedSource* sources, int count, bool useSourceAlpha);

class RowBlender;
struct DrawTarget;

// The two draws above made into `target` under `blender`, within `box` (a
// part of the target): how the draw batch makes its held draws band by
// band, and how the calls above make theirs at once.
void DrawMappedWith(const DrawTarget& target, const SourceImage& source, const ForwardMap& map,
                    const ClipRect& box, const HalfPlane* halfPlane, const RowBlender& blender,
                    bool bilinear);
void DrawTranslatedWith(const DrawTarget& target, const SourceImage& source, long long x,
                        long long y, const ClipRect& box, const RowBlender& blender);
