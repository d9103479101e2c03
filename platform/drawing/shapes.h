// Shapes drawn in one colour (0x00RRGGBB, MakeColorValue) into the current
// draw target under the draw state (blend mode and parameter, brightness,
// mask; the transparency flag does not apply). Pixel (x, y) covers
// [x, x + 1) x [y, y + 1); a shape takes the pixels whose centres it holds,
// so shapes meet without gaps or overlaps. Each call returns 0.
#pragma once

#include <cstdint>

// Filled: the pixels of [x1, x2) x [y1, y2) (corners in either order).
// Outline: the one-pixel border of that box, each pixel drawn once.
int DrawRectangleShape(int x1, int y1, int x2, int y2, std::uint32_t colour, int filled);

// Thickness 1 (or less): the pixels of a Bresenham line from (x1, y1) up to,
// not including, (x2, y2), like the right and bottom edges of a rectangle; a
// line of length 0 draws nothing. Thicker: the rectangle of that width
// centred on the segment from the centre of pixel (x1, y1) to that of (x2, y2).
int DrawLineSegment(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);

// The ellipse centred on the point (cx, cy) (a pixel corner) with radii rx,
// ry: filled, the pixels whose centres lie inside; outline, those of them
// with a left, right, upper or lower neighbour outside. Nothing for a radius
// of 0 or less.
int DrawEllipse(int cx, int cy, int rx, int ry, std::uint32_t colour, int filled);

// Filled: the pixels whose centres lie inside the triangle (points on an
// edge belong to the triangle left or above it, so neighbours share none).
// Outline: the three edges as one-pixel lines.
int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour,
                      int filled);
