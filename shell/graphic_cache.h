// The images loaded by file name. Least form until graphic loading is built:
// nothing is cached.
#pragma once

#include <string_view>

// Releases every cached image.
void ReleaseAllGraphics();
// Releases the cached images whose file name lies under the path or equals
// the tag, so that their next use loads them again.
void ReleaseCachedGraphics(std::string_view pathOrTag);
// Rebuilds the graphics after the graphics device was reset.
void RestoreGraphicsCallback();
