// Least graphic cache until graphic loading is built.
#include "shell/graphic_cache.h"

void ReleaseAllGraphics() {}
void ReleaseCachedGraphics(std::string_view /*pathOrTag*/) {}
void RestoreGraphicsCallback() {}
