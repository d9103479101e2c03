// Arbitrary bytes to the "TileSetData.dat" reader, in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/tile_sets.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/tileset_writer.h"

namespace {

// Eight seeds: each of levels 1 to 4 written once in UTF-8 and once not; the first tile set's
// non-ASCII name makes the two text forms differ.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (int level = 1; level <= 4; ++level) {
    zark::test::TileSetFileContents contents;
    contents.level = level;
    contents.tileSets = {{zark::test::SampleTileSet(1, 6)}, {zark::test::SampleTileSet(2, 0)}};
    contents.tileSets[0].tileSet.name = "タイル";
    for (const bool utf8 : {true, false}) {
      seeds.push_back(zark::test::AsText(zark::test::WriteTileSetFile(
          contents, zark::test::TileSetFileHeader(DataFileForm::kScrambled, utf8))));
    }
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The dummy driver lets the target run without a display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The list starts with two default tile sets; the reader gets a copy of the bytes and an empty
  // name, and its result is ignored, as only crashes count.
  TileSetList list{std::vector<TileSet>(2)};
  (void)ReadTileSetsBytes(list, std::vector<std::uint8_t>(data, data + size), "");
  return 0;
}
