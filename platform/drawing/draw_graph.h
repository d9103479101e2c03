// Drawing graphs into the current draw target under the draw state
// (draw_state.h). `transFlag` 1 honours the graph's alpha, 0 draws it opaque.
// Angles are in radians, clockwise on screen (y grows downwards). Every call
// returns 0, or -1 for an invalid graph or one with no pixels left (a cell of
// a parent re-decoded smaller); nothing is drawn then. Which pixels a scaled
// or turned draw covers, and how it samples, is in raster.h.
#pragma once

// Unscaled, top-left corner at (x, y).
int DrawGraphAt(int x, int y, int graph, int transFlag);

// Graphs drawn unscaled, each with its top-left corner at (x, y): DrawGraphAt
// of each in turn, the same pixels, with what the draws share done once (a
// map row of tiles). -1 when some graph is invalid (the others are drawn).
struct GraphPlace {
  int x, y, graph;
};
int DrawGraphsAt(const GraphPlace* places, int count, int transFlag);

// The source rectangle (srcX, srcY, w, h), clipped to the graph, unscaled at
// (x, y) (a clipped-off left or top edge keeps the rest in place).
int DrawGraphPart(int x, int y, int srcX, int srcY, int width, int height, int graph,
                  int transFlag);

// Scaled into [x1, x2) x [y1, y2); x2 < x1 mirrors left-right and y2 < y1
// upside down (the image then fills [x2, x1) and [y2, y1)).
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transFlag);
int DrawGraphStretchedF(double x1, double y1, double x2, double y2, int graph, int transFlag);

// The source rectangle (srcX, srcY, srcW, srcH) scaled into (x1, y1)-(x2, y2).
// Source beyond the image is clipped off; the rest keeps its place and scale.
int DrawGraphPartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcWidth,
                           int srcHeight, int graph, int transFlag);

// The graph's centre at (centreX, centreY), scaled by `scale` and turned by
// `angle` about its centre; `mirrorFlag` 1 mirrors it left-right first.
int DrawGraphRotatedF(double centreX, double centreY, double scale, double angle, int graph,
                      int transFlag, int mirrorFlag = 0);

// The graph point (pivotX, pivotY) placed at (x, y); the graph scaled by
// scaleX, scaleY (negative mirrors) and turned by `angle` about that point.
int DrawGraphRotatedScaledXY(int x, int y, int pivotX, int pivotY, double scaleX, double scaleY,
                             double angle, int graph, int transFlag);
int DrawGraphRotatedScaledXYF(double x, double y, double pivotX, double pivotY, double scaleX,
                              double scaleY, double angle, int graph, int transFlag);

// The graph mapped onto the quadrilateral top-left (x1, y1), top-right
// (x2, y2), bottom-right (x3, y3), bottom-left (x4, y4), as two affine
// triangles split on the top-left to bottom-right diagonal: (TL, TR, BR)
// carries the graph's upper-right half, (TL, BR, BL) its lower-left half. A
// parallelogram therefore draws exactly as one affine map.
int DrawGraphOnQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, int graph, int transFlag);

// Repeats the graph over [x1, x2) x [y1, y2): copies sit at
// (x1 + phaseX + i * w, y1 + phaseY + j * h) for every whole i, j, clipped to
// the rectangle. With a non-zero angle each copy is turned about its own centre.
int DrawGraphTiled(int x1, int y1, int x2, int y2, int phaseX, int phaseY, int graph, double angle,
                   int transFlag);

// The rule-image transition: `graph` drawn unscaled at (x, y) with each pixel's
// coverage also scaled by c from the rule graph `blendGraph` (its grey level
// r, the rule stretched over the graph with nearest sampling):
//   R = clamp(borderRange, 1, 255)
//   c = clamp(((r + R) * 255 - borderParam * (255 + R)) / R, 0, 255)
// borderParam 0 leaves every pixel at full coverage (the old screen intact),
// 255 at none (fully replaced); in between, dark parts of the rule go first,
// with a soft edge R grey levels wide. -1 (nothing drawn) when either graph is
// invalid.
int DrawGraphThroughBlendGraph(int x, int y, int graph, int blendGraph, int borderParam,
                               int borderRange);
