// Platform-internal: draws into the back screen held back while a batch is
// open, then made band by band. A frame draws the whole screen five or six
// times over (clear, tile layers, characters, pictures, tone); a screen of
// 1280 x 720 is larger than a core's cache, so each of those passes would
// fetch it from memory again. Made a band of rows at a time, every held draw
// finds its rows in the cache.
//
// Every draw computes each destination row from that row's own position, so
// a draw made band by band gives exactly the pixels it gives at once. The
// held draws are made, in the order they were asked for, before anything
// reads or changes what they depend on: the back screen's pixels, a graph's
// pixels, a graph's release. Draws the batch cannot hold (text, masked
// drawing, the plain paths of the tests) make the held ones first.
#pragma once

#include <cstdint>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/compositor.h"
#include "platform/drawing/raster.h"

// True when a draw into the current target is to be held: a batch is open,
// the target is the back screen, masked drawing is off and the plain paths
// are not forced.
bool DrawBatchHolds();

// The back screen as the held draws will find it (its size; its pixels are
// not to be read through this while draws are held). Inline: every held
// draw asks.
inline PixelSpan HeldBackScreen() {
  BackScreenBuffer& screen = BackScreen();
  if (screen.Empty()) return PixelSpan{};
  return PixelSpan{screen.HeldRow(0), screen.Width(), screen.Height(), screen.Width()};
}

// The back screen as a held draw is made into; false before it exists.
inline bool HeldScreenTarget(DrawTarget* held) {
  // Field by field: a whole new DrawTarget copied in is read back across
  // the bytes just written, which stalls the processor on every tile.
  held->span = HeldBackScreen();
  held->hasAlpha = false;
  held->takesMask = true;
  held->store = nullptr;
  held->rowsCached = false;
  return !held->span.Empty();
}

// The draws a batch holds, each under `blender` (the draw state when it was
// asked for) and within `box` (already clipped to the screen). A mapped draw
// reaches no row outside [rowFrom, rowTo).
void HoldMappedDraw(const SourceImage& source, const ForwardMap& map, const ClipRect& box,
                    const HalfPlane* halfPlane, const RowBlender& blender, bool bilinear,
                    int rowFrom, int rowTo);
void HoldTranslatedDraw(const SourceImage& source, long long x, long long y, const ClipRect& box,
                        const RowBlender& blender);
// An unscaled source with its top-left corner at (x, y), within `box`: joined
// to the draw held last where that is a row of such sources on the same rows
// under the same blender (a map row of tiles, held and made as one draw).
void HoldTranslatedInRow(const SourceImage& source, long long x, long long y, const ClipRect& box,
                         const RowBlender& blender);
void HoldFill(std::uint32_t value);
// Whether a held draw reads the pixel store `store`: held draws write the
// back screen alone, so a graph none of them reads may change while they wait.
bool HeldDrawsRead(const void* store);
// The filled rectangle `box` of opaque colour `ink`.
void HoldRectangle(const ClipRect& box, std::uint32_t ink, const RowBlender& blender);

// SettleDrawBatch (back_screen.h) makes every held draw now.
