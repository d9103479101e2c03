// Picture effects (flash, tone, offset, shake, scale, blink, wobble, pattern
// animation, pivot, stretch, angle and opacity offsets, movie control, image
// filters, mask use) and the copy of one picture onto a range of numbers.
#pragma once

#include <vector>

#include "pictures/picture.h"

// A filter entry: type, then four parameters.
inline constexpr int kFilterEntrySize = 5;

// The effect command on every existing picture numbered from..to: codes 15
// and 16 copy picture p1 to the range (16 erasing it), 1001 and 1002 switch
// mask use on and off, every other code is an effect.
void PictureEffectCommand(int from, int to, int code, int p1, int p2, int p3, int frames);
// One effect on one picture; unknown codes do nothing.
void ApplyPictureEffect(Picture& picture, int code, int p1, int p2, int p3, int frames);
// Copies picture `source` to every number from `from` counting up
// |to - from| + 1 numbers, replacing the pictures there.
void CopyPictureToRange(int from, int to, int source, bool eraseSource);
// Applies one filter entry to the picture's own filtered copy, making that
// copy first; strings and drawn shapes are left alone.
void ApplyPictureFilter(Picture& picture, const std::vector<int>& filter);
// Makes the picture's filtered copy when it has none yet.
void PrepareFilteredImage(Picture& picture);
// The packed effect colour of three channel values -200..200.
int EncodeEffectColour(int red, int green, int blue);
