/*
 * Writes a tileset data file in the layout of a chosen level and builds sample tilesets whose
 * every field differs from the defaults. Texts go through WriteStoredText with the header's
 * encoding choice, and the header's finishing step is applied only after the end byte, so it
 * covers all the written bytes.
 */
#include "tests/support/tileset_writer.h"

#include <utility>

#include "tests/support/event_writer.h"

namespace zark::test {

DataFileHeaderOptions TileSetFileHeader(DataFileForm form, bool utf8) {
  DataFileHeaderOptions header;
  header.layout = DataFileLayout::kCommon;
  header.kindLetter = 'M';
  header.form = form;
  header.utf8 = utf8;
  return header;
}

std::vector<std::uint8_t> WriteTileSetFile(const TileSetFileContents& contents,
                                           DataFileHeaderOptions header, int characterSet) {
  const TextStorage storage{header.utf8, characterSet};
  // Level 4 stores 32 image names, level 3 stores 16, and levels 1 and 2 store eight; the rest of
  // imageFiles is not written.
  const int names = contents.level >= 4 ? 32 : contents.level >= 3 ? 16 : 8;
  ByteWriter file(BeginDataFile(header));
  // Level 4 gives the byte 0xD2.
  file.Byte(static_cast<std::uint8_t>(0xCE + contents.level));
  file.Int32(static_cast<std::int32_t>(contents.tileSets.size()));
  for (const StoredTileSet& stored : contents.tileSets) {
    const TileSet& tileSet = stored.tileSet;
    WriteStoredText(file, tileSet.name, storage);
    for (int i = 0; i < names; ++i) WriteStoredText(file, tileSet.imageFiles[i], storage);
    file.Byte(stored.marker);
    file.Int32(static_cast<std::int32_t>(tileSet.tags.size()));
    // The tags' count comes first, then one raw byte for each tag.
    file.Bytes(tileSet.tags);
    file.Byte(0x55);  // not used
    file.Int32(static_cast<std::int32_t>(tileSet.attributes.size()));
    for (const std::int32_t attribute : tileSet.attributes) {
      if (contents.level == 1) {
        // Only the low byte is kept, so 0x1234 is written as 0x34.
        file.Byte(static_cast<std::uint8_t>(attribute));
      } else {
        file.Int32(attribute);
      }
    }
  }
  file.Byte(contents.endByte);
  FinishDataFile(header, file.Data());
  return std::move(file.Data());
}

TileSet SampleTileSet(int seed, int chips) {
  TileSet tileSet;
  tileSet.name = "Tiles " + std::to_string(seed);
  for (int i = 0; i < 32; ++i) {
    tileSet.imageFiles[i] = "image" + std::to_string(seed) + "_" + std::to_string(i) + ".png";
  }
  tileSet.tags.clear();
  tileSet.attributes.clear();
  for (int i = 0; i < 32 + chips; ++i) {
    // The tag wraps at 256; for seed 2, entry 3 has tag 23 and attribute 0x3005.
    tileSet.tags.push_back(static_cast<std::uint8_t>(i * 7 + seed));
    tileSet.attributes.push_back(i * 0x1001 + seed);
  }
  return tileSet;
}

}  // namespace zark::test
