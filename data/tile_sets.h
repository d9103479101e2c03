// The tilesets of "TileSetData.dat": the images a map is drawn from and a
// tag byte and an attribute value for every tile id.
//
// File layout: the ten-byte data-file header (kind letter 'M'); a version
// byte 0xCF, 0xD0, 0xD1 or 0xD2 (format level 1 to 4); a 32-bit count and
// that many records; the end byte 0xCF. The closing check covers the body
// through the end byte.
//
// A record: the name; image file names 0 to 7, at level 3 and above 8 to 15,
// at level 4 16 to 31 (texts); the marker byte 0xFF; a 32-bit tag count and
// the tag bytes; one byte (not used); a 32-bit attribute count and the
// attributes (one unsigned byte each at level 1, 32-bit at levels 2 to 4).
// Older levels are then upgraded so that every record has 32 autotile entries
// before its base-image chips: below level 3, 8 zero entries are inserted at
// index 8 and attributes with bit 0x10 or 0x100 gain bit 0x200; below level 4,
// 16 zero entries are inserted at index 16.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_file_cursor.h"
#include "data/data_read_result.h"

// The buffer of a tileset text, terminating zero included.
inline constexpr std::int32_t kTileSetTextLimit = 1024;

inline constexpr int kTileSetImageCount = 32;
// The first entries of the tags and attributes belong to the autotiles.
inline constexpr int kAutotileEntryCount = 32;

struct TileSet {
  TileSet();  // 32 tags 0 to 31, 32 attributes of 0

  std::string name;
  // 0 the base image, 1 to 31 the autotile images; empty means none.
  std::array<std::string, kTileSetImageCount> imageFiles;
  std::vector<std::uint8_t> tags;        // one per tile id
  std::vector<std::int32_t> attributes;  // one per tile id

  bool operator==(const TileSet&) const = default;
};

// The tilesets by index, as a map names them; the map's state builds it
// holding one default tileset.
struct TileSetList {
  std::vector<TileSet> sets = std::vector<TileSet>(1);

  bool operator==(const TileSetList&) const = default;
};

// The format level (1 to 4) of the tileset file last read; 4 before any.
extern int gTileSetFormat;

// Reads one record of format level `level` at the cursor into `tileSet`,
// overwriting all its fields. A marker byte other than 0xFF shows a box (OK,
// no caption) and the reading goes on. False (and the cursor failed) for a
// count the data cannot back, a text over the limit, data ending early, or
// an older record too short to take its upgrade (fewer tags or attributes
// than the index its zero entries are inserted at).
bool ReadTileSet(DataFileCursor& cursor, TileSet& tileSet, int level);

// Reads "TileSetData.dat" bytes into `list`; `path` names the file in the
// damaged-file handling. The list is resized to the stored count (existing
// entries overwritten, new ones default, surplus ones removed) before the
// records are read. Not ok when:
//   - the version byte is not one of the four (no message; list untouched);
//   - the end byte is not 0xCF, or the data are malformed after the version
//     byte: a box (OK and Cancel) says the tileset data could not be read;
//     the records read so far stay in the list;
//   - the closing check fails (the file is set aside, reported and the
//     program ends, where the shell installed an end).
DataFileReadResult ReadTileSetsBytes(TileSetList& list, std::vector<std::uint8_t> bytes,
                                     std::string_view path);

// The same from a file read through the platform's file layer.
DataFileReadResult ReadTileSetsFile(TileSetList& list, std::string_view path);

// The game's load of "TileSetData.dat" from `path` (the data path followed by
// "BasicData/TileSetData.dat"). True when the file was read; a file that
// cannot be opened gives false and shows nothing.
bool LoadTileSets(TileSetList& list, std::string_view path);

int GetTileSetCount(const TileSetList& list);
