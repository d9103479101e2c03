// Platform-internal: coverage bitmaps scaled and rotated for text drawing.
#pragma once

#include "platform/drawing/coverage_image.h"

// Places `source` (relative to the pen's top-left) on the draw target: the pen's
// top-left lands on (x, y); the bitmap is scaled by (scaleX, scaleY) and then
// rotated by `angle` radians about (x, y), clockwise on the screen (y grows
// downwards), so a point (u, v) of the source goes to
//   (x + u·sx·cos a − v·sy·sin a,  y + u·sx·sin a + v·sy·cos a).
// Each target pixel samples the source at its centre: bilinearly, or with
// `nearest` the source pixel (floor(u), floor(v)) that holds it. The result's
// left/top are target coordinates. Empty for a zero or non-finite scale, a
// non-finite position, or a result larger than 2^24 pixels.
CoverageImage TransformCoverage(const CoverageImage& source, double x, double y, double scaleX,
                                double scaleY, double angle, bool nearest = false);
