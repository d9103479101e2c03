// Writer of "TileSetData.dat".
#pragma once

#include <cstdint>
#include <vector>

#include "data/tile_sets.h"
#include "tests/support/data_file_writer.h"

namespace zark::test {

struct StoredTileSet {
  // Written as they are: at levels 1 to 3 the tags and attributes are the
  // stored ones, before the reader's upgrade. Image names past the level's
  // stored count are not written.
  TileSet tileSet;
  std::uint8_t marker = 0xFF;
};

struct TileSetFileContents {
  int level = 4;  // 1 to 4: the version byte 0xCE + level
  std::vector<StoredTileSet> tileSets;
  std::uint8_t endByte = 0xCF;
};

// The header options of "TileSetData.dat": scrambled, UTF-8, kind letter 'M'.
DataFileHeaderOptions TileSetFileHeader(DataFileForm form = DataFileForm::kScrambled,
                                        bool utf8 = true);

// A whole "TileSetData.dat". Attributes are single bytes at level 1. Texts
// are stored in UTF-8 or, when the header says otherwise, in the code page
// of `characterSet`.
std::vector<std::uint8_t> WriteTileSetFile(const TileSetFileContents& contents,
                                           DataFileHeaderOptions header = TileSetFileHeader(),
                                           int characterSet = 1);

// A tileset of 32 + `chips` tag and attribute entries, every name and entry
// set apart from the defaults.
TileSet SampleTileSet(int seed, int chips);

}  // namespace zark::test
