// The graphic cache's operations that reach the layers above it: rebuilding
// the game's images after the screen mode changed or the graphics were lost
// (the window skins, the cached images, the icons, the transition screens and
// rule image, and the tileset images through the next frame step). The table
// itself sits below the windows and the map, in common/graphic_cache.h.
#pragma once

#include <string_view>

#include "common/graphic_cache.h"

// After a change of screen mode or window size (switching between window and
// full screen, or the window scale): every cached image gets new handles,
// cut again into the same cells; every handle held elsewhere in the table is
// released. Called by the function keys and the system value that changes
// the mode.
void ReloadAllGraphics();

// The platform's graphics-restore handler (start-up installs it): the same
// steps, but each cached image is decoded again into the handles it had.
void RestoreGraphicsCallback();

// Releases the picture file cache's entries whose name equals the path or
// tag (letter case aside), so that their next use loads them again, and
// loads the pictures that show them again, their filters re-applied.
void ReleaseCachedGraphics(std::string_view pathOrTag);
