// Platform-internal: graph pixels with a draw brightness already applied.
//
// A draw under a brightness multiplies every source pixel's colour by it
// before blending (blend::ApplyBrightness; alpha stays). For a draw that
// samples whole source pixels (unscaled, or scaled with nearest sampling),
// drawing a copy of the source that already carries the brightness gives the
// same pixels; a tile sheet or a character sheet drawn hundreds of times a
// frame under a screen tone is then copied, not multiplied, pixel by pixel.
// Bilinear sampling blends neighbours before the brightness, so it keeps the
// source as it is.
#pragma once

#include "platform/drawing/blend_math.h"
#include "platform/drawing/raster.h"

// Points `source` (a graph's pixels, drawn `drawnPixels` at a time) at such a
// copy of its store when one is ready, or is worth making now: once the draws
// under this brightness have asked for as many pixels as the store holds, so
// a sheet of which little is drawn is never copied whole each frame of a
// fading tone. False, `source` unchanged, otherwise.
bool UseBrightenedSource(SourceImage& source, const blend::Brightness& brightness,
                         long long drawnPixels);

// Forgets every copy (tests; the memory returns).
void ForgetBrightenedSources();
