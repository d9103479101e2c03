// Least tilesets until the tileset file is read.
#include "data/tile_sets.h"

bool LoadTileSets(TileSetList& /*list*/, std::string_view /*path*/) { return true; }
