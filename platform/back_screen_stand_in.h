// Platform-internal: a back screen of its own for drawing until the window
// layer provides one.
#pragma once

#include "platform/pixels.h"

PixelSpan StandInBackScreen();
// Makes it w x h opaque black pixels.
void ResizeStandInBackScreen(int width, int height);
