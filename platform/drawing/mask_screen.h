// The one screen-sized mask. While masked drawing is on, every draw into the
// back screen (or the graph standing in for it) passes through it: images,
// shapes and text alike.
//
// Each mask byte says how much it masks: 0 (clear) lets drawing through,
// 255 (set) blocks it, values between let 255 − value of 255 through. A new
// mask screen starts clear, so switching masked drawing on before anything
// was painted changes nothing on screen.
#pragma once

#include <cstdint>

// The size `SetUpMaskScreen` gives the mask: the back screen's, set by the
// code that sizes the back screen. Sizes outside 1..16384 are refused (-1).
int SetMaskScreenSize(int width, int height);

// Creates (or re-creates) the mask screen, clear, at the size last given to
// `SetMaskScreenSize`; -1 when no size was given.
int SetUpMaskScreen();
// The same at an explicit size; -1 for sizes outside 1..16384.
int SetUpMaskScreenSized(int width, int height);
// Frees the mask screen; masked drawing then draws unmasked. Harmless twice.
void ReleaseMaskScreen();

// Non-zero sets every mask byte (255), 0 clears every byte. -1 without a
// mask screen.
int PaintMaskScreen(int value);

// Draws mask image `mask` (see mask_images.h) with its top-left at (x, y) of
// the mask screen; the parts outside the screen are clipped.
//   mode 0: replace — inside the image's rectangle each mask byte becomes the
//           image's value;
//   mode 1: union — each mask byte becomes max(mask byte, image value), so
//           the image only adds to what is masked.
// -1 (nothing drawn) without a mask screen, for an unknown mask or another
// mode.
int DrawMaskToMaskScreen(int x, int y, int mask, int mode);

// Non-zero: following draws into the back screen are masked; 0: they are not.
// The setting outlives the mask screen itself.
int EnableMaskScreen(int flag);

// A graph that stands in for the back screen while a frame is drawn into it
// whole and then copied there (the screen filters' work screen): draws into
// it are masked as draws into the back screen are, while it is no larger
// than the back screen. -1: none.
void SetMaskedStandIn(int graph);
int MaskedStandIn();

// For the compositor: row `y` of the mask as pass coverage (255 − mask byte:
// 255 lets drawing through fully, 0 blocks it), as many bytes as the mask
// screen is wide. nullptr when drawing is not masked: masked drawing off, no
// mask screen, or `y` outside it.
const std::uint8_t* MaskRowForDrawing(int y);
// Whether draws into the back screen may be masked now: masked drawing on
// and a mask screen set up.
bool MaskedDrawingInForce();
