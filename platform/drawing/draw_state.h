// The global draw state: every following draw (images, shapes, text) goes to
// the draw target under the blend mode and parameter, the per-channel
// brightness and the texture sampling in force. The state persists until
// changed. The arithmetic is written down in blend_math.h.
#pragma once

#include <cstdint>

// The draw target that stands for the back screen.
inline constexpr int kBackScreen = -2;

// Draws into `target` (a graph, or -2 for the back screen) from now on.
// 0, or -1 with the target unchanged for an invalid handle.
int SetDrawTarget(int target);
// The current target: a graph handle or -2.
int GetDrawTarget();

// Modes: 0 none, 1 alpha, 2 additive, 3 subtractive, 4 multiply,
// 10 inversion, 11 multiply with alpha (other values draw as alpha).
// The parameter is clamped to 0..255.
int SetBlendModeForDrawing(int mode, int param);

// Per-channel multipliers 0..255 of drawn colours (255 leaves them).
int SetDrawBrightnessRgb(int red, int green, int blue);
// The multipliers in force.
void GetDrawBrightnessRgb(int* red, int* green, int* blue);

// Sampling of scaled and turned draws: 0 nearest; 1 and 2 bilinear.
int SetTextureSampling(int mode);

// Between these two calls, draws into the back screen may be held back and
// made together, band by band, which is quicker for a whole frame; the
// pixels are the same as drawing each at once. Anything that reads the back
// screen (presenting it, a screenshot, a capture) or changes a graph makes
// the held draws first, and so does the end of the batch.
void BeginDrawBatch();
void EndDrawBatch();

// Clears the current draw target: opaque black, or transparent black for a
// graph with an alpha channel.
int EraseDrawTarget();
// Clears the whole back screen to opaque black, whatever the draw target.
int EraseWholeDrawTarget();

// Copies the rectangle [x1, x2) x [y1, y2) of the current draw target into
// `graph`, opaque (alpha 255). -1, the graph unchanged, when the rectangle's
// size differs from the graph's, lies partly outside the target, or the
// graph is invalid.
int CopyDrawTargetToGraph(int x1, int y1, int x2, int y2, int graph, int unusedFlag = 1);

// 0x00RRGGBB, each component clamped to 0..255.
std::uint32_t MakeColorValue(int red, int green, int blue);
