// Platform-internal: direct access to a graph's pixels for in-place work
// (filters, masks).
#pragma once

#include "platform/drawing/pixels.h"

// Fills `out` with the pixels of `graph` (a sub-graph gives its rectangle of
// the shared store, with the store's stride), or with the back screen for -2.
// The caller may change them (keeping alpha 255 in graphs made without an
// alpha channel and in the back screen): the graph is taken as changed. false, with
// `out` emptied, for an invalid or released handle.
[[nodiscard]] bool GetGraphPixels(int graph, PixelSpan* out);
