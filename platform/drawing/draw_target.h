// Platform-internal: where drawing goes and the state it goes there with.
#pragma once

#include <cstdint>

#include "platform/drawing/blend_math.h"
#include "platform/drawing/pixels.h"

inline constexpr int kBackScreenTarget = -2;

// The back screen's pixels (empty before the screen exists).
PixelSpan BackScreenPixels();

// Sets every pixel of `span` to `value`.
void FillSpan(const PixelSpan& span, std::uint32_t value);

struct DrawTarget {
  PixelSpan span;
  bool hasAlpha = false;
  // The back screen, or the graph standing in for it: the mask applies.
  bool takesMask = false;
  const void* store = nullptr;  // the graph's pixel store, to spot drawing a graph into itself
  bool rowsCached = false;      // a band of held draws: no rows to ask for ahead
};

// The target of the next draw. A graph target counts as changed. A released
// graph target falls back to the back screen.
DrawTarget CurrentDrawTarget();

struct DrawState {
  int mode = 0;
  int param = 255;
  blend::Brightness brightness;
  int sampling = 0;  // 0 nearest, else bilinear
};

const DrawState& CurrentDrawState();

// Changes (never 0) whenever the draw state or the choice of draw paths
// changes: what was chosen under one stamp holds while it stays.
std::uint64_t DrawStateStamp();
// Called by whatever changes the choice of paths outside the draw state.
void NoteDrawPathsChanged();

// Test hook: with true every draw takes the plain per-pixel path, so tests can
// compare each fast path with it pixel for pixel.
void SetPlainDrawPathsForTesting(bool plain);
bool PlainDrawPathsForced();
