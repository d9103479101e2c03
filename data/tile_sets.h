// The tilesets of the game. Least form until the tileset file is read: one
// default tileset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TileSet {
  std::string name;
};

struct TileSetList {
  std::vector<TileSet> sets = std::vector<TileSet>(1);
};

// Reads "TileSetData.dat" into `list`. true on success. Reads nothing yet.
bool LoadTileSets(TileSetList& list, std::string_view path);
