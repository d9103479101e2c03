// The reader of a map file into MapData.
//
// Layout: the 20-byte map-file header; a 32-bit value (not used); the
// version byte 'e' or 'f'; the map header (name, tileset id, width, height,
// event count); the layers; the events (map_event.h); an end byte (not
// tested). The layers are either the single value -1 (no layer data: every
// cell empty) or 3 x width x height 32-bit cells, layer by layer, column by
// column. The closing check covers the body through the end byte.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/data_read_result.h"
#include "data/map_data.h"

// The largest width or height a map may have, and the most cells a layer
// may have when the file stores no layer data (the file then backs none of
// the memory they take).
inline constexpr std::int32_t kMaxMapSide = 65536;
inline constexpr std::int64_t kMaxUnstoredLayerCells = std::int64_t{1} << 22;

// Reads map-file bytes into `map`; `path` names the file in the damaged-file
// handling. On success the map holds the file's header, layers and events
// (sorted by id, equal ids in file order). Otherwise the map is left empty
// (a new header, no layers, no events) and the result says why:
//   - a version byte other than 'e' and 'f';
//   - malformed data: a width or height below 0 or above kMaxMapSide, layer
//     cells, counts or texts that the data cannot back, a page with no
//     commands, data ending early;
//   - a failed closing check (the file is set aside, reported and the
//     program ends, where the shell installed an end).
// For a map without cells (width or height 0) the -1 is taken only when it
// is there, so a file that stores nothing at all keeps its first event.
DataFileReadResult ReadMapBytes(MapData& map, std::vector<std::uint8_t> bytes,
                                std::string_view path);

// The same from a file read through the platform's file layer. A file that
// cannot be opened leaves the map as it was.
DataFileReadResult ReadMapFile(MapData& map, std::string_view path);

// The game's load of the map file `fileName` below `gameDataPath` (the game
// folder followed by the data folder). False after a message box:
//   - file not found, `fileName` empty: says the map has no file name;
//   - file not found otherwise: names the full path (both OK and Cancel);
//   - version byte wrong or data malformed: names `fileName` as damaged or
//     not a map file (OK).
bool LoadMapFile(MapData& map, std::string_view gameDataPath, std::string_view fileName);
